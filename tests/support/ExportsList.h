#pragma once
// The host programs of the DLL tests: where they run from, and the exports a DLL's list names.
#include "Core/WinPrelude.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// The folder of the running test program (the DLLs are built beside it).
inline std::string HostFolder() {
    char self[MAX_PATH * 4] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    return std::filesystem::path(self).parent_path().string();
}

// The exports a list ("ordinal name builds..." lines, # comments) names for one build: name -> ordinal.
inline std::map<std::string, int> ExpectedExports(const char* listPath, const std::string& build) {
    std::map<std::string, int> out;
    std::ifstream in(listPath);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int ordinal = 0;
        std::string name, each;
        fields >> ordinal >> name;
        while (fields >> each)
            if (each == build) out[name] = ordinal;
    }
    return out;
}
