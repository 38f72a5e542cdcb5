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

std::mutex& FnObjectsLock() { return g_objectsLock; }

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
    char none[1] = "";
    if (processEnding) {
        // The system stopped the other threads wherever they were, perhaps inside an export with a
        // component's lock or the objects' lock held, and may have gone through the platform's
        // objects, the MIDI driver and COM already: no lock is waited for and the objects are left
        // to the system. The log is committed unless a stopped thread was inside a line.
        LogWriteDailyProcessEnding();
        BtFaultGuardRemove();
        LogWriteDaily("*CLOSE", none, 0);
        return;
    }
    CFnObjects* objects = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_objectsLock);
        objects = g_objects.exchange(nullptr);
    }
    delete objects;
    BtFaultGuardRemove();
    FnLogLine("*CLOSE", none, 0);
}

int KLX_FN_CC KLX_OnCreate(intptr_t) { return 0; }
