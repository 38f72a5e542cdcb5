// The trade-list importers read from untrusted text: the program's own position list, the platform
// trade list and the semicolon list of a strategy export with its settings file. The input is one
// file; a line "--settings--" splits off the settings file, and the list is then named Trades.csv.
// Whatever is imported holds only valid positions with symbols that are file names, and saves and
// reads back as a position file with the same positions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

std::string g_folder;

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path shm("/dev/shm");
    std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    base /= "klx-tradelist-fuzz-" + std::to_string(static_cast<long long>(::getpid()));
    std::filesystem::create_directories(base);
    g_folder = base.generic_string();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    KlxSetProgramPath((g_folder + "/Quonel.exe").c_str());
    TirvaloUpdate(nullptr, -200, 2);  // no progress program
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string name = "List.csv";
    const size_t split = text.find("\n--settings--\n");
    std::filesystem::remove(g_folder + "/Settings.csv");
    if (split != std::string::npos) {
        Write(g_folder + "/Settings.csv", text.substr(split + 14));
        text.resize(split + 1);
        name = "Trades.csv";
    }
    const std::string path = g_folder + "/" + name;
    Write(path, text);

    // The sets live across the runs, as a document's set lives across its files.
    static CPosSet set;
    static CPosSet back;
    CTxt error;
    const int count = set.ImportText(path.c_str(), error);
    if (count < 0) return 0;
    if (count != set.GetPosCount()) __builtin_trap();
    for (int i = 0; i < count; ++i) {
        const CPosRec* p = set.GetPos(i);
        if (p->entry.IsValid() != 1 || p->exit.IsValid() != 1) __builtin_trap();
    }
    set.ApplyLoadOptions();
    CTxt message((g_folder + "/Imported.qonl").c_str());
    set.filePath.Empty();
    if (set.SaveZVM(message, 1, 0) != 0) __builtin_trap();
    if (back.LoadZVM((g_folder + "/Imported.qonl").c_str(), error, 1, 0) != set.GetPosCount())
        __builtin_trap();
    return 0;
}
