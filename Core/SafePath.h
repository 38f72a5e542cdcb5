#pragma once
// Checks of names that outside input (a file name from a list, a symbol, a command) puts into a
// path, so that the path cannot leave the folder it is meant for and names a file that Windows
// can create. The same rules hold in every build, so that a name accepted natively also works on
// the traders' machines.
#include <string>

class CTxt;

// A single name inside a folder. 0 when it is one; otherwise a negative code with the reason in err:
//  -1 null or empty
//  -2 holds a folder separator ('/' or '\\')
//  -3 holds a colon (a drive, or a stream of a file on Windows)
//  -4 only dots and blanks (".", ".." and what Windows trims to them)
//  -6 a device name of Windows (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, LPT0-9 and COM/LPT
//     with the superscript digits 1-3, in any case, also before an extension or blanks: "nul.txt",
//     "COM1 ")
//  -7 holds a character Windows refuses in names: * ? | < > " or a control character (1-31)
int CheckPathComponent(const char* name, CTxt& err);

// A search pattern for the entries of one folder: CheckPathComponent's rules, except that the
// wildcards '*' and '?' pass.
int CheckPathPattern(const char* pattern, CTxt& err);

// A relative path below a folder: components separated by '/' or '\\', each checked as above
// (empty components, as in "a//b", are refused with -1); -5 when the path starts with a separator.
int CheckRelativePath(const char* path, CTxt& err);

// The one way a name from data is made into a name inside a folder, for the places that keep going
// with a masked name rather than refusing it. A name that can be one stays as it is; otherwise each
// character that cannot stand becomes '~' and its code in two hex digits: separators, colons, the
// characters of -7, '~' itself, trailing dots and blanks (which Windows drops) and the first letter
// of a device name ("EUR/USD" -> "EUR~2FUSD", "CON" -> "~43ON", "ES " -> "ES~20", ".." ->
// "~2E~2E"). Two different names never get the same result (names told apart only by the case of
// their letters excepted, which Windows takes for one file). The result passes CheckPathComponent.
// Returns 1 when out differs from name, 0 when name was fine as it stands, -1 for a null or empty
// name (out empty).
int MaskPathComponent(const char* name, std::string& out);
