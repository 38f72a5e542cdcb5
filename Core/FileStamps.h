#pragma once
// The three time stamps of a file, in seconds since 1970-01-01 UTC.
#include <cstdint>

struct KlxFileStamps {
    int64_t created = 0;  // natively the birth time where the file system keeps one, else the last change
    int64_t accessed = 0;
    int64_t written = 0;
};

// Opens the file for reading (sharing reads) and reads its times; a file that cannot be opened is
// looked up in its folder instead. 0, -1 when the path can neither be opened nor found, -2 when the
// opened file's times cannot be read.
int KlxGetFileStamps(const char* path, KlxFileStamps* out);
