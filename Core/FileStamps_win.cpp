/*
 * Reads a file's creation, access and write times as Unix values, from an open handle where
 * possible and otherwise from its directory entry.
 */
#include "Core/FileStamps.h"
#include "Core/SystemTimeTypes.h"
#include "Core/ScopedWin.h"

namespace {
void Fill(const FILETIME& c, const FILETIME& a, const FILETIME& w, KlxFileStamps* out) {
    out->created = KlxFileTimeToUnix(&c);
    out->accessed = KlxFileTimeToUnix(&a);
    out->written = KlxFileTimeToUnix(&w);
}
}  // namespace

int KlxGetFileStamps(const char* path, KlxFileStamps* out) {
    *out = KlxFileStamps();
    // The open fails on a folder, and on a file another program is writing, since just reading is
    // shared; the directory search can still find their times.
    CScopedHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        WIN32_FIND_DATAA found{};
        CScopedFindHandle search(FindFirstFileA(path, &found));
        if (!search.IsValid()) return -1;
        Fill(found.ftCreationTime, found.ftLastAccessTime, found.ftLastWriteTime, out);
        return 0;
    }
    FILETIME c{}, a{}, w{};
    const BOOL ok = GetFileTime(file, &c, &a, &w);
    if (!ok) return -2;
    Fill(c, a, w, out);
    return 0;
}
