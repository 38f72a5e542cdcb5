#pragma once
// A fresh backtest library for each test: the VNTRMgr tree and the daily log in a temporary folder,
// a fixed clock, no machine-wide values of VNTRMgr, launched commands recorded instead of started,
// no windows, and the library loaded (unloaded again at the end, which writes DLLDone.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/ClockAt.h"
#include "Core/Clock.h"
#include "Core/LibraryVariant.h"
#include "Core/ProgramFolder.h"
#include "backtest/BTDLLMgr.h"
#include "backtest/BtFreeNames.h"
#include "backtest/BtLaunch.h"
#include "backtest/BtLibrary.h"
#include "backtest/BtPaths.h"
#include "backtest/BtServices.h"
#include "backtest/LogWriteDaily.h"
#include "backtest/TSWindows.h"
#include "Core/TempFolder.h"
#include "Core/FileBytes.h"

// The test program's own temporary folder as program folder (tests/Core/ProgramSandbox.cpp).
void UseSandbox();

namespace bttest {

inline std::vector<std::string>& Launched() {
    static std::vector<std::string> commands;
    return commands;
}

inline int RecordLaunch(const char* command, int) {
    static std::mutex lock;  // recorder threads start the manager
    std::lock_guard<std::mutex> hold(lock);
    Launched().push_back(command ? command : "");
    return 1;
}

// Sets the clock to a local date and time.
inline void SetClock(int year, int month, int day, int hour, int minute, int second) {
    KlxSetFixedClock(ClockAt(year, month, day, hour, minute, second));
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.File("VNTRMgr");
        // The platform program: its INI file and the machine-wide values in the test's folder.
        KlxSetProgramPath(temp.File("platform.exe").c_str());
        KlxSetMachineValueStore(temp.File("machine").c_str());
        BtSetVntrRootForTests(root.c_str());
        LogWriteDailyReset();
        SetClock(2024, 1, 2, 10, 30, 0);
        DeleteGlobalAppKey("VNTRMgr");
        SetGlobalAppValue("DRIVE", "C", "VNTRMgr");
        IniWriteString("SYS", "LogShowTime", "NO");
        Launched().clear();
        BtSetLaunchHookForTests(&RecordLaunch);
        TSSetWindowOpsForTests(nullptr);
        BtSetSeqWaitMs(5000);
        // A run that waits for the next second moves the fixed clock on instead of sleeping.
        BtSetSleepForTests([](int ms) { KlxAdvanceFixedClock(ms); });
        BtLibraryLoad();
    }
    void TearDown() override {
        if (loaded) BtLibraryUnload();
        BtSetLaunchHookForTests(nullptr);
        BtSetSleepForTests(nullptr);
        KlxUseSystemClock();
        BtSetVntrRootForTests(nullptr);
        LogWriteDailyReset();
        LogSetLineWriter(nullptr);
        KlxSetLibraryVariant(false);
        CalcPack::SetVariant(CalcPack::kProgram);
        UseSandbox();
    }
    // Unloads the library now (DLLDone.txt, log closed).
    void Unload() {
        BtLibraryUnload();
        loaded = false;
    }
    std::string LogText() const {
        LogWriteDailyHandOver();  // the lines since the last flush
        return ReadFileBytes(root + "/logs/20240102/KLX_BT.log");
    }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }

    TempFolder temp;
    std::string root;
    bool loaded = true;
};

}  // namespace bttest
