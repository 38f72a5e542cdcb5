#pragma once
// The file-system steps of the bar files: folders along a path, the search for a symbol's bar file,
// and what a save needs before it replaces a bar file.

class CTxt;

// Creates every folder along path (lastIsFile 1: the last component is a file name). 0, or -1.
int BarMakeDirs(const char* path, int lastIsFile);
// 1 when path names an existing regular file.
int BarFileExists(const char* path);
// The first file (paths sorted as the folder listings sort them) of folder and its subfolders whose
// name matches the wildcard pattern: 1 with its path in out, 0 when there is none.
int BarFindFirstFile(const char* folder, const char* pattern, CTxt& out);
// Clears the read-only mark of an existing file, so that a save may replace it as the program
// always did.
void BarMakeWritable(const char* path);
// 1 when path names an existing folder.
int BarIsFolder(const char* path);
// Size of a file in bytes, 0 when it cannot be told.
long long BarFileBytes(const char* path);
