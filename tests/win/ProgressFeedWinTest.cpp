// The progress feed driving the fake progress program (tests/fakes/fake_tirvalo.cpp).
#include "WinTestSupport.h"
#include "Core/Clock.h"
#include "Core/OtherWindows.h"
#include "Core/ProgressFeed.h"

using namespace wintest;

namespace {
// Sends progress to a fake display program and compares the lines that program logs with the calls
// made. The first text or update starts the program, later calls use the one already running, and
// TirvaloClose or a negative percentage ends the operation. The feed keeps its state outside the
// fixture, including a failed start and the switched-off state, so SetUp and TearDown both reset
// it. The program finds its log through KLX_FAKE_LOG, which has to be set before it starts.
class ProgressFeed : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        TirvaloResetForTests();
        TirvaloSetProgram(FakeProgram("tirvalo").c_str());
    }
    void TearDown() override {
        // The real clock comes back first, since a test may have frozen it, and the window is
        // closed before the program path is cleared.
        KlxUseSystemClock();
        TirvaloClose();
        TirvaloSetProgram(nullptr);
        TirvaloResetForTests();
    }
    TempDir dir;
    std::string log = dir.File("tirvalo.log");
    ScopedEnv logEnv{"KLX_FAKE_LOG", log};
};
}  // namespace

TEST_F(ProgressFeed, StartsTheProgramOnceAndFeedsIt) {
    // With the clock frozen, which updates are due depends only on the explicit advance below and
    // not on the speed of the machine.
    KlxSetFixedClock(KlxLocalNow());
    TirvaloText("Loading", "IBM daily bars");
    EXPECT_EQ(0, TirvaloUpdate("Bars", 9, 10));
    EXPECT_EQ(0, TirvaloUpdate(nullptr, 0, 1));
    KlxAdvanceFixedClock(1000);  // progress between the first and the last step goes out when due
    EXPECT_EQ(0, TirvaloUpdate2("Symbols", 4, 9, 1, 4));
    EXPECT_EQ(1, TirvaloUpdate("done", -2, 10));  // a negative percentage closes the window
    ASSERT_TRUE(WaitForLine(log, "CLOSE", 3000));
    std::vector<std::string> lines = ReadLines(log);
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(0u, lines[0].find("START "));
    EXPECT_EQ("TEXT|Loading\tIBM daily bars", lines[1]);
    // Steps are counted from 0 and shown from 1. The percentage divides by one more than the
    // total: 10 / 11 gives 90.9, and 1 / 2 gives 50.0 on the next line.
    EXPECT_EQ("PROGRESS|90.9\t10 of 10 - Bars", lines[2]);
    EXPECT_EQ("PROGRESS|50.0\t1 of 1", lines[3]);
    EXPECT_EQ("PROGRESS|35.0\t2 of 4: 5 of 9 - Symbols", lines[4]);
    EXPECT_EQ("CLOSE", lines[5]);
    EXPECT_EQ(nullptr, FindWndByClass("#32770", "Tirvalo", 1, 1));
}

TEST_F(ProgressFeed, CloseReachesEveryProgressWindow) {
    std::string second = dir.File("second.log");
    Process first(FakeProgram("tirvalo"));
    std::unique_ptr<Process> other;
    {
        // The second program starts while the variable names the other file, so each process keeps
        // its own log and both CLOSE lines can be checked.
        ScopedEnv otherLog("KLX_FAKE_LOG", second);
        other = std::make_unique<Process>(FakeProgram("tirvalo"));
    }
    // Both dialogs shown (visible once created), then closed.
    for (int i = 0; i < 250 && !FindWndByClass("#32770", "Tirvalo", 0, 2); ++i) Sleep(20);
    ASSERT_NE(nullptr, FindWndByClass("#32770", "Tirvalo", 0, 2));
    EXPECT_EQ(1, TirvaloClose());
    EXPECT_TRUE(first.WaitEnd(3000));
    EXPECT_TRUE(other->WaitEnd(3000));
    EXPECT_EQ(1u, LinesStarting(log, "CLOSE").size());
    EXPECT_EQ(1u, LinesStarting(second, "CLOSE").size());
}

TEST_F(ProgressFeed, MissingProgramCostsOneAttemptPerOperation) {
    TirvaloSetProgram(dir.File("Tirvalo.exe").c_str());  // not there
    DWORD start = GetTickCount();
    EXPECT_EQ(-1, TirvaloUpdate("Bars", 0, 10));
    EXPECT_EQ(-1, TirvaloUpdate("Bars", 1, 10));
    EXPECT_EQ(-1, TirvaloUpdate2("Bars", 1, 10, 0, 2));
    // TirvaloText has no result to check; it is called within the timed stretch so that a wait in
    // it would show.
    TirvaloText("Loading", "x");
    // Far below the five-second wait for a started program's window, however loaded the machine.
    EXPECT_LT(GetTickCount() - start, 4000u);
    // The next operation tries again and finds the program where it now is.
    TirvaloClose();
    TirvaloSetProgram(FakeProgram("tirvalo").c_str());
    EXPECT_EQ(0, TirvaloUpdate("Bars", 2, 10));
    EXPECT_TRUE(WaitForLine(log, "PROGRESS|27.3\t3 of 10 - Bars", 1000));
}

TEST_F(ProgressFeed, ProgramWithoutWindowIsAwaitedOnceForAboutFiveSeconds) {
    ScopedEnv mode("KLX_FAKE_MODE", "nowindow");
    DWORD start = GetTickCount();
    // The program starts but shows no window, so the call waits about five seconds and answers -1.
    // The single START line below shows that the second update did not start another.
    EXPECT_EQ(-1, TirvaloUpdate("Bars", 0, 10));
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 4500u);
    EXPECT_LT(waited, 30000u);
    start = GetTickCount();
    EXPECT_EQ(-1, TirvaloUpdate("Bars", 1, 10));
    EXPECT_LT(GetTickCount() - start, 4000u);  // not awaited a second time
    EXPECT_EQ(1u, LinesStarting(log, "START").size());
}

TEST_F(ProgressFeed, SwitchedOffForTheRestOfTheProcess) {
    // 99 is the answer of a feed that is switched off, and the calls that follow keep giving it.
    EXPECT_EQ(99, TirvaloUpdate("off", -200, 2));
    TirvaloText("Loading", "x");
    EXPECT_EQ(99, TirvaloUpdate("Bars", 0, 10));
    EXPECT_EQ(99, TirvaloUpdate2("Bars", 0, 10, 0, 2));
    // Gives a program started by mistake time to write its START line before the log is read.
    Sleep(300);
    EXPECT_TRUE(ReadLines(log).empty());  // never started
}
