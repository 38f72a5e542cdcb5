// Bar files from untrusted bytes: the six text layouts and the headerless one (whole and line by
// line), the walk-forward definition's bar block and the bmd loader. The first byte chooses the
// file's name (and so its reader and name rules) and the way of reading; the rest is the file.
// Whatever the bytes, a load ends with a sorted series or an error, and bmd bars survive a save and
// a load bit for bit; a bmd load keeps exactly its records with a valid date and time; a text file
// read in one pass gives the bars and the message of its general reading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Core/Log.h"
#include "FuzzScratchFolder.h"
#include "bars/BarFileLoader.h"
#include "bars/BarMgr.h"

namespace {

const char* const kNames[] = {
    "ES 5 Min.txt",     "CL 15 Min.txt", "NQ 1 Day.csv",  "BRK_B_Daily.csv",    "AAPL.csv",
    "ES_Intra0005.lbd", "ES_Daily.bmd",  "ES_PF0010.bmd", "ES_Intra0005.vntr1", "prices.txt",
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

struct Folder : FuzzScratchFolder {
    Folder() : FuzzScratchFolder("klx-bar-fuzz", "BarFuzz.exe") {
        SetBarDataFolderOverride((path + "/data").c_str());
    }
};

// Managers are made once: each reads its settings from the INI file when it is made.
CBarMgr* NewManager() {
    CBarMgr* mgr = new CBarMgr;
    mgr->SetFlag(CBarMgr::kFlagNoProgress, 1);
    return mgr;
}

void CheckSorted(const CBarMgr& mgr, int loaded) {
    if (loaded >= 0 && loaded != mgr.GetSize()) __builtin_trap();
    if (loaded < 0 && mgr.GetSize() != 0) __builtin_trap();
    for (int i = 1; i < mgr.GetSize(); ++i)
        if (CompareBars(mgr.GetBar(i - 1), mgr.GetBar(i)) > 0) __builtin_trap();
}

// Saves the bars and loads them back: every record equal but for its number, which is 1..n.
void CheckRoundTrip(CBarMgr& mgr, const std::string& folder) {
    mgr.SetDataFolderPath((folder + "/data").c_str());
    CTxt msg;
    const int n = mgr.SaveBars(msg, 0);
    if (n != mgr.GetSize()) __builtin_trap();
    static CBarMgr& again = *NewManager();
    if (again.LoadFile(mgr.GetFileName(), msg, 0) != n) __builtin_trap();
    for (int i = 0; i < n; ++i) {
        unsigned char a[CBarMgrData::kRecordSize], b[CBarMgrData::kRecordSize];
        mgr.GetBar(i)->ToBytes(a);
        again.GetBar(i)->ToBytes(b);
        if (std::memcmp(a, b, sizeof a) != 0 || again.GetBar(i)->barNo != i + 1) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    if (size < 1) return 0;
    const char* name = kNames[data[0] % kNameCount];
    const int byLine = (data[0] / kNameCount) & 1;
    const std::string path = folder.path + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    // Every load starts from a manager without symbol and bar type, as a new one would.
    static CBarMgr& mgr = *NewManager();
    mgr.Reset(1);
    mgr.SetSymbol("");
    mgr.SetBarTypeValue(kBarUnset);
    mgr.SetInterval(0);
    CTxt msg;
    const int loaded = mgr.LoadFile(path.c_str(), msg, byLine);
    CheckSorted(mgr, loaded);
    if (!std::strstr(name, ".bmd") && !std::strstr(name, ".vntr")) {
        static CBarMgr& general = *NewManager();
        general.Reset(1);
        general.SetSymbol("");
        general.SetBarTypeValue(kBarUnset);
        general.SetInterval(0);
        CTxt generalMsg;
        CBarFileLoader::SetPlainLines(false);
        const int generalLoaded = general.LoadFile(path.c_str(), generalMsg, byLine);
        CBarFileLoader::SetPlainLines(true);
        if (generalLoaded != loaded || std::strcmp(msg, generalMsg) != 0 || general.GetSize() != mgr.GetSize())
            __builtin_trap();
        for (int i = 0; i < mgr.GetSize(); ++i) {
            unsigned char a[CBarMgrData::kRecordSize], b[CBarMgrData::kRecordSize];
            mgr.GetBar(i)->ToBytes(a);
            general.GetBar(i)->ToBytes(b);
            if (std::memcmp(a, b, sizeof a) != 0) __builtin_trap();
        }
    }
    if (std::strstr(name, ".bmd")) {
        // Every whole record with a valid date and time, no other.
        int valid = 0;
        for (size_t at = 1; at + CBarMgrData::kRecordSize <= size; at += CBarMgrData::kRecordSize) {
            CBarMgrData record;
            record.FromBytes(data + at);
            valid += record.dt.IsValid();
        }
        if (loaded != valid) __builtin_trap();
        if (loaded > 0) CheckRoundTrip(mgr, folder.path);
    }
    if (loaded > 0) {
        CTxt text;
        mgr.GetBar(0)->GetTxt(text, data[0] % 7, 4);
        mgr.GetRangeTxt(text);
        if (mgr.CalcSmoothing(3, msg) != loaded) __builtin_trap();
        CKLXDateTime when = mgr.GetBar(loaded / 2)->dt;
        const int found = mgr.FindBar(&when, 0);
        // That bar or an earlier one; -2 when the very first bar lies later (an unordered series).
        if (found == -4 || found > loaded / 2 || (found < 0 && found != -2)) __builtin_trap();
    }
    return 0;
}
