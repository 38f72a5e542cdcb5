#pragma once
// Shared helpers of the position tests: a fresh settings file per test, a record builder and a
// tolerance check for numbers computed in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Core/Ini.h"
#include "Core/IniStore.h"
#include "Core/ProgramFolder.h"
#include "Core/TempFolder.h"
#include "positions/PosRec.h"

// The whole test program runs as a program in a temporary folder (PosTestSandbox.cpp), so nothing
// is written beside it; this puts the program path back there.
void UsePositionsSandbox();

// Every test that reads settings starts as a program in a fresh folder, with no INI file yet.
class PosIniSandbox {
public:
    PosIniSandbox() { KlxSetProgramPath(m_folder.File("Quonel.exe").c_str()); }
    ~PosIniSandbox() {
        IniStoreForget(KlxIniFileName().c_str());
        UsePositionsSandbox();
    }
    PosIniSandbox(const PosIniSandbox&) = delete;
    PosIniSandbox& operator=(const PosIniSandbox&) = delete;

private:
    TempFolder m_folder;
};

class PosTest : public ::testing::Test {
protected:
    PosIniSandbox ini;
};

struct PosSpec {
    const char* symbol;
    int entryDate, entryTime;  // YYYYMMDD, HHMMSS
    int exitDate, exitTime;
    int volume;
    float entryPrice, exitPrice, profit, fee;
    int bar;
    const char* label;
};

inline CPosRec MakePos(const PosSpec& s) {
    CPosRec r;
    r.SetSymbol(s.symbol);
    r.entry.SetDT(static_cast<uint32_t>(s.entryDate), static_cast<uint32_t>(s.entryTime));
    r.exit.SetDT(static_cast<uint32_t>(s.exitDate), static_cast<uint32_t>(s.exitTime));
    r.volume = s.volume;
    r.entryPrice = s.entryPrice;
    r.exitPrice = s.exitPrice;
    r.profit = s.profit;
    r.fee = s.fee;
    r.barNumber = static_cast<uint16_t>(s.bar);
    r.SetLabel(s.label ? s.label : "");
    return r;
}

// A quick position: symbol, entry date-time, hours held, volume, profit, bar number.
inline CPosRec QuickPos(int entryDate, int entryTime, int hours, int volume, float profit, int bar = 0,
                        const char* symbol = "TEST") {
    CPosRec r;
    r.SetSymbol(symbol);
    r.entry.SetDT(static_cast<uint32_t>(entryDate), static_cast<uint32_t>(entryTime));
    r.exit = r.entry;
    r.exit.ShiftTime(hours * 3600);
    r.volume = volume;
    r.entryPrice = 100;
    r.exitPrice = 100 + profit / (volume == 0 ? 1 : static_cast<float>(volume));
    r.profit = profit;
    r.barNumber = static_cast<uint16_t>(bar);
    return r;
}

// Agreement to single precision: relative 2e-5, or absolute 1e-6 near zero.
inline ::testing::AssertionResult Near(double actual, double expected, double relative = 2e-5) {
    if (!std::isfinite(actual))
        return ::testing::AssertionFailure() << "value " << actual << " is not finite";
    const double limit = std::max(1e-6, std::fabs(expected) * relative);
    if (std::fabs(actual - expected) <= limit) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "value " << actual << ", expected " << expected << " (limit " << limit << ")";
}
