#pragma once
// Reading back the bar files that the bar exports save, to compare them with what was exported.
#include <gtest/gtest.h>

#include <string>

#include "Core/Txt.h"
#include "bars/BarMgr.h"

namespace bttest {

// One exported bar as the exports take it: prices in hundredths of a point, and the volume.
struct ExportedPrices {
    int open, high, low, close, volume;
};

// Loads a saved bar file; fails with the loader's message unless it holds count bars.
inline ::testing::AssertionResult LoadSavedBars(CBarMgr& reader, const std::string& path, int count) {
    CTxt msg;
    const int loaded = reader.LoadFile(path.c_str(), msg, 0);
    if (loaded == count) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << ": " << loaded << " bars, not " << count << " ("
                                         << static_cast<const char*>(msg) << ")";
}

// A saved bar holds the exported prices, divided by 100 in float as the export stores them.
inline void ExpectSavedPrices(const CBarMgrData& bar, const ExportedPrices& p) {
    const float open = bar.open, high = bar.high, low = bar.low, close = bar.close, volume = bar.volume;
    EXPECT_EQ(open, static_cast<float>(p.open) / 100.0f);
    EXPECT_EQ(high, static_cast<float>(p.high) / 100.0f);
    EXPECT_EQ(low, static_cast<float>(p.low) / 100.0f);
    EXPECT_EQ(close, static_cast<float>(p.close) / 100.0f);
    EXPECT_EQ(volume, static_cast<float>(p.volume));
}

}  // namespace bttest
