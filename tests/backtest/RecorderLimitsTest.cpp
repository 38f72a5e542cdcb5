// The recorders at their limits: run files that cannot be made, and values at the ends of the
// int range that the platform may hand over.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backtest/BtRecorderCommon.h"
#include "backtest/BtRecorderPerm.h"
#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "Core/FileBytes.h"

namespace {


enum class Recorder { MultiCharts, TradeStation95, TradeStation };

int Record(Recorder which, const char* symbol, const bttest::TestBar& bar, const std::vector<float>& inputs) {
    const std::vector<float> rec = bar.Record(0);
    const int n = static_cast<int>(inputs.size());
    switch (which) {
        case Recorder::MultiCharts:
            return KLX_BTEvtMC(symbol, "S", "Len", 0, n, inputs.data(), rec.data());
        case Recorder::TradeStation95:
            return BtRecordPerm(BtPermRecorder::TradeStation95, symbol, "S", "Len", 0, n, inputs.data(),
                                rec.data());
        case Recorder::TradeStation:
            return KLX_BTEvtTS(symbol, "S", "Len", 0, n, inputs.data(), rec.data());
    }
    return 0;
}

std::vector<std::string> RunFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".vntr1" || ext == ".vntr2") out.push_back(it->path().generic_string());
    }
    return out;
}

class RecorderLimits : public bttest::LibraryTest {};

}  // namespace

// A symbol whose folder cannot be made (a file stands in its place) or that no folder name can hold
// (longer than 255 characters): every bar of the pass gets the error result, nothing is recorded,
// and the walk-forward manager is not started on files that do not exist. The next pass of a good
// symbol runs.
TEST_F(RecorderLimits, RunFilesThatCannotBeMadeRecordNothingAndStartNoManager) {
    std::filesystem::create_directories(root + "/S");
    std::ofstream(root + "/S/BLOCKED") << "a file where the symbol's folder belongs";
    const std::string longName(256, 'X');
    for (Recorder which : {Recorder::MultiCharts, Recorder::TradeStation95, Recorder::TradeStation}) {
        SCOPED_TRACE(static_cast<int>(which));
        for (const auto& bar : bttest::FourBars()) {
            EXPECT_EQ(Record(which, "BLOCKED", bar, {10.0f}), BT_ERR_RUN_FILES);
            EXPECT_EQ(Record(which, longName.c_str(), bar, {10.0f}), BT_ERR_ARGUMENT);
        }
        EXPECT_TRUE(RunFiles(root).empty());
        EXPECT_TRUE(bttest::Launched().empty());
    }
    EXPECT_TRUE(LogHas("cannot be made"));
    EXPECT_TRUE(LogHas("longer than a folder name (255)"));
    for (Recorder which : {Recorder::MultiCharts, Recorder::TradeStation95, Recorder::TradeStation}) {
        for (const auto& bar : bttest::FourBars()) EXPECT_EQ(Record(which, "ES", bar, {10.0f}), 0);
    }
    EXPECT_EQ(bttest::Launched().size(), 3u);
}

// Dates, times and bar numbers at the ends of the int range: no overflow (the sanitizers watch), the
// bar gets an empty date-time, and the input field keeps the low 32 bits of inputs + 100 x bar.
TEST_F(RecorderLimits, ExtremeDatesTimesAndBarNumbers) {
    EXPECT_EQ(BtInputField(2, 3), 302);
    EXPECT_EQ(BtInputField(2, INT_MAX), static_cast<int32_t>(2u + 100u * 2147483647u));
    EXPECT_EQ(BtInputField(99, INT_MIN), static_cast<int32_t>(99u + 100u * 2147483648u));
    EXPECT_EQ(BtPlatformDate(INT_MAX), 2147483647LL + 19000000);
    EXPECT_EQ(BtPlatformTime(INT_MIN), -214748364800LL);
    const float extremes[] = {3e9f, -3e9f, 2147483520.0f, -2147483648.0f};
    for (Recorder which : {Recorder::MultiCharts, Recorder::TradeStation95, Recorder::TradeStation}) {
        for (float extreme : extremes) {
            SCOPED_TRACE(extreme);
            auto bars = bttest::FourBars();
            for (auto& bar : bars) {
                bar.barNumber = BtToInt(extreme);
                bar.date = BtToInt(extreme);
                bar.time = BtToInt(extreme);
            }
            for (const auto& bar : bars) EXPECT_EQ(Record(which, "ES", bar, {10.0f}), 0);
        }
    }
    // The MultiCharts event file of the first pass: entry and exit with the wrapped field.
    const std::string events = ReadFileBytes(root + "/S/ES/005Min/000001/MC000001.vntr2");
    const auto ev = bttest::ParseEvents(events, 1);
    ASSERT_EQ(ev.size(), 2u);
    for (const auto& e : ev) {
        EXPECT_EQ(e.date, 0);
        EXPECT_EQ(e.inputField, BtInputField(1, INT_MAX));
    }
}
