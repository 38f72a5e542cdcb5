#pragma once
// Symbols of positions become folder and file names later (bar files, charts of a position), so a
// symbol read from any outside file must be a single name inside a folder.
class CPosRec;

// Masks p's symbol as every name from data is masked (MaskPathComponent: separators, colons and
// the characters Windows refuses become '_', a symbol of only dots and blanks becomes as many '_', a
// device name such as CON gets a '_' in front), so that it passes CheckPathComponent (an empty
// symbol stays empty).
// Returns 1 when the symbol was changed, else 0.
int MakePosSymbolSafe(CPosRec& p);
