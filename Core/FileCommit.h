#pragma once
// Flushes an open file through the C runtime and the system's caches to the disk
// (FileCommit_win.cpp: _commit, FileCommit_posix.cpp: fsync). Returns 0, or -1 with errno set.
#include <cstdio>

int FlushFileToDisk(FILE* f);
