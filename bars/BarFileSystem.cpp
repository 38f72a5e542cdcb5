/*
 * Wraps the file-system calls of the bar files; the std::filesystem queries take an error_code, so
 * a failed one gives 0 instead of throwing.
 */
#include "bars/BarFileSystem.h"

#include <filesystem>
#include <system_error>

#include "Core/FileUtil.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

namespace fs = std::filesystem;

int BarMakeDirs(const char* path, int lastIsFile) { return path && *path ? MakeDirs(path, lastIsFile) : -1; }

int BarFileExists(const char* path) {
    std::error_code ec;
    return path && *path && fs::is_regular_file(fs::path(path), ec) ? 1 : 0;
}

// Leaves out unchanged when it returns 0.
int BarFindFirstFile(const char* folder, const char* pattern, CTxt& out) {
    CTxtArray files;
    if (files.LoadFromDir(folder, 1, 1, pattern, 0, 0) <= 0) return 0;
    const char* first = files.GetAtTxt(0);
    if (!first) return 0;
    out = first;
    return 1;
}

// Adds owner write to the permissions already there; a folder or missing file is left alone, and
// errors are not reported.
void BarMakeWritable(const char* path) {
    std::error_code ec;
    const fs::path target(path ? path : "");
    if (fs::is_regular_file(target, ec))
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
}

int BarIsFolder(const char* path) {
    std::error_code ec;
    return path && *path && fs::is_directory(fs::path(path), ec) ? 1 : 0;
}

// An empty file also gives 0, as does a null path.
long long BarFileBytes(const char* path) {
    std::error_code ec;
    const auto size = fs::file_size(fs::path(path ? path : ""), ec);
    return ec ? 0 : static_cast<long long>(size);
}
