#pragma once
// A scratch folder for the converter's fuzz targets (its outputs go beside the input) and a check
// of the transaction lines every parser writes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "Core/StrFld.h"
#include "Core/TxtArray.h"

inline std::string& QuindleFuzzFolder() {
    static std::string folder;
    return folder;
}

inline void QuindleFuzzInit(const char* name) {
    const std::filesystem::path shm("/dev/shm");
    std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    base /= std::string(name) + "-" + std::to_string(static_cast<long long>(::getpid()));
    std::filesystem::create_directories(base);
    QuindleFuzzFolder() = base.generic_string();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(QuindleFuzzFolder(), ignored);
    });
    KlxSetProgramPath((QuindleFuzzFolder() + "/Quonel.exe").c_str());
    TirvaloUpdate(nullptr, -200, 2);  // no progress program
}

inline std::string QuindleFuzzWrite(const char* name, const unsigned char* data, size_t size) {
    const std::string path = QuindleFuzzFolder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// Every line a parser writes has the nine fields of a transaction; the action is "BUY " or "SELL".
inline void QuindleCheckLines(const CTxtArray& lines) {
    for (int i = 0; i < lines.GetSize(); ++i) {
        const char* line = lines.GetAtTxt(i);
        if (!line || strfldCount(line, '|') != 9) std::abort();
        if (std::string(line, 5) != "BUY |" && std::string(line, 5) != "SELL|") std::abort();
    }
}
