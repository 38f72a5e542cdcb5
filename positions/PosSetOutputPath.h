#pragma once
// The reports and exports of a set are written beside the file the set was read from; a report
// never takes the place of a file the user keeps. Kept are every file a set was opened or imported
// from while the program runs (after File > Save and a reopen of "List.qonl", the default table
// "List.csv" would otherwise be the user's trade list), and any existing file that is no earlier
// output of the same kind (a trade list or position file the program did not write).
#include <functional>

class CPosSet;
class CTxt;

// Whether two paths name one file (slashes either way, any case).
bool IsSamePosFile(const char* a, const char* b);

// Notes that a set was opened or imported from path (the loaders call it): no output replaces that
// file while the program runs.
void NotePosSourceFile(const char* path);

// Whether writing path would overwrite the file the set was read from (its file path or current
// file) or a file any set was read from since the program started; then error holds "Cannot write
// %s: the positions were read from it".
bool IsPosSetSource(const CPosSet& set, const char* path, CTxt& error);

// Whether an output of the set must not replace path: a source as above, or an existing trade list
// or position file (csv, txt, qonl) that is not empty and does not begin with ownStart (what the
// output writes first: an earlier output of the same kind may be replaced). Then error holds the
// reason.
bool IsKeptFromOutput(const CPosSet& set, const char* path, const char* ownStart, CTxt& error);

// The default path of an output: path as given when kept(path) is false, else path with "-<ownName>"
// added to its file name, then "-<ownName>2" to "-<ownName>9". kept answers as IsKeptFromOutput does
// (for an output of several files, for all of them). False when every name is kept, with the last
// reason in error.
bool ChooseOutputPath(CTxt& path, const char* ownName, const std::function<bool(const char*, CTxt&)>& kept,
                      CTxt& error);
