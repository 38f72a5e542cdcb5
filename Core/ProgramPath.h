#pragma once
// The full path of the running program's file, as the system reports it (ProgramPath_win.cpp,
// ProgramPath_posix.cpp). Inside a library this is the host program, not the library.
class CTxt;

// Returns the length of the path, or -1 with an empty out when the system does not tell it.
int GetProgramPath(CTxt& out);
