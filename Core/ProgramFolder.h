#pragma once
// The program folder and the program's INI file name, computed once per process and kept.
//
// Program folder: the drive and folder of the running program's file (inside a library: the host
// program's), without a trailing separator, a last build folder named Debug or Release (any case)
// removed, with '/' separators. In the libraries' variant (Core/LibraryVariant.h) the folder part,
// not the drive, is lower-cased in the Windows builds (natively the file system tells case apart,
// and the folder keeps its case).
// INI file name: "%s/%s.ini" of the program folder and the program's file name without extension,
// where a name ending in Debug or Release (any case) loses that ending.
#include <string>

constexpr int KLX_PATH_SIZE = 1000;  // bytes of the path buffers handed to the members below

// Write into out (KLX_PATH_SIZE bytes) and return the length; -1 with an empty out when the
// name does not fit.
int GetExeDir(char* out);
int GetIniFileName(char* out);

// The same kept names as texts.
const std::string& KlxExeDir();
const std::string& KlxIniFileName();
// The program's file name without folder and extension, as the file system spells it.
const std::string& KlxProgramName();

// The rules on their own, for any program path ('/' or '\\' separators).
std::string MakeExeDir(const char* programPath, bool library);
std::string MakeIniFileName(const char* programPath, bool library);

// Lets the process act as if its program file were programPath, so that tests keep the INI file
// and the logs in a folder of their own; null returns to the real program. The kept names are
// computed again at their next use.
void KlxSetProgramPath(const char* programPath);
