#pragma once
// 64-bit file positions and sizes for C runtime streams, so that files above 2 GB (and 4 GB) can be
// read at any offset from the 32-bit builds too.
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/types.h>
#endif

// origin is SEEK_SET, SEEK_CUR or SEEK_END; 0 on success, non-zero on failure (errno set), as fseek.
inline int KlxFseek64(FILE* f, int64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(f, offset, origin);
#else
    static_assert(sizeof(off_t) >= 8, "native builds need a 64-bit off_t");
    return fseeko(f, static_cast<off_t>(offset), origin);
#endif
}

// The position, or -1 on failure, as ftell.
inline int64_t KlxFtell64(FILE* f) {
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<int64_t>(ftello(f));
#endif
}

// The size the file system records for path (without opening it), or -1 when there is no such entry.
inline int64_t KlxStatSize64(const char* path) {
#ifdef _WIN32
    struct _stat64 st;
    if (_stat64(path, &st) != 0) return -1;
#else
    struct stat st;
    if (stat(path, &st) != 0) return -1;
#endif
    return static_cast<int64_t>(st.st_size);
}
