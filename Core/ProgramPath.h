#pragma once
// The full path of the running program's file. Inside a library this is the host program, not the
// library. Tests move the program into a temporary folder with KlxSetProgramPath (ProgramFolder.h),
// which every reader of the path follows.
class CTxt;

// Returns the length of the path, or -1 with an empty out when the system does not tell it.
int GetProgramPath(CTxt& out);
// The path as the system reports it (ProgramPath_win.cpp, ProgramPath_posix.cpp).
int SystemProgramPath(CTxt& out);
// Replaces the program path for every later GetProgramPath; null returns to the system's.
void SetProgramPathOverride(const char* path);
