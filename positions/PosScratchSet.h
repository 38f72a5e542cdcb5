#pragma once
// Opening another file into a scratch set for a merge, comparison or overlap check.
class CPosSet;
class CTxt;

// Opens path's positions into scratch (refusing a file the scratch set already shows) and closes the
// progress window. Only the positions are lent on: a position file's statistics are not derived nor
// its groups built (CPosSet::OpenPositions). Opening a text file records it as the program's last
// file ([Vostrel] CurrFile); a scratch set is no document, so the last file is put back as it was.
// Open's result.
int OpenScratchSet(CPosSet& scratch, const char* path, CTxt& error);

// The path with forward slashes.
CTxt ForwardSlashes(const char* path);
