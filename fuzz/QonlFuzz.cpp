// The binary position file (qonl) read from untrusted bytes. The input is the plain file (header and
// records as they are before scrambling), so the fuzzer sees the loader's comparisons directly; it
// is scrambled block by block, written and read. A file that loads holds only valid positions,
// saves, and reads back the same; one that does not leaves the set as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "Core/ProgramFolder.h"
#include "Core/ProgressFeed.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/ZVMHeader.h"

namespace {

std::string g_folder;

std::string FuzzFolder() {
    const std::filesystem::path shm("/dev/shm");
    std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    base /= "klx-qonl-fuzz-" + std::to_string(static_cast<long long>(::getpid()));
    std::filesystem::create_directories(base);
    return base.generic_string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = FuzzFolder();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    KlxSetProgramPath((g_folder + "/Quonel.exe").c_str());
    TirvaloUpdate(nullptr, -200, 2);  // no progress program
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    const int header = static_cast<int>(size < CZVMHeader::kSize ? size : CZVMHeader::kSize);
    ZVMScramble(bytes.data(), header, 1, ZVM_SCRAMBLE_KEY);
    for (size_t at = CZVMHeader::kSize; at < size; at += CPosRec::kRecordSize) {
        const size_t n = size - at < CPosRec::kRecordSize ? size - at : CPosRec::kRecordSize;
        ZVMScramble(bytes.data() + at, static_cast<int>(n), 1, ZVM_SCRAMBLE_KEY);
    }
    const std::string path = g_folder + "/Input.qonl";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    // The sets live across the runs, as a document's set lives across its files.
    static CPosSet set;
    static CPosSet back;
    const int before = set.GetPosCount();
    CTxt error;
    const int loaded = set.LoadZVM(path.c_str(), error, 1, 0);
    if (loaded < 0) {
        if (set.GetPosCount() != before || error.IsEmpty()) __builtin_trap();
        return 0;
    }
    if (loaded != set.GetPosCount()) __builtin_trap();
    CTxt message((g_folder + "/Output.qonl").c_str());
    set.filePath.Empty();
    if (set.SaveZVM(message, 1, 0) != 0) __builtin_trap();
    if (back.LoadZVM((g_folder + "/Output.qonl").c_str(), error, 1, 0) != loaded) __builtin_trap();
    for (int i = 0; i < loaded; ++i) {
        unsigned char a[CPosRec::kRecordSize], b[CPosRec::kRecordSize];
        set.GetPos(i)->ToBytes(a);
        back.GetPos(i)->ToBytes(b);
        for (int k = 0; k < CPosRec::kRecordSize; ++k)
            if (a[k] != b[k]) __builtin_trap();
    }
    return 0;
}
