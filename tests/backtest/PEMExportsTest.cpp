// The exit-manager exports: bars fed by number, positions computed by number, the platform-bound
// pair with its arrays and run-time errors, and the release hook.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/MsgBox.h"
#include "backtest/KLX_BT.h"
#include "support/BtTestEnv.h"
#include "support/FakePlatform.h"

namespace {

// The list is static and so outlives each test, which is why the fixture empties it before
// installing the recorder.
std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Guards writes to the list, since a box may be reported from any thread that calls the library.
// The tests read the list without it, after their calls have returned.
std::mutex g_boxes;

// Stands in for the message box: it stores "caption|text" as one string and answers OK at once, so
// a failing export returns without waiting for a user.
int RecordBox(void*, const char* text, const char* caption, unsigned) {
    std::lock_guard<std::mutex> hold(g_boxes);
    Boxes().push_back(std::string(caption) + "|" + text);
    return KLX_IDOK;
}

class PemExports : public bttest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Boxes().clear();
        KlxSetMsgBox(RecordBox);
    }
    void TearDown() override {
        KlxSetMsgBox(nullptr);
        LibraryTest::TearDown();
    }
    // Binary mode keeps the \r\n line ends exactly as given. The temporary stream closes at the
    // end of the statement, so the definition is complete on disk before the next export call
    // loads it.
    void WritePem(const std::string& name, const std::string& text) {
        std::ofstream(root + "/" + name + ".pem", std::ios::binary) << text;
    }
    // A bar of the plain-value feed: prices in hundredths.
    int AddBar(const char* id, int bar, int date, int time, int o, int h, int l, int c, int smooth = 0) {
        // The divisor 100 turns 10050 into 100.50. The export takes the prices by address, and
        // these addresses point at the helper's own parameters, which end with this call.
        return KLX_PEM_AddBar(0, id, date, time, bar, 100, &o, &h, &l, &c, 1000, smooth);
    }
};

TEST_F(PemExports, AddBarArguments) {
    int p = 10000;
    // The date and the id are refused with different codes, -1 and -2, while the negative date
    // further down is accepted.
    EXPECT_EQ(KLX_PEM_AddBar(0, "ES", 899999, 930, 1, 100, &p, &p, &p, &p, 5, 0), -1);
    EXPECT_EQ(KLX_PEM_AddBar(0, nullptr, 1240102, 930, 1, 100, &p, &p, &p, &p, 5, 0), -2);
    EXPECT_EQ(AddBar("ES", 1, -1240102, 930, 10000, 10100, 9900, 10050, 5), 0);  // added, not smoothed
    EXPECT_EQ(AddBar("ES", 2, 1240102, 935, 10000, 10100, 9900, 10050), 1);
    EXPECT_EQ(AddBar("ES", 2, 1240102, 940, 10000, 10200, 9900, 10150), 1);  // the same number replaces
    EXPECT_EQ(KLX_PEM_AddBar(0, "Zero", 1240102, 930, 1, 0, &p, &p, &p, &p, 5, 0), 0);  // divisor 0: prices 0
}

TEST_F(PemExports, CalcStartsAPositionAndFollowsIt) {
    WritePem("Ramp", "UseTick\r\nTick=0.25\r\nStop: 8|1\r\n");
    AddBar("Ramp", 1, 1240102, 930, 10000, 10050, 9950, 10000);
    AddBar("Ramp", 2, 1240102, 935, 10000, 10050, 9950, 10000);
    // Slots 8 bytes apart: tick size, amount per tick, commission, volume, entry price.
    float pos[10] = {0.25f, 0, 12.5f, 0, 2.0f, 0, 1, 0, 100.0f, 0};
    // The -1 marks separate a target written as 0, meaning none is defined, from a slot the call
    // never touched.
    float out[4] = {-1, 0, -1, 0};
    // Mode 0 starts the position and mode 1 follows it on later bars. The stop of 8 ticks tightens
    // by 1 a bar: 100 - 7 x 0.25 = 98.25 on the entry bar, then 100 - 6 x 0.25 = 98.50.
    EXPECT_EQ(KLX_PEM_Calc(0, "Ramp", 1240102, 930, 1, 0, pos, out), 0);
    EXPECT_FLOAT_EQ(out[0], 98.25f);  // the entry bar's level at once
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_EQ(KLX_PEM_Calc(0, "Ramp", 1240102, 935, 2, 1, pos, out), 0);
    EXPECT_FLOAT_EQ(out[0], 98.5f);
    out[0] = -7;
    EXPECT_EQ(KLX_PEM_Calc(0, "Ramp", 1240102, 935, 2, 2, pos, out), 0);  // other modes do nothing
    EXPECT_FLOAT_EQ(out[0], -7.0f);
    EXPECT_EQ(KLX_PEM_Calc(0, "Ramp", 1240102, 940, 3, 1, pos, out), -3);  // no such bar
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PemExports, CalcFailuresShowTheirMessage) {
    float pos[10] = {0.25f, 0, 12.5f, 0, 0, 0, 1, 0, 100.0f, 0};
    float out[4] = {};
    // No definition of this name exists, so the start fails while loading. The test checks just
    // the caption of the box, since rfind from position 0 compares the beginning of the string.
    EXPECT_EQ(KLX_PEM_Calc(0, "Missing", 1240102, 930, 1, 0, pos, out), -1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("PosExitMgr|", 0), 0u);
    WritePem("Bad", "UseTick\r\nStop: 4\r\n");
    AddBar("Bad", 1, 1240102, 930, 10000, 10050, 9950, 10000);
    pos[8] = 200.0f;  // outside the bar
    EXPECT_EQ(KLX_PEM_Calc(0, "Bad", 1240102, 930, 1, 0, pos, out), -2);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], "PosExitMgr|Bar#1: Entry Price 200.0000 out of Range (99.5000 to 100.5000)");
    // The refused start left no position behind, so following it fails too. This differs from the
    // -3 given when the bar itself is absent.
    EXPECT_EQ(KLX_PEM_Calc(0, "Bad", 1240102, 930, 1, 1, pos, out), -1);  // never started
}

// Names and symbols longer than a file name are refused with each export's error before a path, a
// log line or a box is made of them; 255 characters still pass.
TEST_F(PemExports, NamesLongerThanAFileNameAreRefused) {
    const std::string longest(255, 'N'), tooLong(256, 'N');
    // Points the database root into the test's temporary folder for the exports below that take a
    // symbol. It is reset to null before the test ends, so the setting does not carry over into
    // other tests.
    BtSetDatabaseRootForTests(temp.File("Database").c_str());
    int p = 10000;
    EXPECT_EQ(KLX_PEM_AddBar(0, longest.c_str(), 1240102, 930, 1, 100, &p, &p, &p, &p, 5, 0), 0);
    EXPECT_EQ(KLX_PEM_AddBar(0, tooLong.c_str(), 1240102, 930, 1, 100, &p, &p, &p, &p, 5, 0), -2);
    float pos[10] = {0.25f, 0, 12.5f, 0, 0, 0, 1, 0, 100.0f, 0};
    float out[4] = {};
    EXPECT_EQ(KLX_PEM_Calc(0, tooLong.c_str(), 1240102, 930, 1, 0, pos, out), -4);
    // This strategy has no arrays at all. The length check must therefore come before the array
    // checks, which would otherwise raise their own run-time error and break the expectation of no
    // errors.
    fake::Strategy strat;
    EXPECT_EQ(KLX_PEM_ProcBar(tooLong.c_str(), "ES", &strat), -1);
    EXPECT_EQ(KLX_PEM_ProcBar("Ramp", tooLong.c_str(), &strat), -1);
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, tooLong.c_str(), &strat), -1);
    EXPECT_TRUE(strat.errors.Raised().empty());
    EXPECT_EQ(KLX_StraExcChk(&strat, 102, 1, 5, 0, tooLong.c_str()), -2);
    EXPECT_EQ(KLX_ExportBM(nullptr, tooLong.c_str(), 1240102, 930, 1, 5, 100, &p, &p, &p, &p, &p, 0), -3);
    EXPECT_EQ(KLX_BarVolatility(nullptr, tooLong.c_str(), 1240102, 930, 1, 5, 1, nullptr, &p, &p, nullptr),
              -1);
    // This export returns a factor rather than a status, so its refusal is 0 and not a negative
    // code.
    EXPECT_EQ(KLX_VolDayFac(1, tooLong.c_str(), 1240102, 930, 0, 5, 1, &p, &p, &p, &p, 10.0f), 0.0f);
    BtSetDatabaseRootForTests(nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(LogHas(tooLong));
}

TEST_F(PemExports, DestroyReleasesTheState) {
    WritePem("Ramp", "UseTick\r\nTick=0.25\r\nStop: 8|1\r\n");
    AddBar("Ramp", 1, 1240102, 930, 10000, 10050, 9950, 10000);
    float pos[10] = {0.25f, 0, 12.5f, 0, 0, 0, 1, 0, 100.0f, 0};
    float out[4] = {};
    EXPECT_EQ(KLX_PEM_Calc(0, "Ramp", 1240102, 930, 1, 0, pos, out), 0);
    EXPECT_EQ(KLX_OnDestroy(nullptr), 0);
    // The same call with mode 1 would follow the position started above. After the release it
    // gives -3, the code for an unknown bar, so the bars are gone along with the position.
    EXPECT_EQ(KLX_PEM_Calc(0, "Ramp", 1240102, 930, 1, 1, pos, out), -3);
    // Calls the create hook again so that the process is not left in the released state for the
    // tests that run after this one.
    EXPECT_EQ(KLX_OnCreate(nullptr), 0);
}

// A strategy object with arrProcBar and an indicator with arrPEM on the same chart.
class ProcBar : public PemExports {
protected:
    void SetUp() override {
        PemExports::SetUp();
        WritePem("Ramp", "UseTick\r\nTick=1\r\nTickAmount=10\r\nStop: 8|1\r\nTarget: 20|0\r\n");
        // Of the 50 elements, 0 to 9 carry the inputs and 20 to 23 receive the results. The export
        // checks the size exactly enough to refuse 49.
        strat.AddArray("arrProcBar", std::vector<float>(50, 0.0f));
        SetElements(0, 1, 0, 0);
        indic.AddArray("arrPEM", std::vector<float>(10, 0.0f));
        // Bar type 1 and interval 5 equal elements 0 and 1 of the strategy's array. Together with
        // the symbol they have to agree for the indicator to find the strategy's frames.
        indic.arrays["arrPEM"]->values[0].fltVal = 1;
        indic.arrays["arrPEM"]->values[1].fltVal = 5;
    }
    // Elements 0 bar type 1, 1 interval 5, 2 tick 1, 3 amount 10, 4 commission 0, 5 volume,
    // 6 state, 8 factor, 9 entry price.
    void SetElements(int volume, int state, float entry, int factor = 1) {
        const float v[10] = {1, 5, 1, 10, 0, static_cast<float>(volume), static_cast<float>(state), 0,
                             static_cast<float>(factor), entry};
        for (int i = 0; i < 10; ++i) strat.arrays["arrProcBar"]->values[i].fltVal = v[i];
    }
    // Moves both objects to the same bar number and minute, but gives prices to the strategy
    // alone. Calls with zero prices below just position the indicator before it reads a frame.
    void Bar(int current, double low, double high, double close) {
        strat.currentBar = indic.currentBar = current;
        strat.maxBarsBack = indic.maxBarsBack = 1;
        strat.low = low;
        strat.high = high;
        strat.open = strat.close = close;
        strat.dates.minute = indic.dates.minute = current % 60;
    }
    // Results of KLX_PEM_ProcBar: 20 is the stop, 21 the target, 22 is 1 while the position is
    // open and 0 once closed, and 23 is 1 for the long and -1 for the short.
    float Out(int i) { return strat.arrays["arrProcBar"]->values[static_cast<size_t>(i)].fltVal; }
    // Results of KLX_PEM_GetFrame: 2 is the stop, 3 the target and 4 the entry price.
    float Frame(int i) { return indic.arrays["arrPEM"]->values[static_cast<size_t>(i)].fltVal; }

    fake::Strategy strat, indic;
};

TEST_F(ProcBar, StoresFramesThatTheIndicatorReads) {
    Bar(1, 99, 101, 100);
    SetElements(1, 0, 100);
    ASSERT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), 0);
    EXPECT_FLOAT_EQ(Out(20), 93.0f);   // 100 - R(8 - 1)
    EXPECT_FLOAT_EQ(Out(21), 120.0f);
    EXPECT_FLOAT_EQ(Out(22), 1.0f);
    EXPECT_FLOAT_EQ(Out(23), 1.0f);
    Bar(2, 99, 101, 100);
    SetElements(1, 1, 100);
    ASSERT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), 0);
    EXPECT_FLOAT_EQ(Out(20), 94.0f);

    // The indicator goes back to bar 1 after the strategy has reached bar 2. It must get 93, the
    // stop as it stood on that bar, and not the latest 94.
    Bar(1, 0, 0, 0);
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "ES", &indic), 1);
    EXPECT_FLOAT_EQ(Frame(2), 93.0f);
    EXPECT_FLOAT_EQ(Frame(3), 120.0f);
    EXPECT_FLOAT_EQ(Frame(4), 100.0f);
    EXPECT_FLOAT_EQ(Frame(5), 1.0f);
    Bar(2, 0, 0, 0);  // the next bar: the fast path
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "ES", &indic), 1);
    EXPECT_FLOAT_EQ(Frame(2), 94.0f);
    Bar(1, 0, 0, 0);  // back: found by search
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "ES", &indic), 1);
    EXPECT_FLOAT_EQ(Frame(2), 93.0f);
    // The strategy never processed bar 3. That is no error: the result is 0 and the values of the
    // previous read are cleared, so no stale levels stay on the chart.
    Bar(3, 0, 0, 0);
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "ES", &indic), 0);
    EXPECT_FLOAT_EQ(Frame(2), 0.0f);
    EXPECT_FLOAT_EQ(Frame(5), 0.0f);
    EXPECT_EQ(strat.Outstanding(), 0);
    EXPECT_EQ(indic.Outstanding(), 0);
}

TEST_F(ProcBar, RecalculationReplacesTheFirstRunsFrames) {
    Bar(1, 99, 101, 100);
    SetElements(1, 0, 100);
    KLX_PEM_ProcBar("Ramp", "ES", &strat);
    Bar(2, 99, 101, 100);
    SetElements(1, 1, 100);
    KLX_PEM_ProcBar("Ramp", "ES", &strat);
    // The strategy runs again from its first bar with another entry price.
    WritePem("Ramp", "UseTick\r\nTick=1\r\nStop: 4|0\r\n");
    Bar(1, 99, 101, 100);
    SetElements(1, 0, 100.5f);
    // State 0 on bar 1 begins a new run and picks up the rewritten definition: 100.5 - 4 = 96.5,
    // where the old one would give 100.5 - 7 = 93.5. The frame stored for bar 1 has to be the new
    // one.
    ASSERT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), 0);
    EXPECT_FLOAT_EQ(Out(20), 96.5f);
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "ES", &indic), 1);
    EXPECT_FLOAT_EQ(Frame(2), 96.5f);
    EXPECT_FLOAT_EQ(Frame(4), 100.5f);
}

TEST_F(ProcBar, ANewPositionFollowsAClosedOne) {
    Bar(1, 99, 101, 100);
    SetElements(1, 0, 100);
    KLX_PEM_ProcBar("Ramp", "ES", &strat);
    // The low of 90 lies below the stop on either bar, 93 or 94, so the long is closed here.
    Bar(2, 90, 101, 91);  // the stop closes the position
    SetElements(1, 1, 100);
    KLX_PEM_ProcBar("Ramp", "ES", &strat);
    EXPECT_FLOAT_EQ(Out(22), 0.0f);
    Bar(3, 90, 92, 91);  // the strategy enters again
    SetElements(-1, 0, 91);
    ASSERT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), 0);
    EXPECT_FLOAT_EQ(Out(22), 1.0f);
    EXPECT_FLOAT_EQ(Out(20), 98.0f);  // 91 + R(8 - 1) for the short position
    EXPECT_FLOAT_EQ(Out(23), -1.0f);
}

TEST_F(ProcBar, FlatWritesZeros) {
    Bar(1, 99, 101, 100);
    SetElements(0, 0, 100);
    // Fills the results with 5 first, so the zeros below prove that a flat strategy gets them
    // written and not merely left alone.
    for (int i = 20; i < 24; ++i) strat.arrays["arrProcBar"]->values[static_cast<size_t>(i)].fltVal = 5;
    ASSERT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), 0);
    for (int i = 20; i < 24; ++i) EXPECT_FLOAT_EQ(Out(i), 0.0f) << i;
}

TEST_F(ProcBar, ErrorsAreRaisedInThePlatform) {
    struct Case {
        const char* what;
        int result;
        const char* message;
    };
    // Both error lists are emptied before each call, so exactly one error must come from it. The
    // code raised is the positive form of the result, for example 8 for -8.
    auto run = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        strat.errors.registered.clear();
        strat.errors.raised.clear();
        EXPECT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), c.result);
        const auto raised = strat.errors.Raised();
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].message, c.message);
        EXPECT_EQ(raised[0].product, "Position Exit Manager Library");
        EXPECT_EQ(raised[0].code, -c.result);
    };
    Bar(1, 99, 101, 100);
    // Each fault stays in place while the next is added, so every case also proves the order of
    // the checks: dates, platform, array present, dimensions, size. Running the cases in another
    // order would let an earlier check hide a later one.
    strat.arrays["arrProcBar"]->values.resize(49);
    run({"size", -8, "KLX_F2.DLL Error#8 occured - arrProcBar Size wrong"});
    strat.arrays["arrProcBar"]->dimensions = 2;
    run({"dimensions", -7, "KLX_F2.DLL Error#7 occured - arrProcBar dimensions wrong"});
    strat.arrays.erase("arrProcBar");
    run({"missing", -6, "KLX_F2.DLL Error#6 occured - arrProcBar missing"});
    strat.hasPlatform = false;
    run({"platform", -5, "KLX_F2.DLL Error#5 occured - Platform missing"});
    strat.hasDates = false;
    run({"dates", -2, "KLX_F2.DLL Error#2 occured - Date Missing"});
}

TEST_F(ProcBar, LoadAndStartErrorsCarryTheirDetail) {
    Bar(1, 99, 101, 100);
    SetElements(1, 0, 100);
    // The errors are not cleared in this test, so the list grows from one to two. Failures that
    // Calc shows in a box are raised in the platform here, with the same detail text.
    EXPECT_EQ(KLX_PEM_ProcBar("Missing", "NQ", &strat), -9);
    auto raised = strat.errors.Raised();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].message.rfind("KLX_F2.DLL Error#9 occured - PEM Load Error: ", 0), 0u) << raised[0].message;

    SetElements(1, 0, 300);  // entry outside the bar
    Bar(1, 99, 101, 100);
    EXPECT_EQ(KLX_PEM_ProcBar("Ramp", "CL", &strat), -10);
    raised = strat.errors.Raised();
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].message,
              "KLX_F2.DLL Error#10 occured - InitPos Error: Bar#1: Entry Price 300.0000 out of Range (99.0000 to "
              "101.0000)");
}

// Raise may never come back (a platform that unwinds past the library): the library holds no lock
// while it raises, so another chart's call goes on meanwhile.
TEST_F(ProcBar, ErrorsAreRaisedWithoutTheLockHeld) {
    Bar(1, 99, 101, 100);
    strat.hasDates = false;
    // The future is declared outside the callback because the destructor of one from std::async
    // waits for its task. Inside the callback it would block there if the lock were held, and the
    // five-second limit could not report it.
    std::future<int> other;
    bool otherDone = false;
    strat.errors.onRaise = [&] {
        other = std::async(std::launch::async, [] {
            int p = 10000;
            return KLX_PEM_AddBar(0, "Other", 1240102, 930, 1, 100, &p, &p, &p, &p, 5, 0);
        });
        otherDone = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    EXPECT_EQ(KLX_PEM_ProcBar("Ramp", "ES", &strat), -2);
    EXPECT_TRUE(otherDone) << "another call waited for the lock while the platform raised";
    EXPECT_EQ(other.get(), 0);
    EXPECT_EQ(strat.errors.Raised().size(), 1u);
}

// A default installation ([WFO] PEMUseAmt YES): plain values are money, converted with the caller's
// amount per tick, whatever was loaded before.
TEST_F(ProcBar, PlainValuesAreMoneyOfTheCallersAmountPerTick) {
    // The file has neither UseTick nor TickAmount, so the amount comes from element 3 of the
    // array, 10 a tick: 80 / 10 = 8, 10 / 10 = 1 and 200 / 10 = 20.
    WritePem("Plain", "Tick=1\r\nStop: 80|10\r\nTarget: 200|0\r\n");  // 8|1 and 20|0 ticks of 10 each
    Bar(1, 99, 101, 100);
    SetElements(1, 0, 100);
    ASSERT_EQ(KLX_PEM_ProcBar("Plain", "ES", &strat), 0);
    EXPECT_FLOAT_EQ(Out(20), 93.0f);  // as the tick file of the fixture
    EXPECT_FLOAT_EQ(Out(21), 120.0f);
    EXPECT_TRUE(strat.errors.Raised().empty());
}

TEST_F(PemExports, CalcReadsPlainValuesWithTheCallersAmountPerTick) {
    WritePem("Ticks", "UseTick\r\nTick=0.25\r\nStop: 8|1\r\n");
    WritePem("Money", "Tick=0.25\r\nStop: 100|12.5\r\n");  // 12.5 a tick: the same as Ticks
    WritePem("Dollars", "Tick=0.25\r\nStop: $100|$12.5\r\n");
    AddBar("Ticks", 1, 1240102, 930, 10000, 10050, 9950, 10000);
    AddBar("Money", 1, 1240102, 930, 10000, 10050, 9950, 10000);
    AddBar("Dollars", 1, 1240102, 930, 10000, 10050, 9950, 10000);
    // With 12.5 a tick in pos[2], 100 becomes 8 ticks and 12.5 becomes 1. All three files then
    // give the same first stop, 100 - 7 x 0.25 = 98.25.
    float pos[10] = {0.25f, 0, 12.5f, 0, 0, 0, 1, 0, 100.0f, 0};
    // The first load of the process, after a tick file, and a file of "$" values.
    for (const char* name : {"Money", "Ticks", "Money", "Dollars"}) {
        float out[4] = {};
        EXPECT_EQ(KLX_PEM_Calc(0, name, 1240102, 930, 1, 0, pos, out), 0) << name;
        EXPECT_FLOAT_EQ(out[0], 98.25f) << name;
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

TEST_F(ProcBar, ErrorWithoutTexts) {
    // With both texts null, the message ends after the error number, without the " - " and detail,
    // and the second message holds the same words.
    fnSendRunTimeError(&strat, 5, nullptr, nullptr);
    const auto raised = strat.errors.Raised();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].message, "KLX_F2.DLL Error#5 occured");
    EXPECT_EQ(raised[0].message2, "KLX_F2.DLL Error#5 occured");
    EXPECT_EQ(raised[0].zero, 0);
}

TEST_F(ProcBar, GetFrameOfAnUnknownChart) {
    // Neither bar type 2 nor the symbol YM has been processed here. The 9s show that the lookup
    // clears elements 2 to 5 even when it finds nothing.
    indic.arrays["arrPEM"]->values[0].fltVal = 2;
    for (int i = 2; i < 6; ++i) indic.arrays["arrPEM"]->values[static_cast<size_t>(i)].fltVal = 9;
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "YM", &indic), 0);
    for (int i = 2; i < 6; ++i) EXPECT_FLOAT_EQ(Frame(i), 0.0f);
    // An array of the wrong size is an error, unlike an unknown chart, and uses the same -8 as the
    // strategy's array.
    indic.arrays["arrPEM"]->values.resize(9);
    EXPECT_EQ(KLX_PEM_GetFrame(nullptr, "YM", &indic), -8);
}

// Platforms call from several threads: each chart's calls run through the shared state at once.
// Chart names C0..C3, one per thread.
std::string ChartName(int t) {
    char name[8];
    snprintf(name, sizeof name, "C%d", t);
    return name;
}

TEST_F(PemExports, ChartsOnSeveralThreads) {
    // All definitions are written before a thread starts, so the threads only read the files.
    for (int t = 0; t < 4; ++t) WritePem(ChartName(t), "UseTick\r\nTick=1\r\nStop: 8|1\r\n");
    WritePem("Ramp", "UseTick\r\nTick=1\r\nStop: 8|1\r\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop goes on changing it while the threads run. Each
        // thread has its own strategy object and chart name, but all of them use the definition
        // Ramp.
        threads.emplace_back([t] {
            const std::string id = "Ramp";
            const std::string chart = ChartName(t);
            fake::Strategy s;
            s.AddArray("arrProcBar", std::vector<float>(50, 0.0f));
            for (int bar = 1; bar <= 50; ++bar) {
                int o = 10000, h = 10100, l = 9900, c = 10000;
                KLX_PEM_AddBar(0, chart.c_str(), 1240102, 930, bar, 100, &o, &h, &l, &c, 10, 3);
                float pos[10] = {1, 0, 10, 0, 0, 0, 1, 0, 100, 0};
                float out[4] = {};
                KLX_PEM_Calc(0, chart.c_str(), 1240102, 930, bar, bar == 1 ? 0 : 1, pos, out);
                s.currentBar = bar;
                s.low = 99;
                s.high = 101;
                s.close = 100;
                const float v[10] = {1, 5, 1, 10, 0, 1, bar == 1 ? 0.0f : 1.0f, 0, 1, 100};
                for (int i = 0; i < 10; ++i) s.arrays["arrProcBar"]->values[static_cast<size_t>(i)].fltVal = v[i];
                // The stop reaches the low of 99 on bar 7, 100 - (8 - 7). Later bars still pass
                // state 1, and those calls must return 0 as well.
                EXPECT_EQ(KLX_PEM_ProcBar(id.c_str(), chart.c_str(), &s), 0);
            }
        });
    }
    // Every thread must be joined before the vector goes, as destroying a running std::thread ends
    // the process.
    for (auto& t : threads) t.join();
}

}  // namespace
