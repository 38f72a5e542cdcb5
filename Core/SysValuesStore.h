#pragma once
// The system's side of the machine-wide values (SysValues_win.cpp: the registry,
// SysValues_posix.cpp: value files). Results as GetGlobalAppValue and SetGlobalAppValue give them.
#include <string>

// Opens (create 0) or creates the program's key and reads valueName; a missing value is written
// with def. 0 with out the text read or def; -1 no key; -2 the default not written.
int StoreGetValue(const std::string& program, const char* valueName, const char* def, int create,
                  std::string& out);
int StoreSetValue(const std::string& program, const char* valueName, const char* text);
int StoreDeleteKey(const std::string& program);
