// Whole runs through KLX_BTEvtTS: one process-wide run, passes of an optimisation in one event file,
// new runs on a symbol or timeframe change and after a pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "Core/FileBytes.h"

namespace {


class TSRun : public bttest::LibraryTest {
protected:
    int Bar(const bttest::TestBar& bar, const std::vector<float>& inputs, const char* symbol = "ES:U4",
            const char* strategy = "Demo Strat", int runKind = 0) {
        const std::vector<float> rec = bar.Record(0);
        return KLX_BTEvtTS(symbol, strategy, "Len/Mult", runKind, static_cast<int>(inputs.size()),
                           inputs.data(), rec.data());
    }
    void Pass(const std::vector<float>& inputs, std::vector<bttest::TestBar> bars) {
        for (auto& bar : bars) {
            bar.lastBar = 0;  // passes of an optimisation follow each other without a closing
            ASSERT_EQ(Bar(bar, inputs), 0);
        }
    }
    std::string Stem(const char* stamp = "20240102_103000") const {
        return root + "/Demo Strat/ES~3AU4/005Min_" + stamp;
    }
};

TEST_F(TSRun, GoldenRunWithTwoPasses) {
    Pass({10.0f, 0.5f}, bttest::FourBars());
    Pass({12.0f, 0.5f}, bttest::FourBars());  // the first bar lies before the last one: bar data end
    const std::string stem = Stem();
    BtLibraryUnload();  // flushes the run
    loaded = false;
    EXPECT_EQ(ReadFileBytes(stem + ".vntr1"),
              "Len/Mult\r\n2\r\nES~3AU4\r\nDemo Strat\r\n20240102,103000\r\n0\r\n2.50\r\n"
              "0.25000\r\n50.00\r\nVersion=3.1a\r\n1\r\n5\r\n005Min_20240102_103000\r\n" +
                  stem + "\r\n0,,0\r\n\r\nBARDATA\r\n" + bttest::FourBarLines());
    bttest::ExpectedEvent entry, exit;
    entry.hour = 9, entry.minute = 40, entry.volume = 2, entry.entry = 4801.25f, entry.kind = 1;
    entry.check = 94000, entry.high = 4803, entry.low = 4800, entry.inputField = 202;
    exit.hour = 9, exit.minute = 45, exit.exit = 4805.5f, exit.kind = 10;
    exit.check = 95000, exit.high = 4805, exit.low = 4802, exit.inputField = 402;
    entry.inputs = exit.inputs = {10.0f, 0.5f};
    std::string expected = entry.Bytes() + exit.Bytes();
    entry.inputs = exit.inputs = {12.0f, 0.5f};
    expected += entry.Bytes() + exit.Bytes();
    EXPECT_EQ(ReadFileBytes(stem + ".vntr2"), expected);
    ASSERT_EQ(bttest::Launched().size(), 1u);
    EXPECT_EQ(bttest::Launched()[0], "@!C:\\VNTRMgr\\VNTRMgr.exe -W \"" + stem + ".vntr2\"");
    EXPECT_TRUE(LogHas("Ending Bardata Bar=20240102+093500 (Last=20240102+095000)"));
}

TEST_F(TSRun, SymbolChangePauseAndTheSameSecond) {
    auto bars = bttest::FourBars();
    Pass({10.0f}, bars);
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f}, "NQ"), 0);  // new key: new run, same second
    EXPECT_TRUE(std::filesystem::exists(root + "/Demo Strat/NQ/005Min_20240102_103000.vntr1"));
    const std::string firstRun = ReadFileBytes(Stem() + ".vntr1");
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f}), 0);  // back to ES within the same second
    EXPECT_EQ(ReadFileBytes(Stem() + ".vntr1"), firstRun) << "a new run must not append to an earlier run's files";
    EXPECT_TRUE(std::filesystem::exists(Stem("20240102_103001") + ".vntr1"));  // the next second, at once
    EXPECT_TRUE(LogHas("Symbol/Timeframe changed: ES~3AU4_005Min -> NQ_005Min"));

    KlxAdvanceFixedClock(61000);  // a pause of 61 seconds: a new run even in the middle of a pass
    ASSERT_EQ(Bar(bars[1], {10.0f}), 0);
    EXPECT_TRUE(std::filesystem::exists(Stem("20240102_103101") + ".vntr1"));
    EXPECT_EQ(bttest::Launched().size(), 4u);
}

// Line 5 of a run's definition file: "YYYYMMDD,HHMMSS".
std::string CreationLine(const std::string& definition) {
    size_t at = 0;
    for (int line = 1; line < 5; ++line) at = definition.find("\r\n", at) + 2;
    return definition.substr(at, definition.find("\r\n", at) - at);
}

TEST_F(TSRun, FastPassesTakeTheNextFreeSecondAtOnceAndNeverAnotherRunsFiles) {
    // Runs of kind 3 end on their last bar: every pass is a run. Each finds the seconds before taken
    // and takes the next one without waiting for the clock (the recorder's lock is held meanwhile):
    // line 5 equals the name.
    const std::string folder = root + "/Demo Strat/ES~3AU4/";
    for (int pass = 0; pass < 5; ++pass) {
        for (const auto& b : bttest::FourBars()) ASSERT_EQ(Bar(b, {10.0f}, "ES:U4", "Demo Strat", 3), 0);
        char stamp[32];
        snprintf(stamp, sizeof stamp, "20240102_1030%02d", pass);
        const std::string def = ReadFileBytes(folder + "P_A_005Min_" + stamp + ".vntr1");
        ASSERT_FALSE(def.empty()) << stamp;
        std::string line5 = stamp;
        line5[8] = ',';  // "YYYYMMDD,HHMMSS"
        EXPECT_EQ(CreationLine(def), line5);
        EXPECT_EQ(bttest::ParseEvents(ReadFileBytes(folder + "P_A_005Min_" + stamp + ".vntr2"), 1).size(), 4u);
    }
    const KlxClockTime now = KlxLocalNow();
    EXPECT_EQ(now.minute * 60 + now.second, 30 * 60) << "a pass waited for the clock";

    // Other processes hold this second and the next three (more than a run waits), one of them with
    // an event file only: the run takes the first second free of both files and touches none of them.
    bttest::SetClock(2024, 1, 2, 11, 0, 0);
    const std::vector<std::string> held = {"P_A_005Min_20240102_110000.vntr1", "P_A_005Min_20240102_110001.vntr1",
                                           "P_A_005Min_20240102_110002.vntr2", "P_A_005Min_20240102_110003.vntr1"};
    for (const auto& name : held) {
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_TRUE(f);
        fputs("theirs", f);
        fclose(f);
    }
    for (const auto& b : bttest::FourBars()) ASSERT_EQ(Bar(b, {10.0f}, "ES:U4", "Demo Strat", 3), 0);
    for (const auto& name : held) EXPECT_EQ(ReadFileBytes(folder + name), "theirs") << name;
    EXPECT_FALSE(std::filesystem::exists(folder + "P_A_005Min_20240102_110002.vntr1"));
    const std::string def = ReadFileBytes(folder + "P_A_005Min_20240102_110004.vntr1");
    EXPECT_EQ(CreationLine(def), "20240102,110004");
    EXPECT_NE(def.find("P_A_005Min_20240102_110004\r\n"), std::string::npos);
}

TEST_F(TSRun, SetExitPricesTheNextSignedChangeAndTheClosingRecord) {
    auto bars = bttest::FourBars();
    for (auto& b : bars) b.lastBar = 0;
    bars[0].signed23 = 2;
    bars[1].signed23 = 1;
    EXPECT_EQ(KLX_BTSetExit(4790.5f), 0);  // cleared again by the run start
    ASSERT_EQ(Bar(bars[0], {10.0f}), 0);
    EXPECT_EQ(KLX_BTSetExit(4795.5f), 0);
    ASSERT_EQ(Bar(bars[1], {10.0f}), 0);  // kind 6 at the set price
    EXPECT_EQ(KLX_BTSetExit(0.0f), 0);    // 0: the close is used
    ASSERT_EQ(Bar(bars[2], {10.0f}), 0);
    EXPECT_EQ(KLX_BTSetExit(4799.25f), 0);
    const std::vector<float> rec = bars[3].Record();
    const float none[1] = {0};
    ASSERT_EQ(KLX_BTEvtTS("ES:U4", nullptr, "Len/Mult", 0, 1, none, rec.data()), 0);
    Unload();
    const auto ev = bttest::ParseEvents(ReadFileBytes(Stem() + ".vntr2"), 1);
    // bar 2 goes long 2 with a change of the signed value: kind 6 takes the place of kind 1
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, 6.0f);
    EXPECT_EQ(ev[0].volume, 1);
    EXPECT_EQ(ev[0].exit, 4795.5f);
    EXPECT_EQ(ev[1].kind, 0.0f);
    EXPECT_EQ(ev[1].exit, 4799.25f);
    EXPECT_EQ(ev[1].inputField, -1);
}

TEST_F(TSRun, RunKindThreeClosesTheRunOnItsLastBar) {
    auto bars = bttest::FourBars();
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f}, "ES:U4", "Demo Strat", 3), 0);
    const std::string stem = root + "/Demo Strat/ES~3AU4/P_A_005Min_20240102_103000";
    EXPECT_TRUE(std::filesystem::exists(stem + ".vntr1"));
    EXPECT_NE(ReadFileBytes(stem + ".vntr1").find("\r\n1,1,0\r\n"), std::string::npos);
    const auto ev = bttest::ParseEvents(ReadFileBytes(stem + ".vntr2"), 1);
    EXPECT_EQ(ev.size(), 4u);
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f}, "ES:U4", "Demo Strat", 3), 0);  // next call: new run
    EXPECT_TRUE(std::filesystem::exists(root + "/Demo Strat/ES~3AU4/P_A_005Min_20240102_103001.vntr1"));
}

TEST_F(TSRun, EmptyInputNamesWriteBarsButNoEvents) {
    auto bars = bttest::FourBars();
    for (const auto& b : bars) {
        const std::vector<float> rec = b.Record();
        const float inputs[1] = {10.0f};
        ASSERT_EQ(KLX_BTEvtTS("ES:U4", "Demo Strat", "", 0, 1, inputs, rec.data()), 0);
    }
    EXPECT_NE(ReadFileBytes(Stem() + ".vntr1").find(bttest::FourBarLines()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Stem() + ".vntr2"));
}

}  // namespace
