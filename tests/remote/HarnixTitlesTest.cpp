// The grammars of the platform's titles and of interval texts.
#include "app/remote/Harnix.h"
#include <gtest/gtest.h>

namespace {
// In each row of the table the result equals the number of fields that are not empty. A chart
// title alone gives 2 for symbol and interval, just as a title without a chart gives 2 for desktop
// and workspace, so the number does not tell which fields were found.
struct MainTitleCase {
    const char* title;
    int result;
    const char* desktop;
    const char* workspace;
    const char* symbol;
    const char* interval;
};

// In the chart part the first word is the symbol and the rest is the interval, cut where a " ["
// begins. "MSFT 5 min [NASDAQ]]" therefore gives "5 min", while "ES.D Daily]" has no such start
// and keeps its closing bracket.
const MainTitleCase kMainTitles[] = {
    // The product's name and version before the desktop.
    {"TradeStation 9.5 - MyDesk - Alpha - [Chart Analysis - MSFT 5 min [NASDAQ]]", 4, "MyDesk", "Alpha", "MSFT",
     "5 min"},
    {"TradeStation Version 9.1 - Desk - WS1 - [Chart Analysis - ES.D Daily]", 4, "Desk", "WS1", "ES.D", "Daily]"},
    {"TradeStation 9.0 - Desk - WS1 - ", 2, "Desk", "WS1", "", ""},
    // Prefixes are compared with case: this one stays and is the desktop.
    {"tradestation 9.5 - Desk - WS1 - ", 2, "tradestation 9.5", "Desk", "", ""},
    // A first field of version 8 is the product: the desktop follows it.
    {"Tradestation 8.8 (Build 1) - Home - Stocks - [Chart Analysis - IBM 15 min]", 4, "Home", "Stocks", "IBM",
     "15 min]"},
    // A maximised chart with no desktop before it: symbol and interval only.
    {"Chart Analysis - MSFT 5 min", 2, "", "", "MSFT", "5 min"},
    {"TradeStation 9.5 - Chart Analysis - CSCO Daily [NASDAQ]", 2, "", "", "CSCO", "Daily"},
    // The desktop ends at its first '-'.
    {"My-Desk - WS - ", 2, "My", "WS", "", ""},
    // No chart marker after the workspace: desktop and workspace only.
    {"Desk - WS - Chart Analysis - MSFT 5 min", 2, "Desk", "WS", "", ""},
    {"Desk - WS - [Chart Analysis - MSFT", 3, "Desk", "WS", "MSFT", ""},
};

TEST(HarnixTitles, MainTitleGrammar) {
    for (const MainTitleCase& c : kMainTitles) {
        SCOPED_TRACE(c.title);
        // The texts start as "x" so that a field the title lacks has to be emptied by the call;
        // one merely left untouched would fail the comparison.
        CTxt desktop("x"), workspace("x"), symbol("x"), interval("x");
        EXPECT_EQ(c.result, CHarnix::SplitMainTitle(c.title, desktop, workspace, symbol, interval));
        EXPECT_STREQ(c.desktop, desktop);
        EXPECT_STREQ(c.workspace, workspace);
        EXPECT_STREQ(c.symbol, symbol);
        EXPECT_STREQ(c.interval, interval);
    }
}

// A field counts only if a separator follows it. In "TradeStation 9.5 - Desk" the product is taken
// off and "Desk" has nothing after it, so the desktop is missing: -1. In "Desk - WS" the desktop
// is complete but the workspace is not: -2. On failure the desktop text carries the message,
// quoting the whole title, so callers must test the result before they use it as a name.
TEST(HarnixTitles, MainTitleWithoutFields) {
    CTxt desktop, workspace, symbol, interval;
    EXPECT_EQ(-1, CHarnix::SplitMainTitle("TradeStation", desktop, workspace, symbol, interval));
    EXPECT_STREQ("Desktop name is missing (TradeStation)", desktop);
    EXPECT_EQ(-1, CHarnix::SplitMainTitle("TradeStation 9.5 - Desk", desktop, workspace, symbol, interval));
    EXPECT_STREQ("Desktop name is missing (TradeStation 9.5 - Desk)", desktop);
    EXPECT_EQ(-2, CHarnix::SplitMainTitle("Desk - WS", desktop, workspace, symbol, interval));
    EXPECT_STREQ("Workspace name is missing (Desk - WS)", desktop);
    EXPECT_TRUE(workspace.IsEmpty());
    // A null title is accepted and ends like a title without a desktop.
    EXPECT_EQ(-1, CHarnix::SplitMainTitle(nullptr, desktop, workspace, symbol, interval));
}

// Here the interval is a single word, so "5 min" gives "5", where the main title's grammar keeps
// both words. The leading "Chart Analysis -" is compared without case and runs of spaces are
// skipped. The result counts the words found, and -1 means that the title does not belong to a
// chart.
TEST(HarnixTitles, ChartTitleWords) {
    struct Case {
        const char* title;
        int result;
        const char* symbol;
        const char* interval;
    } cases[] = {
        {"Chart Analysis - MSFT 5 min [NASDAQ] Microsoft", 2, "MSFT", "5"},
        {"chart analysis -   IBM    Daily", 2, "IBM", "Daily"},
        {"Chart Analysis - ES", 1, "ES", ""},
        {"Chart Analysis - ", 0, "", ""},
        {"Strategy Performance Report", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CTxt symbol, interval;
        EXPECT_EQ(c.result, CHarnix::SplitChartTitle(c.title, symbol, interval));
        EXPECT_STREQ(c.symbol, symbol);
        EXPECT_STREQ(c.interval, interval);
    }
}

// Case is ignored and the beginning decides for the named periods, so "dailyWeekly" is daily. Tick
// bars need the longer word: "100TickBar" is one, but "Tick" alone is not. Whatever is not
// recognised, including an empty or null text, counts as intraday.
TEST(HarnixTitles, BarTypeOfInterval) {
    struct Case {
        const char* text;
        int barType;
    } cases[] = {
        {"Daily", kBarDaily},          {"dailyWeekly", kBarDaily},   {"Weekly", kBarWeekly},
        {"MONTHLY", kBarMonthly},      {"100TickBar", kBarTick},     {"500ShareBar", kBarVolume},
        {"KaseBar", kBarKase},         {"5min", kBarIntraday},       {"", kBarIntraday},
        {"Tick", kBarIntraday},        {nullptr, kBarIntraday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(c.barType, CHarnix::BarTypeOfInterval(c.text));
    }
}
}  // namespace
