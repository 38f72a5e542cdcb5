/*
 * Pins the recorder's helper functions to literal expected values: the binary event record, the
 * header and bar lines of a definition file, folder names, and the number conversions. The tests
 * call the helpers directly; those that check files write through a CRamFile, close it and then
 * compare the bytes found at its path. The number of decimals in bar lines is state the helpers
 * keep between calls, so the test that changes it resets it before and after. The expected texts
 * and bytes are the file format itself, so changing one means changing what readers of these files
 * must accept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/RamFile.h"
#include "Core/TempFolder.h"
#include "Core/Txt.h"
#include "backtest/BtPaths.h"
#include "backtest/BtRecorderCommon.h"
#include "backtest/BtRunFiles.h"
#include "support/BtTestEnv.h"
#include "Core/FileBytes.h"

namespace {

// Two uppercase digits per byte in memory order, so the float 100.5 (0x42C90000) shows as 0000C942
// on a little-endian machine.
std::string Hex(const unsigned char* p, int n) {
    std::string s;
    char b[4];
    for (int i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%02X", p[i]);
        s += b;
    }
    return s;
}

// The length is 2 bytes of marker, 6 of date and time, 11 fields of 4 bytes and 4 bytes per input:
// 2 + 6 + 44 + 8 = 60 for two inputs.
TEST(RunFiles, EventRecordLayoutByteForByte) {
    CBTEventRec r;
    // Stored one byte per part, with the year counted from 1900: 2024 becomes 124, which is 7C.
    r.dt.SetDT(20240102, 93100);
    r.volume = 2;
    r.entryPrice = 100.5f;
    r.profit = 1.0f;
    r.kind = 1.0f;
    // Four different bytes, so a wrong byte order cannot go unnoticed: it must come out as
    // 78563412.
    r.checkWord = 0x12345678;
    r.high = 101.25f;
    r.low = 99.75f;
    // The caller combines the bar number and the input count before encoding: 3 x 100 + 2 = 302,
    // or 0x012E.
    r.barField = 302;
    const float inputs[] = {10.0f, 0.5f};
    unsigned char bytes[60] = {};
    ASSERT_EQ(BtEncodeEvent(r, 2, inputs, bytes), 60);
    EXPECT_EQ(Hex(bytes, 60),
              "FFFE"          // marker 0xFEFF
              "7C0102091F00"  // 2024-01-02 09:31:00
              "02000000"      // volume
              "0000C942"      // entry 100.5
              "00000000"      // exit
              "0000803F"      // entry 6
              "0000803F"      // kind 1
              "00000000"      // 0
              "78563412"      // check word
              "00000000"      // entry 7
              "0080CA42"      // high 101.25
              "0080C742"      // low 99.75
              "2E010000"      // 2 inputs + 100 x bar 3
              "00002041"      // 10.0
              "0000003F");    // 0.5
}

// Fixes the order of the lines and the decimals of each number: two for value7 and the point
// value, five for the minimum move. The version line has no field in the header; the writer adds
// it.
TEST(RunFiles, DefinitionHeaderLines) {
    TempFolder temp;
    const std::string path = temp.File("x.vntr1");
    CRamFile f;
    CTxt msg;
    ASSERT_EQ(f.OpenRF(path.c_str(), msg, 0, 0), 0);
    CBTDefHeader h;
    // The starred name is written as it stands and counts among the three inputs.
    h.inputNames = "Len/Mult/*Ctx";
    h.nInputs = 3;
    h.symbol = "ES~3AU4";
    h.strategy = "My_Strat";
    h.createDate = 20240102;
    h.createTime = 103000;
    h.platformNumber = 7;
    h.value7 = 2.5f;
    h.minMove = 0.25f;
    h.pointValue = 50.0f;
    h.barType = 1;
    h.interval = 5;
    h.runName = "005Min";
    h.path = "C:/VNTRMgr/My_Strat/ES~3AU4/005Min/005Min_20240102_103000.vntr1";
    h.flags = "0,,2";
    BtWriteDefHeader(f, h);
    f.Close('R');
    EXPECT_EQ(
        ReadFileBytes(path),
        "Len/Mult/*Ctx\r\n3\r\nES~3AU4\r\nMy_Strat\r\n20240102,103000\r\n7\r\n2.50\r\n0.25000\r\n50.00\r\n"
        "Version=3.1a\r\n1\r\n5\r\n005Min\r\nC:/VNTRMgr/My_Strat/ES~3AU4/005Min/"
        "005Min_20240102_103000.vntr1\r\n"
        "0,,2\r\n\r\nBARDATA\r\n");
}

// Writes one bar line before and one after the decimals change, so a single file shows both
// formats. Prices stay 11 characters wide, whether with four decimals or with five.
TEST(RunFiles, BarLinesAndTheForexRule) {
    TempFolder temp;
    const std::string path = temp.File("bars.txt");
    CRamFile f;
    CTxt msg;
    ASSERT_EQ(f.OpenRF(path.c_str(), msg, 0, 0), 0);
    // Another test in the same process may have left five decimals behind; the first line below
    // needs four.
    BtResetBarDecimals();
    float rec[BT_RECORD_SIZE] = {};
    rec[BT_OPEN] = 100.5f;
    rec[BT_HIGH] = 101.25f;
    rec[BT_LOW] = 99.75f;
    rec[BT_CLOSE] = 100.0f;
    rec[BT_VOLUME] = 1234.0f;
    rec[BT_BAR_NUMBER] = 3.0f;
    CKLXDateTime bar;
    bar.SetDT(20240102, 93100);
    BtWriteBarLine(f, bar, rec);

    float point = 1.0f;
    // A minimum move of 0.0002 leaves everything alone, while 0.0001 answers 1, raises the point
    // value from 1 to 10000 and switches bar lines to five decimals.
    EXPECT_EQ(BtApplyForexRule(point, 0.0002f), 0);
    EXPECT_EQ(point, 1.0f);
    EXPECT_EQ(BtBarDecimals(), 4);
    EXPECT_EQ(BtApplyForexRule(point, 0.0001f), 1);
    EXPECT_EQ(BtBarDecimals(), 5);
    char text[32];
    // Compared as text with two decimals, so a float a rounding step away from 10000 still passes.
    snprintf(text, sizeof text, "%.2f", point);
    EXPECT_STREQ(text, "10000.00");
    rec[BT_OPEN] = 1.08765f;
    rec[BT_HIGH] = rec[BT_LOW] = rec[BT_CLOSE] = 1.1f;
    BtWriteBarLine(f, bar, rec);
    f.Close('R');
    BtResetBarDecimals();
    EXPECT_EQ(ReadFileBytes(path),
              "20240102,093100,   100.5000,   101.2500,    99.7500,   100.0000,     1234,     3\r\n"
              "20240102,093100,    1.08765,    1.10000,    1.10000,    1.10000,     1234,     3\r\n");
}

// Ticks are padded to four digits and minutes to three. A type without a name shows both of its
// numbers, so type 7 with interval 2 gives Type7+2.
TEST(RunFiles, BarTypeTexts) {
    struct Case {
        int type, interval;
        const char* text;
    } cases[] = {{0, 100, "0100Ticks"}, {1, 5, "005Min"},      {2, 1, "Daily"},  {3, 1, "Weekly"},
                 {4, 1, "Monthly"},     {9, 15, "KASE015Min"}, {7, 2, "Type7+2"}};
    for (const Case& c : cases) {
        CTxt out;
        BtBarTypeText(c.type, c.interval, out);
        EXPECT_STREQ(out, c.text);
    }
}

// A masked character becomes ~ and its two-digit hex code: the colon is 3A, so ES:U4 turns into
// ES~3AU4. Windows reserves device names, even with an extension, so their first letter is masked,
// while CONX is no device and stays. Trailing dots and spaces are masked because Windows drops
// them; inner ones stay.
TEST(RunFiles, SymbolsAndStrategiesAsFolderNames) {
    struct Case {
        const char* symbol;
        const char* folder;  // null: refused
    } cases[] = {{"ES:U4", "ES~3AU4"},   {"EUR/USD", "EUR~2FUSD"}, {"a\\b", "a~5Cb"},
                 {"A\"B C", "A~22B C"},  {"..", "~2E~2E"},         {"x<y>|z?*", "x~3Cy~3E~7Cz~3F~2A"},
                 {"", nullptr},          {nullptr, nullptr},       {"$SPX.X", "$SPX.X"},
                 {"CON", "~43ON"},       {"nul", "~6Eul"},         {"COM1", "~43OM1"},
                 {"LPT3.X", "~4CPT3.X"}, {"C/ON", "C~2FON"},       {"CONX", "CONX"},
                 {"AUX", "~41UX"},       {"CONIN$", "~43ONIN$"},   {"ES ", "ES~20"}};
    for (const Case& c : cases) {
        CTxt out;
        const int result = BtCleanSymbol(c.symbol, out);
        if (c.folder) {
            EXPECT_EQ(result, 0) << c.symbol;
            EXPECT_STREQ(out, c.folder) << c.symbol;
        } else {
            EXPECT_LT(result, 0) << (c.symbol ? c.symbol : "(null)");
        }
    }
    // Strategies go through the same masking: ordinary names stay, device names and the characters
    // no folder takes are masked one to one.
    const char* strategies[][2] = {{"MyStrat_v2", "MyStrat_v2"},
                                   {"My Strat.v2\"..", "My Strat.v2~22~2E~2E"},
                                   {"CON", "~43ON"},
                                   {"nul", "~6Eul"},
                                   {"COM1", "~43OM1"},
                                   {"AUX", "~41UX"},
                                   {"CONIN$", "~43ONIN$"},
                                   {"S ", "S~20"}};
    for (const auto& s : strategies) {
        CTxt strategy;
        BtStrategyFolder(s[0], strategy);
        EXPECT_STREQ(strategy, s[1]) << s[0];
    }
}

// The count runs from the first name that starts with a star to the end of the list, ignoring
// spaces around names: " A / *B /C" gives 2 although C has no star. A star at the end of a name
// does not count.
TEST(RunFiles, ContextInputs) {
    struct Case {
        const char* names;
        int context;
    } cases[] = {{"", 0}, {"A/B/C", 0}, {"A/B/*C", 1}, {" A / *B /C", 2}, {"*A/B", 2}, {"A/B*/C", 0}};
    for (const Case& c : cases) EXPECT_EQ(BtContextInputCount(c.names), c.context) << c.names;
}

// The first argument is multiplied in unsigned 32-bit arithmetic, which wraps, then XORed with the
// second. A first argument of 0 therefore returns the second unchanged.
TEST(RunFiles, CheckWordRuleIsFixed) {
    EXPECT_EQ(BtCheckWord(0, 93100), 93100);
    EXPECT_EQ(BtCheckWord(1, 0), static_cast<int32_t>(2654435761u));
    EXPECT_EQ(BtCheckWord(3, 100), static_cast<int32_t>((3u * 2654435761u) ^ 100u));
}

// Fractions are cut toward zero, NaN gives 0 and values out of range stop at the int limits. A
// plain cast would be undefined behaviour for the last three.
TEST(RunFiles, FloatsOfTheRecordAsIntegers) {
    EXPECT_EQ(BtToInt(2.9f), 2);
    EXPECT_EQ(BtToInt(-2.9f), -2);
    EXPECT_EQ(BtToInt(std::nanf("")), 0);
    EXPECT_EQ(BtToInt(1e20f), INT_MAX);
    EXPECT_EQ(BtToInt(-1e20f), INT_MIN);
}

}  // namespace
