/*
 * Reads the stamps from the opened file, or by path when it cannot be opened, and then replaces
 * the created stamp with the birth time where there is one.
 */
#include "Core/FileStamps.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void FromStat(const struct stat& st, KlxFileStamps* out) {
    out->accessed = st.st_atim.tv_sec;
    out->written = st.st_mtim.tv_sec;
    out->created = st.st_ctim.tv_sec;
}

// The birth time where the kernel and the file system report one.
void ReadBirthTime(const char* path, KlxFileStamps* out) {
#ifdef STATX_BTIME
    struct statx sx {};
    if (statx(AT_FDCWD, path, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        out->created = sx.stx_btime.tv_sec;
#else
    (void)path;
    (void)out;
#endif
}
}  // namespace

int KlxGetFileStamps(const char* path, KlxFileStamps* out) {
    *out = KlxFileStamps();
    struct stat st {};
    const int fd = open(path, O_RDONLY);
    if (fd >= 0) {
        const int rc = fstat(fd, &st);
        close(fd);
        if (rc != 0) return -2;
    } else if (stat(path, &st) != 0) {
        return -1;
    }
    FromStat(st, out);
    // Must come after FromStat, which would overwrite the birth time with the last change.
    ReadBirthTime(path, out);
    return 0;
}
