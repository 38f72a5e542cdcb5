#pragma once
// The system's side of Core/SysLookups.h (SysLookups_win.cpp, SysLookups_posix.cpp).
#include <string>

// 0 with the path; -1 no shell-folder interface; -3 no such folder.
int SystemFolderPath(int folderId, std::string& path);
// The machine's standard bias and the bias in force now, minutes west of UTC; false when the
// time-zone data cannot be opened. A value that cannot be read counts as 0.
bool SystemTimeZoneBias(int& bias, int& activeBias);
