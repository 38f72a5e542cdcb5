#pragma once
// Checks of names that outside input (a file name from a list, a symbol, a command) puts into a
// path, so that the path cannot leave the folder it is meant for.
class CTxt;

// A single name inside a folder. 0 when it is one; otherwise a negative code with the reason in err:
//  -1 null or empty
//  -2 holds a folder separator ('/' or '\\')
//  -3 holds a colon (a drive, or a stream of a file on Windows)
//  -4 only dots and blanks (".", ".." and what Windows trims to them)
int CheckPathComponent(const char* name, CTxt& err);

// A relative path below a folder: components separated by '/' or '\\', each checked as above
// (empty components, as in "a//b", are refused with -1); -5 when the path starts with a separator.
int CheckRelativePath(const char* path, CTxt& err);
