#include "backtest/pending/PendingServices.h"

#include <cstring>
#include <filesystem>

int MakeDirs(const char* path, int lastIsFile) {
    if (!path || !*path) return -1;
    std::filesystem::path p(path);
    if (lastIsFile) p = p.parent_path();
    if (p.empty()) return 0;
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return std::filesystem::is_directory(p, ec) ? 0 : -1;
}

void PathToSlash(char* path) {
    if (!path) return;
    for (char* c = path; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
    size_t n = strlen(path);
    while (n > 0 && path[n - 1] == '/') path[--n] = 0;
}

#ifndef _WIN32
int LaunchProgram(const char*, int) { return -2; }
#endif
