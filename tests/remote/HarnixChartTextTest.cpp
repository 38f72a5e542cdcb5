// Interval names, bar-type names, date ranges, the symbol cache path and the download log.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixChartText.h"
#include "Core/ClockAt.h"
#include "Core/Ini.h"
#include "Core/TempFolder.h"
#include <gtest/gtest.h>
#include <fstream>

namespace {
struct IntervalCase {
    const char* name;
    int barType;
    const char* value;
};

// The ~ rows ask for a number of bars a day: with 10000 a day, ~4 gives 10000 / 4 = 2500, and
// ~5000 gives 2, raised to 10. Names may be shortened to a letter in rows such as I, T and V, but
// Kx is neither KASE nor Kagi and is refused. Plain numbers are rounded, 7.6 to 8.
const IntervalCase kIntervals[] = {
    {"Intra/15", kBarIntraday, "15"},
    {"intra/15", kBarIntraday, "15"},
    {"I/0", kBarIntraday, "15"},  // not above 0: a quarter of an hour
    {"I/-3", kBarIntraday, "15"},
    {"Intra/5000", kBarIntraday, "5000"},
    {"I/7.6", kBarIntraday, "8"},
    {"(D", kBarDaily, "Daily"},  // a leading '(' is skipped
    {"Daily/1", kBarDaily, "Daily"},
    {"W", kBarWeekly, "Weekly"},
    {"Monthly", kBarMonthly, "Monthly"},
    {"Tick/250", kBarTick, "250"},
    {"T/0", kBarTick, "100"},
    {"T/~0", kBarTick, "250"},   // 10000 a day, 40 bars
    {"T/~4", kBarTick, "2500"},
    {"T/~5000", kBarTick, "10"},  // at least 10
    {"Vol/500", kBarVolume, "500"},
    {"V/-1", kBarVolume, "1000"},
    {"KASE/2/T", kBarKase, "2/T"},
    {"Kagi/3/x/y", kBarKagi, "3/X/Y"},  // the rest is everything after the second '/'
    {"Kx/3", kBarInvalid, ""},
    {"X/15", kBarInvalid, ""},
    {"", kBarInvalid, ""},
    {"(", kBarInvalid, ""},
};

TEST(HarnixIntervals, IntervalNameGrammar) {
    // A volume stored for ZZQ would change the results of the ~ rows, so the entry is cleared
    // first.
    IniWriteString("TickDailyVolume", "ZZQ", nullptr);
    for (const IntervalCase& c : kIntervals) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that the refused names must empty it.
        CTxt value("x");
        EXPECT_EQ(c.barType, CHarnix::ParseIntervalName(c.name, "ZZQ", value));
        EXPECT_STREQ(c.value, value);
    }
    CTxt value;
    EXPECT_EQ(kBarInvalid, CHarnix::ParseIntervalName(nullptr, nullptr, value));
}

TEST(HarnixIntervals, DailyVolumeOfTheSymbolIsReadNotWritten) {
    // 80000 a day over the default 40 bars gives 2000. The share volume is cleared, so V/~8 falls
    // back on 10000 and gives 1250.
    IniWriteString("TickDailyVolume", "ES:CME", "80000");
    IniWriteString("SharesDailyVolume", "ES:CME", nullptr);
    CTxt value;
    EXPECT_EQ(kBarTick, CHarnix::ParseIntervalName("T/~0", "ES:CME", value));
    EXPECT_STREQ("2000", value);
    EXPECT_EQ(kBarVolume, CHarnix::ParseIntervalName("V/~8", "ES:CME", value));
    EXPECT_STREQ("1250", value);
    CTxt stored;
    // Getting the fallback text shows that parsing did not store the 10000 it assumed.
    IniReadTxt("SharesDailyVolume", "ES:CME", "missing", stored);
    EXPECT_STREQ("missing", stored);
    IniWriteString("TickDailyVolume", "ES:CME", nullptr);
}

TEST(HarnixIntervals, BarTypeNamesAndFileForms) {
    struct Case {
        int barType;
        const char* value;
        int result;
        const char* text;
    };
    // Without a value the plain name is expected, with one a padded form: ticks and volume in five
    // digits, intraday minutes in four, a range with two decimals. The result is the length of the
    // text, 9 for Tick00250. Type 7 has no name and gives 0; type 14 has a name but no form with a
    // value, so it gives -1 and a message.
    const Case cases[] = {
        {kBarTick, nullptr, 4, "Tick"},
        {kBarIntraday, nullptr, 9, "Intra-day"},
        {11, nullptr, 9, "Momemntum"},
        {14, nullptr, 5, "Renko"},
        {7, nullptr, 0, ""},
        {kBarInvalid, nullptr, 0, ""},
        {kBarTick, "250", 9, "Tick00250"},
        {kBarIntraday, "15", 9, "Intra0015"},
        {kBarDaily, "Daily", 5, "Daily"},
        {5, "3", 6, "PF0003"},
        {kBarKase, "2/T", 7, "KASE2/T"},
        {12, "1.5", 9, "Range1.50"},
        {kBarVolume, "1000", 11, "Volume01000"},
        {14, "3", -1, "Invalid BarType 14 (Int 3)"},
        {kBarInvalid, "15", -1, "Invalid BarType 99 (Int 15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTxt out("x");
        EXPECT_EQ(c.result, CHarnix::GetBarTypeName(c.barType, c.value, out));
        EXPECT_STREQ(c.text, out);
    }
}

TEST(HarnixChartText, DateRangeGrammar) {
    // Ranges without a last date end today, so today is pinned: 5 days before 31 March is 26
    // March.
    KlxSetFixedClock(ClockAt(2015, 3, 31, 12, 0, 0));
    struct Case {
        const char* range;
        int result, first, last, bars;
    };
    // A span of days, weeks, months or years sets the first date and leaves bars at 0; a bar count
    // does the reverse. One bar is added and the result held between 200 and 60000, so 200 gives
    // 201 and 50 gives 200. A missing count fails with -2 but still leaves the last date set; a
    // bad last date fails with -1 and sets nothing.
    const Case cases[] = {
        {"3 Days|20150116", 0, 20150113, 20150116, 0},
        {"3days|20150116", 0, 20150113, 20150116, 0},
        {"709 Days|20150116", 0, 20130206, 20150116, 0},
        {"2 W|20150116", 0, 20150102, 20150116, 0},
        {"1 m|20150331", 0, 20150228, 20150331, 0},  // the day repaired into February
        {"1 Y|20160229", 0, 20150228, 20160229, 0},
        {"200 Bars|20150116", 0, 0, 20150116, 201},
        {"50 Bars|20150116", 0, 0, 20150116, 200},
        {"99999 Bars|20150116", 0, 0, 20150116, 60000},
        {"1 2 B|20150116", 0, 0, 20150116, 200},  // digits and blanks before the unit
        {"01/05/2015|20150116", 0, 20150105, 20150116, 0},
        {"5 Days|", 0, 20150326, 20150331, 0},  // empty last date: today
        {"5 Days", 0, 20150326, 20150331, 0},
        {"Days|20150116", -2, 0, 20150116, 0},
        {"3 Days|not a date", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        CChartDateRange range;
        EXPECT_EQ(c.result, ParseChartDateRange(c.range, range));
        EXPECT_EQ(c.first, range.firstYmd);
        EXPECT_EQ(c.last, range.lastYmd);
        EXPECT_EQ(c.bars, range.bars);
    }
    // The loop uses EXPECT rather than ASSERT, so a failed row does not skip this and leave later
    // tests with the pinned date.
    KlxUseSystemClock();
}

TEST(HarnixChartText, SymbolCachePathAndOurFileNames) {
    // The folder is the first letter in upper case, or _ when the symbol starts with another
    // character, while the file keeps the symbol's case. Intraday and volume bars share .min;
    // daily and weekly bars share .eod.
    EXPECT_EQ("C:/TS/Program/Cache/M/msft.min", SymbolCachePath("C:/TS", "msft", kBarIntraday));
    EXPECT_EQ("C:/TS/Program/Cache/E/ES.tik", SymbolCachePath("C:/TS", "ES", kBarTick));
    EXPECT_EQ("C:/TS/Program/Cache/_/$SPX.eod", SymbolCachePath("C:/TS", "$SPX", kBarWeekly));
    EXPECT_EQ("C:/TS/Program/Cache/_/@ES.min", SymbolCachePath("C:/TS", "@ES", kBarVolume));
    // The platform names its cache: the symbol stays as it is there.
    EXPECT_EQ("C:/TS/Program/Cache/E/ES:CME.eod", SymbolCachePath("C:/TS", "ES:CME", kBarDaily));
    // Ours never leave their folder nor make a stream.
    EXPECT_EQ("ES~3ACME", SymbolFileName("ES:CME"));
    // The slash becomes ~ and its hex code, 2F. The dots may stay, since without the slash they no
    // longer lead upwards.
    EXPECT_EQ("..~2Fx", SymbolFileName("../x"));
    // CON is a device name on Windows, so its first letter is encoded, C being 43.
    EXPECT_EQ("~43ON", SymbolFileName("CON"));
    EXPECT_EQ("MSFT", SymbolFileName("MSFT"));
    EXPECT_EQ("_", SymbolFileName(""));
}

TEST(HarnixChartText, DownloadLineSymbol) {
    // The symbol runs from after "request for" to the comma, without blanks or trailing dots; the
    // dot inside ES.D stays. With true it ends at an opening bracket as well.
    EXPECT_EQ("MSFT", DownloadLineSymbol("12:00 Downloading, request for  MSFT , daily", false));
    EXPECT_EQ("ES.D", DownloadLineSymbol("Downloading, request for ES.D..., x", false));
    EXPECT_EQ("IBM", DownloadLineSymbol("Success, request for IBM(5 min) done", true));
    EXPECT_EQ("IBM(5 min) done", DownloadLineSymbol("Success, request for IBM(5 min) done", false));
    EXPECT_EQ("", DownloadLineSymbol("Success, nothing", true));
}

// The log as whole texts fed in turn: what the wait decides after each.
TEST(HarnixChartText, DownloadLogDecisions) {
    struct Step {
        const char* appended;
        int decision, lineNo;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A decision of 0 means keep waiting, 1 that another symbol was requested last, 2 that ours
    // succeeded, with lineNo then the zero-based line of the success. A later failure does not
    // cancel an earlier success, as the fourth case shows.
    const Case cases[] = {
        {"nothing yet", {{"", 0, 0}, {"Started\r\n", 0, 0}}},
        {"ours runs, then succeeds",
         {{"a\r\nDownloading, request for MSFT, 5 min\r\n", 0, 2},
          {"Success, request for MSFT(5 min)\r\n", 2, 2}}},
        {"another symbol requested last", {{"Downloading, request for MSFT, x\r\nSuccess, request for MSFT, x\r\n"
                                            "Downloading, request for IBM, x\r\n", 1, 0}}},
        {"a failed request of ours, an older success before it",
         {{"Downloading, request for msft, x\nSuccess, request for MSFT, x\nDownloading, request for MSFT, x\n"
           "Failure, request for MSFT\n", 2, 1}}},
        {"success of another symbol after ours", {{"Downloading, request for MSFT, x\nSuccess, request for IBM\n", 0, 0}}},
        {"the success line arrives in two pieces",
         {{"Downloading, request for MSFT, x\nSucc", 0, 0}, {"ess, request for MSFT\n", 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDownloadLogTail tail("MSFT");
        for (const Step& step : c.steps) {
            tail.Feed(step.appended, false);
            int lineNo = -1;
            std::string found;
            EXPECT_EQ(step.decision, tail.Decide(lineNo, found)) << step.appended;
            EXPECT_EQ(step.lineNo, lineNo) << step.appended;
        }
    }
}

// The log file read from where the last read ended: the request before that point still decides.
TEST(HarnixChartText, DownloadLogReadsOnlyTheTail) {
    TempFolder folder;
    std::string path = folder.File("archmsgs.log");
    CDownloadLogTail tail("ES");
    int lineNo = 0;
    std::string found;
    EXPECT_EQ(-1, tail.Read(path.c_str()));
    {
        std::ofstream(path, std::ios::binary) << "Start\r\nDownloading, request for ES, 1 min\r\n";
    }
    ASSERT_EQ(0, tail.Read(path.c_str()));
    EXPECT_EQ(0, tail.Decide(lineNo, found));
    const int64_t afterFirst = tail.Offset();
    // "Start" with its line end is 7 bytes and the request 36, together 43.
    EXPECT_EQ(43, afterFirst);
    for (int i = 0; i < 3; ++i) {  // the log grows by lines of no interest, then the answer
        std::ofstream(path, std::ios::binary | std::ios::app) << "Connecting\r\n";
        ASSERT_EQ(0, tail.Read(path.c_str()));
    }
    EXPECT_EQ(0, tail.Decide(lineNo, found));  // the line after the request was not a success
    std::ofstream(path, std::ios::binary | std::ios::app)
        << "Downloading, request for ES, 1 min\r\nSuccess, request for ES (1 min)";
    ASSERT_EQ(0, tail.Read(path.c_str()));
    EXPECT_EQ(2, tail.Decide(lineNo, found));
    EXPECT_EQ(6, lineNo);
    // Three lines of 12 bytes, then the second request of 36. The success line has no line end
    // yet: it already decides, but the offset stays in front of it.
    EXPECT_EQ(afterFirst + 36 + 36, tail.Offset());  // the unfinished last line is not passed over
    // A new, shorter log is read from its start.
    { std::ofstream(path, std::ios::binary) << "Downloading, request for NQ, x\n"; }
    // The new log has 31 bytes while the offset stood at 115, so reading on from there would find
    // nothing. Its last request is for NQ, hence the 1.
    ASSERT_EQ(0, tail.Read(path.c_str()));
    EXPECT_EQ(1, tail.Decide(lineNo, found));
}
}  // namespace
