#include "backtest/BtLibrary.h"

#include "backtest/BTDLLMgr.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRunFiles.h"
#include "backtest/FaultGuard.h"
#include "backtest/LogWriteDaily.h"

namespace {
CBTDLLMgr* g_mgr = nullptr;
}

void BtLibraryLoad() {
    KlxSetLibraryVariant(true);
    LogWriteDailySetup(BtVntrRoot('C').c_str(), "KLX_BT");
    LogSetLineWriter(LogWriteDaily);
    BtSetPlatformTag('T');
    BtResetBarDecimals();
    BtTSRunCreate();
    if (!g_mgr) g_mgr = new CBTDLLMgr;
    BtFaultGuardInstall();
}

void BtLibraryUnload() {
    BtFaultGuardRemove();
    BtTSRunDestroy();
    delete g_mgr;
    g_mgr = nullptr;
    char none[1] = "";
    LogWriteDaily("*CLOSE", none, 0);
}

CBTDLLMgr& BtMgr() {
    if (!g_mgr) g_mgr = new CBTDLLMgr;
    return *g_mgr;
}
