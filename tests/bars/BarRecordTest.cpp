// The 30-byte bar record, its texts, the bar-type numbers and names, and the names of bar files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BarTestSupport.h"
#include "bars/BarFileName.h"
#include "bars/BarMgrData.h"
#include "bars/BarType.h"
#include "bars/BarVariant.h"

namespace {

// Checks the layout in two steps: the fields against hand-written bytes, then those bytes through
// FromBytes and ToBytes again. Comparing bytes rather than floats matters for the close, because a
// NaN is unequal even to itself.
TEST(BarMgrData, RecordBytesAreLittleEndianAtTheFileOffsets) {
    CBarMgrData bar;
    // The year is stored as one byte counted from 1900, so 2019 becomes 119; month, day, hour,
    // minute and second follow as a byte each.
    bar.dt = DT(20190102, 93015);
    // Four different bytes, so a wrong byte order cannot pass: the low byte 04 comes first in the
    // record.
    bar.barNo = 0x01020304;
    bar.open = 1.5f;                // 0x3FC00000
    bar.high = -2.0f;               // 0xC0000000
    bar.low = 0.1f;                 // 0x3DCCCCCD
    uint32_t nanBits = 0x7FC00001;  // a NaN with a payload keeps its bits
    // Copying the bits avoids any float conversion, which could change the NaN's payload.
    std::memcpy(&bar.close, &nanBits, 4);
    bar.volume = 1e9f;  // 0x4E6E6B28
    // 6 bytes of date and time, 4 of bar number and five floats of 4 bytes make 30, with no
    // padding between them.
    const unsigned char expected[30] = {119,  1,    2,    9,    30,   15,   0x04, 0x03, 0x02, 0x01,
                                        0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0xCD, 0xCC,
                                        0xCC, 0x3D, 0x01, 0x00, 0xC0, 0x7F, 0x28, 0x6B, 0x6E, 0x4E};
    unsigned char bytes[30];
    bar.ToBytes(bytes);
    EXPECT_EQ(0, std::memcmp(expected, bytes, 30));

    CBarMgrData back;
    back.FromBytes(bytes);
    unsigned char again[30];
    back.ToBytes(again);
    EXPECT_EQ(0, std::memcmp(expected, again, 30));
    EXPECT_EQ(0x01020304, +back.barNo);  // a copy: members of the packed record are unaligned
    EXPECT_EQ(0, CompareBarTime(bar.dt, back.dt));
}

// An empty date-time has to give six zero bytes as well, so an all-zero record stands for "no bar"
// from the constructor and from Reset alike.
TEST(BarMgrData, NewAndResetRecordsAreEmpty) {
    CBarMgrData bar;
    unsigned char zero[30] = {};
    unsigned char bytes[30];
    bar.ToBytes(bytes);
    EXPECT_EQ(0, std::memcmp(zero, bytes, 30));
    // Fields from the start, middle and later part of the record are filled, so Reset has
    // something to clear.
    bar.dt = DT(20240305, 140709);
    bar.barNo = 7;
    bar.close = 3;
    bar.Reset();
    bar.ToBytes(bytes);
    EXPECT_EQ(0, std::memcmp(zero, bytes, 30));
}

TEST(BarMgrData, TextOfEveryMode) {
    CBarMgrData bar;
    // Month, day, minute and second have one digit, which shows the zero padding in the texts.
    bar.dt = DT(20240305, 140709);
    bar.barNo = 7;
    // Five decimals make the rounding visible: 1.23 with two decimals, 1.2346 with four.
    bar.open = 1.23456f;
    bar.high = 2.5f;
    bar.low = 1;
    bar.close = 2;
    // The volume is rounded to a whole number, 1235, whatever number of decimals is asked for the
    // prices.
    bar.volume = 1234.6f;
    // Mode 2 alone shows seconds here. Modes 4 and 5 leave out the bar number, 4 and 6 the volume,
    // and modes 0 and 1 share one text.
    const struct {
        int mode;
        const char* text;
    } cases[] = {
        {2, "Bar#7, Date=03/05/2024 14:07:09, Open=1.23, High=2.50, Low=1.00, Close=2.00, Vol=1235"},
        {3, "Bar#7[03/05/2024 14:07]: O=1.23, H=2.50, L=1.00, C=2.00, Vol=1235"},
        {4, "Bar[03/05/2024 14:07]: O=1.23, H=2.50, L=1.00, C=2.00"},
        {5, "Bar[03/05/2024 14:07]: O=1.23, H=2.50, L=1.00, C=2.00, Vol=1235"},
        {6, "Bar#7[03/05/2024 14:07]: O=1.23, H=2.50, L=1.00, C=2.00"},
        {1, "[7] 03/05/2024 14:07: Open=1.23, High=2.50, Low=1.00, Close=2.00, Vol=1235"},
        {0, "[7] 03/05/2024 14:07: Open=1.23, High=2.50, Low=1.00, Close=2.00, Vol=1235"},
    };
    for (const auto& c : cases) {
        CTxt out;
        // GetTxt returns the length of the text it wrote.
        EXPECT_EQ(static_cast<int>(std::strlen(c.text)), bar.GetTxt(out, c.mode, 2)) << c.mode;
        EXPECT_STREQ(c.text, out) << c.mode;
    }
    CTxt four;
    bar.GetTxt(four, 2, 4);
    EXPECT_STREQ(
        "Bar#7, Date=03/05/2024 14:07:09, Open=1.2346, High=2.5000, Low=1.0000, Close=2.0000, Vol=1235",
        four);

    // The 32-bit backtest library knows modes 2 and 3 only.
    SetBarVariant(kBarVariantLibrary32);
    // Mode 4 is unknown to this variant and falls back to the text of modes 0 and 1.
    CTxt out;
    bar.GetTxt(out, 4, 2);
    EXPECT_STREQ("[7] 03/05/2024 14:07: Open=1.23, High=2.50, Low=1.00, Close=2.00, Vol=1235", out);
    bar.GetTxt(out, 3, 2);
    EXPECT_STREQ("Bar#7[03/05/2024 14:07]: O=1.23, H=2.50, L=1.00, C=2.00, Vol=1235", out);
    // The variant is set for no particular object, so it must be put back before other tests run.
    // The checks above are EXPECTs, which carry on after a failure and still reach this line.
    SetBarVariant(kBarVariantProgram);
}

// "Mom" is tested ahead of the single letter M: "Momentum" gives 11, while "Min" gives 4 like
// "Monthly". Case does not matter, and a leading digit makes the word unknown (99).
TEST(BarType, ParseBarTypeTakesTheFirstLetterOrMom) {
    const struct {
        const char* word;
        int type;
    } cases[] = {
        {nullptr, 99},    {"", 99},     {"Tick", 0},       {"t5", 0},      {"Intra0005", 1}, {"intraday", 1},
        {"Daily", 2},     {"day", 2},   {"Weekly", 3},     {"Monthly", 4}, {"Min", 4},       {"Momentum", 11},
        {"MOMENTUM", 11}, {"mom5", 11}, {"O", 11},         {"PF", 5},      {"Kase", 9},      {"LinBrk", 10},
        {"Range", 12},    {"X", 99},    {"5 Minutes", 99},
    };
    for (const auto& c : cases) EXPECT_EQ(c.type, ParseBarType(c.word)) << (c.word ? c.word : "null");
}

// The result is the length of the name, or -1 for an unknown type, which still gets a text. Four
// digits are a minimum width: 5 becomes 0005, but 12345 stays whole. Daily, weekly and monthly
// names carry no interval.
TEST(BarType, NamesOfEveryType) {
    const struct {
        int type, interval, mode;
        const char* name;
        int result;
    } cases[] = {
        {0, 100, 1, "Tick0100", 8},
        {0, 100, 2, "100 Ticks", 9},
        {1, 5, 1, "Intra0005", 9},
        {1, 5, 2, "5 Minutes", 9},
        {2, 1, 1, "Daily", 5},
        {2, 1, 2, "Daily", 5},
        {3, 0, 1, "Weekly", 6},
        {4, 0, 1, "Monthly", 7},
        {5, 10, 1, "PF0010", 6},
        {9, 3, 1, "KASE0003", 8},
        {10, 3, 1, "LinBrk0003", 10},
        {11, 7, 1, "Mom0007", 7},
        {12, 4, 1, "Range0004", 9},
        {1, 12345, 1, "Intra12345", 10},
        {6, 0, 1, "Invalid BarType 6 (Int 0)", -1},
        {99, 5, 1, "Invalid BarType 99 (Int 5)", -1},
    };
    for (const auto& c : cases) {
        // The old text shows that the name replaces what the buffer held, also when the call
        // answers -1.
        CTxt out = "old";
        EXPECT_EQ(c.result, GetBarTypeName(c.type, c.interval, out, c.mode)) << c.name;
        EXPECT_STREQ(c.name, out);
    }
}

// One manager goes through all the calls, so their order matters: an interval that a call does not
// set is the one left by an earlier call.
TEST(BarType, SetBarTypeSetsTheIntervalOfTickMinuteAndMomentumBars) {
    CBarMgr mgr;
    mgr.SetInterval(7);
    EXPECT_EQ(0, mgr.SetBarType("Intra0005"));
    EXPECT_EQ(1, mgr.GetBarType());
    EXPECT_EQ(5, mgr.GetInterval());
    EXPECT_EQ(0, mgr.SetBarType("Daily"));
    EXPECT_EQ(2, mgr.GetBarType());
    EXPECT_EQ(5, mgr.GetInterval());  // kept
    EXPECT_EQ(0, mgr.SetBarType("Momentum"));
    EXPECT_EQ(11, mgr.GetBarType());
    // "Momentum" has no digits, so the interval becomes 0 instead of staying 5.
    EXPECT_EQ(0, mgr.GetInterval());
    EXPECT_EQ(0, mgr.SetBarType("PF0010"));
    EXPECT_EQ(5, mgr.GetBarType());
    // This 0 is left from the Momentum call; the 10 in the name is ignored.
    EXPECT_EQ(0, mgr.GetInterval());  // only ticks, minutes and momentum read it

    // Created before the failing call so that it catches the line logged there.
    LogRecorder log;
    EXPECT_EQ(-1, mgr.SetBarType("Xyz"));
    // A failed call still changes the manager: its earlier type is lost.
    EXPECT_EQ(99, mgr.GetBarType());
    EXPECT_TRUE(log.Contains("BarMgr|1|LoadDataList: Unknown BarType 'Xyz'"));
}

// Date and time stamps at the end are dropped before the type word is read. A whole type name may
// follow a symbol with '_' in it (BRK_B_Daily), but a short word may not (BRK_B_Day). The symbol
// keeps its case, and may be empty.
TEST(BarFileName, PatternOfSymbolBarTypeAndStamps) {
    const struct {
        const char* name;
        int follows;
        const char* symbol;
        int type, interval;
    } cases[] = {
        {"ES_Daily", 1, "ES", 2, 0},
        {"ES_Intra0005", 1, "ES", 1, 5},
        {"es_intra0005", 1, "es", 1, 5},
        {"ES_Daily_20190102", 1, "ES", 2, 0},
        {"ES_Intra0005_20240305_140709", 1, "ES", 1, 5},
        {"BRK_B_Daily", 1, "BRK_B", 2, 0},
        {"BRK_B_Daily_20190102", 1, "BRK_B", 2, 0},
        {"ES_PF0010", 1, "ES", 5, 10},
        {"7203_Daily", 1, "7203", 2, 0},
        {"Daily", 1, "", 2, 0},
        {"ES 5 Min", 0, "", 99, 0},
        {"ES_5_Min", 0, "", 99, 0},
        {"AAPL", 0, "", 99, 0},
        {"BRK_B", 0, "", 99, 0},
        // The short type words of text bar files' names.
        {"ES_D", 1, "ES", 2, 0},
        {"ES_Day", 1, "ES", 2, 0},
        {"es_day", 1, "es", 2, 0},
        {"ES_I5", 1, "ES", 1, 5},
        {"ES_Int15", 1, "ES", 1, 15},
        {"ES_Intra", 1, "ES", 1, 0},
        {"ES_Week", 1, "ES", 3, 0},
        {"ES_Mon", 1, "ES", 4, 0},
        {"ES_Mom3", 1, "ES", 11, 3},
        {"ES_T100", 1, "ES", 0, 100},
        {"ES_Day_20190102", 1, "ES", 2, 0},
        // Words that only share a first letter with a name are part of the symbol.
        {"SPY_Test", 0, "", 99, 0},
        {"EUR_USD", 0, "", 99, 0},
        {"ES_Day5", 0, "", 99, 0},
        {"ES_I5x", 0, "", 99, 0},
        {"BRK_B_Day", 0, "", 99, 0},
        {"ES_Dailyx", 0, "", 99, 0},
        {"ES_20190102", 0, "", 99, 0},
        {"", 0, "", 99, 0},
    };
    for (const auto& c : cases) {
        // New parts for every name, so no value of the name before can pass for a result. Names
        // that do not follow the pattern must give an empty symbol, type 99 and interval 0.
        BarFileNameParts parts;
        EXPECT_EQ(c.follows, ParseBarFileName(c.name, parts)) << c.name;
        EXPECT_STREQ(c.symbol, parts.symbol) << c.name;
        EXPECT_EQ(c.type, parts.type) << c.name;
        EXPECT_EQ(c.interval, parts.interval) << c.name;
    }
}

// Symbols stay as the data gives them; folder and file names take a mask of the ones they cannot hold.
TEST(BarFileName, SymbolsThatCannotBeFolderNamesAreMasked) {
    // A masked character becomes '~' and its two hexadecimal digits: '/' is 2F, so EUR/USD gives
    // EUR~2FUSD. Dots are masked when they are the whole name, not in "../x", where masking the
    // slash is enough. CON is a device name on Windows, and masking its first letter avoids it.
    const struct {
        const char* symbol;
        const char* name;
    } cases[] = {{"ES", "ES"},      {"BRK.B", "BRK.B"},     {"^GSPC", "^GSPC"},
                 {"@ES#", "@ES#"},  {"EUR USD", "EUR USD"}, {"7203", "7203"},
                 {"..", "~2E~2E"},  {".", "~2E"},           {"EUR/USD", "EUR~2FUSD"},
                 {"a\\b", "a~5Cb"}, {"ES:CME", "ES~3ACME"}, {"../x", "..~2Fx"},
                 {"CON", "~43ON"},  {"ES*", "ES~2A"}};
    for (const auto& c : cases) {
        CTxt name, why;
        EXPECT_EQ(0, GetBarSymbolName(c.symbol, name, why)) << c.symbol;
        EXPECT_STREQ(c.name, name) << c.symbol;
    }
    CTxt name, why;
    // An empty symbol has no character to mask and so no usable name; the call fails and gives the
    // reason in its last argument.
    EXPECT_EQ(-1, GetBarSymbolName("", name, why));
    EXPECT_TRUE(why.IsFilled());
}

}  // namespace
