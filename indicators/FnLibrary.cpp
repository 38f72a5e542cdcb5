#include "indicators/FnLibrary.h"

#include <atomic>

#include "Core/CalcPack.h"
#include "Core/LibraryVariant.h"
#include "Core/Log.h"
#include "backtest/FaultGuard.h"
#include "backtest/LogWriteDaily.h"
#include "indicators/FnPaths.h"
#include "indicators/KLX_FUNC1.h"

namespace {
std::mutex g_objectsLock;
std::atomic<CFnObjects*> g_objects{nullptr};
std::mutex g_logLock;
}  // namespace

int FnLogLine(const char* category, char* text, int level) {
    std::lock_guard<std::mutex> hold(g_logLock);
    return LogWriteDaily(category, text, level);
}

CFnObjects& FnObjects() {
    if (CFnObjects* built = g_objects.load(std::memory_order_acquire)) return *built;
    std::lock_guard<std::mutex> hold(g_objectsLock);
    CFnObjects* built = g_objects.load(std::memory_order_acquire);
    if (!built) {
        built = new CFnObjects;
        g_objects.store(built, std::memory_order_release);
    }
    return *built;
}

void FnLibraryLoad() {
    KlxSetLibraryVariant(true);
    CalcPack::SetVariant(CalcPack::kLibrary);
    LogWriteDailySetup((FnDatabaseRoot() + "/ZUNDA").c_str(), "KLX_F1");
    LogSetLineWriter(FnLogLine);
    FnKeepHostFolder();
    FnObjects();
    BtFaultGuardInstall();
}

void FnLibraryUnload(bool processEnding) {
    CFnObjects* objects = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_objectsLock);
        objects = g_objects.exchange(nullptr);
    }
    if (objects) {
        if (processEnding) {
            objects->bspMgr.AbandonBindings();
            objects->midi.Abandon();
            objects->voice.Abandon();
        }
        delete objects;
    }
    BtFaultGuardRemove();
    char none[1] = "";
    FnLogLine("*CLOSE", none, 0);
}

int KLX_FN_CC KLX_OnCreate(intptr_t) { return 0; }
