#pragma once
// A fresh indicator library for each test: the host program in "<temp>/bin" (so the savers write
// into "<temp>/CSV"), the fixed folders under "<temp>/Database", a fixed clock, the time column of
// the log off, and the library loaded (unloaded again at the end).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Core/ClockAt.h"
#include "Core/Clock.h"
#include "Core/Ini.h"
#include "Core/LibraryVariant.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "Core/TempFolder.h"
#include "backtest/LogWriteDaily.h"
#include "indicators/FnLibrary.h"
#include "indicators/FnPaths.h"
#include "indicators/KLX_FUNC1.h"
#include "Core/FileBytes.h"

// The test program's own temporary folder as program folder (tests/Core/ProgramSandbox.cpp).
void UseSandbox();

namespace fntest {

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline void SetClock(int year, int month, int day, int hour, int minute, int second) {
    KlxSetFixedClock(ClockAt(year, month, day, hour, minute, second));
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(temp.File("bin"));
        KlxSetProgramPath(temp.File("bin/platform.exe").c_str());
        FnSetDatabaseRootForTests(temp.File("Database").c_str());
        LogWriteDailyReset();
        SetClock(2024, 1, 2, 10, 30, 0);
        IniWriteString("SYS", "LogShowTime", "NO");
        ConfigureBeforeLoad();
        FnLibraryLoad();
    }
    void TearDown() override {
        if (loaded) FnLibraryUnload();
        KlxUseSystemClock();
        FnSetDatabaseRootForTests(nullptr);
        LogWriteDailyReset();
        LogSetLineWriter(nullptr);
        KlxSetLibraryVariant(false);
        UseSandbox();
    }
    // Settings a test needs before the library loads.
    virtual void ConfigureBeforeLoad() {}
    void Unload() {
        FnLibraryUnload();
        loaded = false;
    }
    std::string LogPath() const { return temp.File("Database/ZUNDA/logs/20240102/KLX_F1.log"); }
    std::string LogText() const {
        LogWriteDailyHandOver();  // the lines since the last flush
        return ReadFileBytes(LogPath());
    }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    int LogCount(const std::string& text) const {
        const std::string log = LogText();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    std::string Csv(const std::string& name) const { return temp.File("CSV/" + name); }
    std::string Db(const std::string& name) const { return temp.File("Database/" + name); }

    TempFolder temp;
    bool loaded = true;
};

// A slot block: slot i is a float in the first four bytes of 8.
struct Slots {
    unsigned char bytes[8 * 20] = {};
    void Set(int slot, float v) { std::memcpy(bytes + 8 * slot, &v, sizeof v); }
    float Get(int slot) const {
        float v;
        std::memcpy(&v, bytes + 8 * slot, sizeof v);
        return v;
    }
    void* Data() { return bytes; }
};

}  // namespace fntest
