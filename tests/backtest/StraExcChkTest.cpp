// The strategy exception manager's bar store: one file per symbol and bar type, 26-byte records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backtest/KLX_BT.h"
#include "backtest/WFOBarStore.h"
#include "support/BtTestEnv.h"
#include "support/FakePlatform.h"

namespace {

class StraExcChk : public bttest::LibraryTest {
protected:
    // An automation date: 2 January 2024 is day 45293; the fraction is the time of day.
    void Bar(double day, double seconds, double close) {
        strat.dateTime = day + seconds / 86400.0;
        strat.open = close - 1;
        strat.high = close + 1;
        strat.low = close - 2;
        strat.close = close;
        strat.volume = 100;
    }
    std::string File(const char* symbol, const char* type) {
        return root + "/_DATA_/" + symbol + "/" + type + ".bmd";
    }
    fake::Strategy strat;
};

TEST_F(StraExcChk, StoresOneRecordPerMinute) {
    Bar(45293, 9 * 3600 + 30 * 60 + 10, 100);
    EXPECT_EQ(KLX_StraExcChk(&strat, 101, 1, 5, 0, "ES"), 0);  // loads a missing file, adds the bar
    Bar(45293, 9 * 3600 + 30 * 60 + 50, 101);                  // the same minute: replaces
    EXPECT_EQ(KLX_StraExcChk(&strat, 102, 1, 5, 0, "ES"), 0);
    Bar(45293, 9 * 3600 + 35 * 60, 102);
    EXPECT_EQ(KLX_StraExcChk(&strat, 103, 1, 5, 0, "ES"), 0);  // adds and saves
    const std::string bytes = ReadFileBytes(File("ES", "Intra0005"));
    ASSERT_EQ(bytes.size(), 2u * 26);
    CWFOBarData first, second;
    first.FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
    second.FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()) + 26);
    EXPECT_EQ(first.dt.GetDT(), 20240102093000);
    EXPECT_EQ(first.close, 101.0f);
    EXPECT_EQ(first.volume, 100.0f);
    EXPECT_EQ(second.dt.GetDT(), 20240102093500);
    EXPECT_TRUE(LogHas("Saved  ret=2 Sym=ES, Bar=1/5 ("));
    EXPECT_EQ(strat.Outstanding(), 0);
}

TEST_F(StraExcChk, NullSymbolAndOtherCommands) {
    EXPECT_EQ(KLX_StraExcChk(&strat, 101, 1, 5, 0, nullptr), -2);
    EXPECT_EQ(KLX_StraExcChk(&strat, 999, 1, 5, 0, "ES"), 0);
    EXPECT_FALSE(std::filesystem::exists(root + "/_DATA_/ES"));
}

TEST_F(StraExcChk, MidnightRoundsIntoTheNextDay) {
    Bar(45293, 86399.7, 100);  // 23:59:59.7 rounds to 24:00:00: midnight of 3 January
    KLX_StraExcChk(&strat, 101, 2, 1, 0, "ES");
    KLX_StraExcChk(&strat, 103, 2, 1, 0, "ES");
    CWFOBarStore store;
    CTxt msg;
    ASSERT_EQ(store.Load("ES", 2, 1, 0, msg), 1);
    EXPECT_EQ(store.GetBar(0)->dt.GetDT(), 20240103000000);
}

TEST_F(StraExcChk, StoreFiles) {
    CWFOBarStore store;
    CTxt msg;
    // A whole record and a torn one: the torn part is ignored.
    std::filesystem::create_directories(root + "/_DATA_/NQ");
    std::string bytes(26 + 10, '\0');
    CWFOBarData bar;
    bar.dt.SetDT(20240102, 93000);
    bar.close = 5;
    bar.ToBytes(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(File("NQ", "Daily"), std::ios::binary) << bytes;
    EXPECT_EQ(store.Load("NQ", 2, 1, 0, msg), 1);
    // Bar type 5 has no name: the file is only the extension.
    EXPECT_EQ(store.Load("NQ", 5, 1, 0, msg), 0);
    EXPECT_EQ(store.GetPath(), root + "/_DATA_/NQ/.bmd");
    EXPECT_NE(std::string(msg).find("Cannot open "), std::string::npos);
    EXPECT_EQ(store.FindBar(bar.dt), -2);
    // Out of order and repeated bars: kept sorted, one per date-time.
    CKLXDateTime a, b, c;
    a.SetDT(20240102, 100000);
    b.SetDT(20240102, 90000);
    c.SetDT(20240102, 95000);
    EXPECT_EQ(store.AddBar(a, 1, 1, 1, 1, 1), 1);
    EXPECT_EQ(store.AddBar(b, 2, 2, 2, 2, 2), 2);
    EXPECT_EQ(store.AddBar(c, 3, 3, 3, 3, 3), 3);
    EXPECT_EQ(store.AddBar(b, 4, 4, 4, 4, 4), 3);
    EXPECT_EQ(store.FindBar(b), 0);
    EXPECT_EQ(store.FindBar(c), 1);
    EXPECT_EQ(store.FindBar(a), 2);
    EXPECT_EQ(store.GetBar(0)->close, 4.0f);
    CKLXDateTime missing;
    missing.SetDT(20240102, 91000);
    EXPECT_EQ(store.FindBar(missing), -4);
    EXPECT_EQ(store.Save(msg), 3);
    EXPECT_EQ(ReadFileBytes(root + "/_DATA_/NQ/.bmd").size(), 3u * 26);
}

TEST_F(StraExcChk, RecordRoundTrip) {
    CWFOBarData bar;
    bar.dt.SetDT(20240102, 93000);
    bar.open = 1.5f;
    bar.high = 2.25f;
    bar.low = -3.0f;
    bar.close = 4e9f;
    bar.volume = 123456.0f;
    unsigned char bytes[CWFOBarData::kRecordSize];
    bar.ToBytes(bytes);
    EXPECT_EQ(bytes[0], 124);  // years since 1900
    EXPECT_EQ(bytes[6], 0x00);  // 1.5f little-endian: 00 00 C0 3F
    EXPECT_EQ(bytes[9], 0x3F);
    CWFOBarData back;
    back.FromBytes(bytes);
    EXPECT_EQ(back.dt.GetDT(), bar.dt.GetDT());
    EXPECT_EQ(back.open, bar.open);
    EXPECT_EQ(back.high, bar.high);
    EXPECT_EQ(back.low, bar.low);
    EXPECT_EQ(back.close, bar.close);
    EXPECT_EQ(back.volume, bar.volume);
}

}  // namespace
