#pragma once
// The reports and exports of a set are written beside the file the set was read from; a report
// never takes the place of that file (a set imported from "List.csv" would otherwise overwrite the
// user's trade list with its Monte Carlo table or its analysis).
class CPosSet;
class CTxt;

// Whether two paths name one file (slashes either way, any case).
bool IsSamePosFile(const char* a, const char* b);
// Whether writing path would overwrite the file the set was read from (its file path or current
// file); then error holds "Cannot write %s: the positions were read from it".
bool IsPosSetSource(const CPosSet& set, const char* path, CTxt& error);
