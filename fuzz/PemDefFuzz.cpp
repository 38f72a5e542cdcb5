// Exit-definition files from untrusted bytes, then a position run through the loaded definitions
// over a few bars built from the same bytes. Whatever the file, the load ends with a combination
// count of 1 or more or with -2 and no definition left, never loops without end and never fills the
// memory; a loaded file runs every bar with a result of 0 or 1.
//
// Input: the first 8 bytes choose the bars (high and low offsets in ticks), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Core/Log.h"
#include "FuzzScratchFolder.h"
#include "backtest/PosExitMgr.h"
#include "bars/BarMgr.h"

namespace {

struct Folder : FuzzScratchFolder {
    Folder() : FuzzScratchFolder("klx-pem-fuzz", "PemFuzz.exe") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    static CPosExitMgr* mgr = new CPosExitMgr;
    static CBarMgr* bars = new CBarMgr;
    if (size < 8) return 0;
    const std::string file = folder.path + "/exits.pem";
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) std::abort();
    fwrite(data + 8, 1, size - 8, f);
    fclose(f);

    mgr->m_amountPerTick = 0;
    mgr->m_tickSize = 0;
    CTxt error;
    const int combinations = mgr->LoadDefFile(file.c_str(), error);
    if (combinations == 0 || combinations < -2) __builtin_trap();
    if (combinations < 0) {
        if (mgr->GetDefCount() != 0) __builtin_trap();
        return 0;
    }
    if (mgr->GetDefCount() < 1) __builtin_trap();

    bars->Reset(1);
    for (int i = 0; i < 8; ++i) {
        CKLXDateTime dt;
        dt.SetDT(20240102 + static_cast<uint32_t>(i / 4), 93000 + static_cast<uint32_t>(i % 4) * 500);
        const float up = static_cast<float>(data[i] & 0x0F), down = static_cast<float>(data[i] >> 4);
        bars->AddBar(&dt, 100, 100 + up, 100 - down, 100 + (up - down) / 2, 10, i + 1, 0, 0);
    }
    mgr->SetBarMgr(bars);
    if (!(mgr->m_tickSize > 0) || mgr->m_tickSize > 1000) mgr->m_tickSize = 0.25f;
    const int volume = (data[0] & 1) ? -1 - (data[1] & 3) : 1 + (data[1] & 3);
    if (mgr->InitPos(0, volume, 100, error) != 0) return 0;
    mgr->SetVariation(0);
    for (int i = 0; i < bars->GetSize(); ++i) {
        const int r = mgr->CheckExit(bars->GetBar(i));
        if (r != 0 && r != 1) __builtin_trap();
    }
    CTxt text;
    mgr->CurrPos().GetTxt(text);
    return 0;
}
