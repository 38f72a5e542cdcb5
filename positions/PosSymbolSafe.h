#pragma once
// Symbols of positions become folder and file names later (bar files, charts of a position), so a
// symbol read from any outside file must be a single name inside a folder.
class CPosRec;

// Replaces in p's symbol each folder separator and colon by '_', and a symbol of only dots and
// blanks by as many '_', so that it passes CheckPathComponent (an empty symbol stays empty).
// Returns 1 when the symbol was changed, else 0.
int MakePosSymbolSafe(CPosRec& p);
