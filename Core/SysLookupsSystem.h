#pragma once
// The system's side of Core/SysLookups.h (SysLookups_win.cpp, SysLookups_posix.cpp).
#include <string>

// 0 with the path; -1 no shell-folder interface; -3 no such folder.
int SystemFolderPath(int folderId, std::string& path);
