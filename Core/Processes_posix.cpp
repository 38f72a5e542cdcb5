// Processes from /proc: the program file's name stands for the first module's name.
#include "Core/OtherWindows.h"
#include "Core/StrUtil.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

// Collects the numeric entries of /proc first, then compares each one's program file name; the
// lowest matching id is returned, 0 for a null name or no match.
uint32_t FindProcessId(const char* name) {
    if (!name) return 0;
    std::vector<uint32_t> ids;
    if (DIR* dir = opendir("/proc")) {
        while (dirent* e = readdir(dir)) {
            char* end = nullptr;
            unsigned long id = std::strtoul(e->d_name, &end, 10);
            // Text must be digits to its end: "1234" is kept, while "self" converts nothing and is
            // left out.
            if (end != e->d_name && *end == 0) ids.push_back(static_cast<uint32_t>(id));
        }
        closedir(dir);
    }
    // readdir promises no order; sorting before the cut keeps the 1024 lowest ids.
    std::sort(ids.begin(), ids.end());
    if (ids.size() > 1024) ids.resize(1024);
    for (uint32_t id : ids) {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/%u/exe", id);
        ssize_t n = readlink(link, target, sizeof target - 1);
        // A process whose link cannot be read is skipped, and the search goes on.
        if (n <= 0) continue;
        target[n] = 0;
        std::string path(target);
        std::string base = path.substr(path.find_last_of('/') + 1);
        if (StrFindNoCase(base.c_str(), name) >= 0) return id;
    }
    return 0;
}

float GetProcessMemMB(int mode) {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -3;
    unsigned long size = 0, resident = 0;
    int fields = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (fields != 2) return -3;
    if (mode != 1) return 0;
    // statm counts pages: 2560 resident pages of 4096 bytes give 10.0.
    return static_cast<float>(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                              1048576.0);
}
