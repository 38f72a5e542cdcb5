#include <gtest/gtest.h>
#include "Core/Clock.h"
#include "Core/ProgressFeed.h"
#include "Core/ProgressFeedWindow.h"
#include "Core/Txt.h"
#include <string>
#include <vector>

TEST(ProgressFeed, OneLevelTexts) {
    struct Case {
        const char* message;
        int step, steps;
        const char* text;
    } cases[] = {
        {"Loading", 0, 1, "50.0\t1 of 1 - Loading"},
        {"Loading", 4, 9, "50.0\t5 of 9 - Loading"},
        {"Loading", 9, 10, "90.9\t10 of 10 - Loading"},
        {nullptr, 0, 3, "25.0\t1 of 3"},
        {"x", 2, 0, "50.0\t3 of 0 - x"},
    };
    for (const Case& c : cases) {
        CTxt text;
        TirvaloUpdateText(text, c.message, c.step, c.steps);
        EXPECT_STREQ(c.text, text);
    }
    EXPECT_LT(TirvaloPercent(-200, 2), -100.0f);  // the caller's code for "switch the feed off"
    EXPECT_LT(TirvaloPercent(-2, 10), 0.0f);      // closes the windows
    EXPECT_GE(TirvaloPercent(-2, 10), -100.0f);
}

TEST(ProgressFeed, TwoLevelTexts) {
    struct Case {
        const char* message;
        int inner, innerSteps, outer, outerSteps;
        const char* text;
    } cases[] = {
        {"Bars", 4, 9, 1, 4, "35.0\t2 of 4: 5 of 9 - Bars"},
        {"Bars", 4, 9, 0, 1, "40.0\t1 of 1: 5 of 9 - Bars"},
        {nullptr, 0, 1, 2, 4, "50.0\t3 of 4: 1 of 1"},
        {"neg", -5, 9, 0, 1, "0.0\t1 of 1: -4 of 9 - neg"},
    };
    for (const Case& c : cases) {
        CTxt text;
        TirvaloUpdate2Text(text, c.message, c.inner, c.innerSteps, c.outer, c.outerSteps);
        EXPECT_STREQ(c.text, text);
    }
}

TEST(ProgressFeed, ProgramLivesBesideThisModuleUnlessNamed) {
    CTxt program;
    TirvaloSetProgram(nullptr);
    TirvaloGetProgram(program);
    std::string path(program);
    ASSERT_GE(path.size(), 12u);
    EXPECT_EQ("/Tirvalo.exe", path.substr(path.size() - 12));
    EXPECT_NE(std::string::npos, path.find("tests"));  // the folder of this test program
    TirvaloSetProgram("C:/elsewhere/Tirvalo.exe");
    TirvaloGetProgram(program);
    EXPECT_STREQ("C:/elsewhere/Tirvalo.exe", program);
    TirvaloSetProgram(nullptr);
}

// The feed over a stand-in platform: counts the searches among the windows and records every text
// and command the progress window would receive.
namespace {
struct FakeDesktop {
    bool windowExists = false;  // a progress window is open
    bool programStarts = false;
    int searches = 0, checks = 0, starts = 0;
    std::vector<std::string> received;  // "<command>|<text>"
};
FakeDesktop* g_desktop = nullptr;

const TirvaloWindowCalls kFakeCalls = {
    [] { return ++g_desktop->searches, g_desktop->windowExists; },
    [] { return ++g_desktop->checks, g_desktop->windowExists; },
    [] { return true; },
    [](const char*) {
        ++g_desktop->starts;
        if (g_desktop->programStarts) g_desktop->windowExists = true;
        return g_desktop->programStarts;
    },
    [](const char* text, int command) {
        g_desktop->received.push_back(std::to_string(command) + "|" + text);
    },
    [] {
        g_desktop->windowExists = false;
        return 1;
    },
    [](int) {},
};

class ProgressFeedOverFakeDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        g_desktop = &desktop;
        TirvaloSetWindowCallsForTests(&kFakeCalls);
        TirvaloResetForTests();
        KlxClockTime t;
        t.year = 2026, t.month = 12, t.day = 18, t.hour = 9;
        KlxSetFixedClock(t);
    }
    void TearDown() override {
        KlxUseSystemClock();
        TirvaloSetWindowCallsForTests(nullptr);
        TirvaloResetForTests();
        g_desktop = nullptr;
    }
    FakeDesktop desktop;
};
}  // namespace

TEST_F(ProgressFeedOverFakeDesktop, MissingProgramIsSearchedForOncePerOperation) {
    for (int line = 0; line < 10000; line += 100) EXPECT_EQ(-1, TirvaloUpdate("Loading File x", line, 10000));
    EXPECT_EQ(-1, TirvaloUpdate2("Bars", 1, 10, 0, 2));
    TirvaloText("Loading", "x");
    EXPECT_EQ(1, desktop.searches);
    EXPECT_EQ(1, desktop.starts);
    EXPECT_TRUE(desktop.received.empty());
    // The next operation looks again and finds the program that has come up meanwhile.
    TirvaloClose();
    desktop.windowExists = true;
    EXPECT_EQ(0, TirvaloUpdate("Building Groups", 0, 20));
    EXPECT_EQ(2, desktop.searches);
    EXPECT_EQ(1, desktop.starts);
}

TEST_F(ProgressFeedOverFakeDesktop, FoundWindowIsKeptForTheOperation) {
    desktop.programStarts = true;
    for (int group = 0; group < 6000; ++group) {
        EXPECT_EQ(0, TirvaloUpdate("2014", group, 6000));
        KlxAdvanceFixedClock(1);
    }
    EXPECT_EQ(2, desktop.searches);  // before and after starting the program
    EXPECT_EQ(1, desktop.starts);
    EXPECT_LE(desktop.checks, 30) << "checked when progress is due, a few times a second";
    // A progress window closed by the user mid-operation is looked for (and started) again.
    desktop.windowExists = false;
    KlxAdvanceFixedClock(1000);
    EXPECT_EQ(0, TirvaloUpdate("2015", 0, 10));
    EXPECT_EQ(2, desktop.starts);
    EXPECT_EQ(4, desktop.searches);
}

TEST_F(ProgressFeedOverFakeDesktop, ProgressGoesOutAFewTimesASecondWithItsTextsUnchanged) {
    desktop.windowExists = true;
    TirvaloText("0,0,255", "255,255,0");
    // 1000 updates in one second: the first, every quarter of a second, and the last step.
    for (int line = 0; line < 1000; ++line) {
        EXPECT_EQ(0, TirvaloUpdate("Loading File a.csv", line, 1000));
        KlxAdvanceFixedClock(1);
    }
    TirvaloText("Caption", "text");  // texts always go out
    EXPECT_EQ(0, TirvaloUpdate2("Symbols", 4, 9, 1, 4));
    EXPECT_EQ(0, TirvaloUpdate2("Symbols", 5, 9, 1, 4));  // too soon
    EXPECT_EQ(0, TirvaloUpdate2("Symbols", 8, 9, 3, 4));  // the last inner step
    EXPECT_EQ(0, TirvaloUpdate(nullptr, 0, 1));           // a single step is its own last one
    EXPECT_EQ(1, TirvaloUpdate("done", -2, 10));          // closing is never held back
    std::vector<std::string> expected = {
        "1004|0,0,255\t255,255,0",
        "1002|0.1\t1 of 1000 - Loading File a.csv",
        "1002|25.1\t251 of 1000 - Loading File a.csv",
        "1002|50.0\t501 of 1000 - Loading File a.csv",
        "1002|75.0\t751 of 1000 - Loading File a.csv",
        "1002|99.9\t1000 of 1000 - Loading File a.csv",
        "1004|Caption\ttext",
        "1002|95.0\t4 of 4: 9 of 9 - Symbols",
        "1002|50.0\t1 of 1",
    };
    EXPECT_EQ(expected, desktop.received);
    EXPECT_FALSE(desktop.windowExists);
    // A new operation shows its first step at once.
    desktop.windowExists = true;
    EXPECT_EQ(0, TirvaloUpdate("Sorting ...", 89, 100));
    ASSERT_EQ(expected.size() + 1, desktop.received.size());
    EXPECT_EQ("1002|89.1\t90 of 100 - Sorting ...", desktop.received.back());
}
