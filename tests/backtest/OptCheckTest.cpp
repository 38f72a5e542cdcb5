#include <gtest/gtest.h>

#include "backtest/BtOptCheck.h"
#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"

namespace {

// A TradeStation of the test's making: a main window that may show an "Abort" button.
struct FakeTS {
    static inline bool running = true;
    static inline bool abortShown = false;
    static inline int searches = 0;
    static inline int looks = 0;
    static void* Main() {
        ++searches;
        return running ? reinterpret_cast<void*>(0x1234) : nullptr;
    }
    static int Test(void* w) { return !w ? -1 : (running ? 0 : -2); }
    static void* Abort(void*) {
        ++looks;
        return abortShown ? reinterpret_cast<void*>(0x5678) : nullptr;
    }
};
const TSWindowOps kFakeOps = {FakeTS::Main, FakeTS::Test, FakeTS::Abort};

class OptCheck : public bttest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        FakeTS::running = true;
        FakeTS::abortShown = false;
        FakeTS::searches = FakeTS::looks = 0;
        TSSetWindowOpsForTests(&kFakeOps);
    }
    void TearDown() override {
        TSSetWindowOpsForTests(nullptr);
        LibraryTest::TearDown();
    }
    void NextSecond() { KlxAdvanceFixedClock(1000); }
};

TEST_F(OptCheck, OffByDefaultNeverLooksAtWindows) {
    CBTDLLMgr& m = BtMgr();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IsOpt(&m, 1240102), 0);
        NextSecond();
    }
    EXPECT_EQ(FakeTS::looks, 0);
    EXPECT_EQ(m.tsFoundAtFirst, 1);  // the first call searches once for the found flag
    EXPECT_EQ(m.verbosity.load(), 0);      // [SYS] VNTRVerbose from now on
}

TEST_F(OptCheck, AbortButtonComesAndGoes) {
    SetGlobalAppValue("OptCheck", "1", "VNTRMgr");
    CBTDLLMgr& m = BtMgr();
    EXPECT_EQ(IsOpt(&m, 1240102), -3);  // first call
    EXPECT_EQ(IsOpt(&m, 1240102), -3);  // same second: the kept result
    EXPECT_EQ(FakeTS::looks, 0);
    NextSecond();
    FakeTS::abortShown = true;
    EXPECT_EQ(IsOpt(&m, 1240103), 0);
    NextSecond();
    FakeTS::abortShown = false;
    EXPECT_EQ(IsOpt(&m, 1240104), 1);  // the optimisation ended on this date
    EXPECT_EQ(m.optAbortDate, 1240104);
    NextSecond();
    EXPECT_EQ(IsOpt(&m, 1240105), 1);  // later dates: accepted without looking
    const int looks = FakeTS::looks;
    EXPECT_EQ(IsOpt(&m, 1240103), -5);  // an earlier date: start over
    EXPECT_EQ(FakeTS::looks, looks);
    EXPECT_TRUE(m.optLastCheck.IsEmpty());
    EXPECT_EQ(IsOpt(&m, 1240103), -5);  // the first call again returns the kept result
    NextSecond();
    EXPECT_EQ(IsOpt(&m, 1240103), -6);  // no button now, none before
    EXPECT_TRUE(LogHas("IsOpt: No Abort button on Date=1240104(1240104)"));
}

TEST_F(OptCheck, NoTradeStationAndTheRejectedBar) {
    SetGlobalAppValue("OptCheck", "1", "VNTRMgr");
    FakeTS::running = false;
    const std::vector<float> rec = bttest::FourBars()[0].Record();
    const float inputs[1] = {1};
    EXPECT_EQ(KLX_BTEvtTS("ES", "S", "A", 0, 1, inputs, rec.data()), 103);  // 100 - (-3)
    NextSecond();
    EXPECT_EQ(KLX_BTEvtTS("ES", "S", "A", 0, 1, inputs, rec.data()), 104);  // no main window
    EXPECT_FALSE(std::filesystem::exists(root + "/S"));
    FakeTS::running = true;
    FakeTS::abortShown = true;
    NextSecond();
    EXPECT_EQ(KLX_BTEvtTS("ES", "S", "A", 0, 1, inputs, rec.data()), 0);
    EXPECT_TRUE(std::filesystem::exists(root + "/S/ES"));
}

}  // namespace
