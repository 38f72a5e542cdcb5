// Daily-quote answers from untrusted bytes, as a quote service may send them: the first byte
// chooses the service (its date form), the rest is the answer. Whatever the bytes, the import ends
// with bars numbered 1..n in order, every one a valid day at 16:00, or with no bars.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Core/Log.h"
#include "FuzzScratchFolder.h"
#include "bars/BarMgr.h"

namespace {

struct Folder : FuzzScratchFolder {
    Folder() : FuzzScratchFolder("klx-quote-fuzz", "QuoteFuzz.exe") {
        SetBarDataFolderOverride((path + "/data").c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    if (size < 1) return 0;
    const std::string path = folder.path + "/DlyQuotes.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    static CBarMgr& mgr = *new CBarMgr;
    mgr.SetFlag(CBarMgr::kFlagNoProgress, 1);
    mgr.SetSymbol("FUZZ");
    CTxt msg;
    const int n = data[0] & 1 ? mgr.ImportGoogleCSV(path.c_str(), msg, 0, 1) : mgr.ImportYahooCSV(path.c_str(), msg, 0, 1);
    if (n != mgr.GetSize()) __builtin_trap();
    for (int i = 0; i < n; ++i) {
        const CBarMgrData* bar = mgr.GetBar(i);
        if (bar->barNo != i + 1 || !bar->dt.IsValid() || bar->dt.GetTime() != 160000) __builtin_trap();
    }
    if (std::filesystem::exists(path)) __builtin_trap();  // the answer is deleted after the import
    return 0;
}
