#pragma once
// A folder of its own for a fuzz target that writes files: the target runs as a program there, its
// log lines are dropped, and the folder goes when the target ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Core/Log.h"
#include "Core/ProgramFolder.h"

class FuzzScratchFolder {
public:
    // prefix names the folder under /tmp; program is the file name the target runs as.
    FuzzScratchFolder(const char* prefix, const char* program) {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        if (!made) std::abort();
        path = made;
        KlxSetProgramPath((path + "/" + program).c_str());
        LogSetLineWriter(DropLine);
    }
    ~FuzzScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    std::string path;

private:
    static int DropLine(const char*, char*, int) { return 0; }
};
