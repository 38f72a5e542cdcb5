#pragma once
// Operating-system steps under the file utilities (FileUtil_win.cpp, FileUtil_posix.cpp).
#include <cstdint>
#include <cstdio>
#include <string>

// Creates one folder; true when it exists as a folder afterwards (also when it existed before).
bool OsCreateFolder(const char* path);
// Kind of a path: 0 missing, 1 file, 2 folder.
int OsPathKind(const char* path);
// Size of a file from its status: -1 missing, 0 for a folder.
int64_t OsStatSize(const char* path);
// Last modification in seconds since 1970; -1 when missing.
int64_t OsModifiedSeconds(const char* path);
// The system's name of the machine into out (size bytes): its length, -1 when it cannot be looked
// up, -2 when it cannot be read.
int OsComputerName(char* out, int size);
// Creates a new file that did not exist (exclusive creation) for binary writing; null when it
// exists or cannot be created, with the system's error code in error.
FILE* OsCreateNewFile(const char* path, int& error);
// Replaces dest by src (a rename within one folder, atomic where the system allows); 0, or the
// system's error code. A read-only dest is not replaced. Windows: a dest that another program
// holds open for a moment (a reader, a virus scanner) is waited for up to about a second.
int OsReplaceFile(const char* src, const char* dest);
// Removes a file; 0, or the system's error code. Does not look at the read-only attribute.
int OsRemoveFile(const char* path);
// The system's words for an error code of the functions above ("" for 0).
std::string OsErrorText(int code);
// Process id, for unique temporary names.
unsigned OsProcessId();
// 0 when no process of that id runs; 1 when one runs or the system does not tell (a process of
// another user, say).
int OsProcessRunning(unsigned pid);

