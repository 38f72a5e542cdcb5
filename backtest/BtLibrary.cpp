#include "backtest/BtLibrary.h"

#include "Core/CalcPack.h"
#include "backtest/BTDLLMgr.h"
#include "backtest/BarExportState.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRunFiles.h"
#include "backtest/FaultGuard.h"
#include "backtest/KLX_BT.h"
#include "backtest/LogWriteDaily.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<CBTDLLMgr*> g_mgr{nullptr};
std::mutex g_mgrMaking;  // a platform that calls before the load finished: one manager all the same
}

void BtLibraryLoad() {
    KlxSetLibraryVariant(true);
    // The library's calculation stacks keep their results on Release; the 64-bit build sums and
    // smooths in single precision, as the platforms' results were made with.
    CalcPack::SetVariant(sizeof(void*) == 8 ? CalcPack::kLibrarySingle : CalcPack::kLibrary);
    LogWriteDailySetup(BtVntrRoot('C').c_str(), "KLX_BT");
    LogSetLineWriter(LogWriteDaily);
    BtSetPlatformTag('T');
    BtResetBarDecimals();
    BtTSRunCreate();
    BtMgr();
    PemStateCreate();
    BtFaultGuardInstall();
}

void BtLibraryUnload(bool processEnding) {
    if (processEnding) LogWriteDailyProcessEnding();
    BtFaultGuardRemove();
    BtTSRunDestroy(processEnding);
    PemStateDestroy(processEnding);
    BarExportStateDestroy(processEnding);
    VolDayFacRelease(processEnding);
    CBTDLLMgr* mgr = g_mgr.exchange(nullptr);
    if (processEnding && mgr)
        mgr->FlushAtProcessEnd();  // and left to the system
    else
        delete mgr;
    char none[1] = "";
    LogWriteDaily("*CLOSE", none, 0);
}

CBTDLLMgr& BtMgr() {
    if (CBTDLLMgr* mgr = g_mgr.load(std::memory_order_acquire)) return *mgr;
    std::lock_guard<std::mutex> hold(g_mgrMaking);
    if (!g_mgr.load()) g_mgr.store(new CBTDLLMgr, std::memory_order_release);
    return *g_mgr.load();
}
