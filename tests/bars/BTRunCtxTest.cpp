// The run context's walk-forward files against expected files written by hand from the layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BarTestSupport.h"
#include "Core/Clock.h"
#include "Core/ClockAt.h"
#include "Core/TempFolder.h"
#include "bars/BCM.h"
#include "bars/BGM.h"
#include "bars/BTRunCtx.h"
#include "bars/BTSession.h"

namespace {

// Turns a string of hex digits into bytes, two digits at a time. Adjacent literals join into one
// string, so an expected record can be written field by field with a remark beside each. The loop
// needs both digits of a pair, so it stops at the end and drops a single digit left over.
std::string Bytes(const char* hex) {
    std::string out;
    for (const char* p = hex; p[0] && p[1]; p += 2) out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return out;
}

// Fixture with a daily ES manager, a root folder of its own and a clock fixed at 2019-01-02
// 10:11:12. File names and headings contain the time of the run, so only a fixed clock makes them
// comparable. The tests follow one order: StartRun with the manager, then strategy and inputs,
// then WriteWFODef, which also opens the event file, then PutEvent.
class RunCtxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_temp.File("VNTRMgr");
        WFOSetRootForTests(m_root.c_str());
        KlxSetFixedClock(ClockAt(2019, 1, 2, 10, 11, 12));
        m_mgr.m_symbol = "ES";
        m_mgr.m_intervalType = 2;
        m_mgr.m_interval = 1;
        m_mgr.m_costA = 2.5f;
        m_mgr.m_costB = 1.25f;
        m_mgr.m_minMove = 0.25f;
        m_mgr.m_pointValue = 50.0f;
    }
    void TearDown() override {
        // Clock and root are not members of the fixture, so they are put back here and do not
        // carry over into the tests that follow.
        KlxUseSystemClock();
        WFOSetRootForTests(nullptr);
    }
    bool NoFiles() const {
        // The existence test comes first, since a run that wrote nothing may not even have created
        // the root.
        return !std::filesystem::exists(m_root) || FilesUnder(m_root).empty();
    }

    TempFolder m_temp;
    std::string m_root;
    CBCM m_mgr;
};

// The desktop program's permutation backtest: two varied inputs, no bars, one trade.
TEST_F(RunCtxTest, BacktestRunByteForByte) {
    CBTRunCtx ctx;
    CTxt msg;
    ASSERT_EQ(ctx.StartRun(&m_mgr), 0);
    ctx.m_strategy = "ITMEntry";
    // A spec is made of a number, a name and the values. Two values make the input a varied one,
    // which gives it a place in the first line of the definition and in every event record.
    CStratInputs* in = ctx.m_inputs.AddSpec("11/PercentIn|30,40", msg);
    CStratInputs* out = ctx.m_inputs.AddSpec("12/PercentOut|50,60", msg);
    ASSERT_TRUE(in && out);
    ASSERT_EQ(ctx.WriteWFODef(msg, 0), 0) << static_cast<const char*>(msg);

    const std::string stem = m_root + "/ITMEntry/ES/Daily_20190102_101112";
    EXPECT_STREQ(ctx.m_defPath, (stem + ".vntr1").c_str());
    EXPECT_STREQ(ctx.m_eventPath, (stem + ".vntr2").c_str());
    // The first lines name and count the varied inputs. The 3.75 is the sum of both costs, 2.5 +
    // 1.25, whereas the event records further down carry the 2.5 alone.
    EXPECT_EQ(ReadBytes(stem + ".vntr1"),
              "PercentIn/PercentOut/\r\n"
              "2\r\n"
              "ES\r\n"
              "ITMEntry\r\n"
              "20190102,101112\r\n"
              "1\r\n"
              "3.75\r\n"
              "0.25000\r\n"
              "50.00\r\n"
              "Version=3.1a\r\n"
              "2\r\n"
              "1\r\n"
              "Daily_20190102_101112\r\n" +
                  stem + "\r\n"
                         "0,,4\r\n"
                         "\r\n"
                         "BARDATA\r\n");

    // PutEvent appends the current values of the listed inputs to each record, so they must be set
    // before it is called.
    in->SetCurrent(30.0f);
    out->SetCurrent(50.0f);
    CBTEventRec& e = ctx.m_entryRec;
    e.dt = DT(20190103);
    e.volume = -1;
    e.entryPrice = 100.5f;
    e.kind = 1.0f;
    e.checkWord = CBTRunCtx::kCheckWordBacktest;
    e.cost = m_mgr.m_costA;
    // The result is the length of the record: 52 fixed bytes plus 4 for each of the two inputs.
    EXPECT_EQ(ctx.PutEvent(e, 2), 60);
    CBTEventRec& x = ctx.m_exitRec;
    x.dt = DT(20190104);
    x.entryPrice = 100.5f;
    x.exitPrice = 102.0f;
    x.profit = -75.0f;
    x.kind = 2.0f;
    x.checkWord = CBTRunCtx::kCheckWordBacktest;
    x.cost = m_mgr.m_costA;
    EXPECT_EQ(ctx.PutEvent(x, 3), 60);
    // The file is read back from disk below, so it is closed first.
    ASSERT_EQ(ctx.m_eventFile.Close('R'), 0);

    // Numbers are stored with the lowest byte first. The bar field of the second record is 3 x 100
    // + 2 = 302, hex 12E, and therefore reads 2E 01 00 00.
    EXPECT_EQ(ReadBytes(stem + ".vntr2"),
              Bytes("FFFE"          // marker
                    "770103000000"  // 2019-01-03 00:00:00
                    "FFFFFFFF"      // volume -1: short
                    "0000C942"      // entry price 100.5
                    "00000000"      // exit price
                    "00000000"      // profit
                    "0000803F"      // event code 1
                    "00000000"      // second result
                    "42544E56"      // check word
                    "00002040"      // cost 2.5
                    "00000000"      // high
                    "00000000"      // low
                    "CA000000"      // bar 2 x 100 + 2 listed inputs
                    "0000F041"      // PercentIn 30
                    "00004842"      // PercentOut 50
                    "FFFE"
                    "770104000000"  // 2019-01-04
                    "00000000"
                    "0000C942"      // entry price again
                    "0000CC42"      // exit price 102
                    "000096C2"      // profit -75
                    "00000040"      // event code 2
                    "00000000"
                    "42544E56"
                    "00002040"
                    "00000000"
                    "00000000"
                    "2E010000"      // bar 3 x 100 + 2
                    "0000F041"
                    "00004842"));
}

// Fixed, text, always-listed and list-2 inputs, the prefix flag, names without time stamp, bars.
TEST_F(RunCtxTest, FixedInputsAndBars) {
    const CKLXDateTime day1 = DT(20190102), day2 = DT(20190103);
    m_mgr.AddBar(&day1, 100.5f, 101.25f, 99.75f, 100.0f, 1234.0f, 1, 0);
    m_mgr.AddBar(&day2, 100.0f, 102.0f, 98.5f, 101.5f, 99999.0f, 2, 0);
    CBTRunCtx ctx;
    CTxt msg;
    ctx.StartRun(&m_mgr);
    ctx.m_strategy = "ITMEntry";
    // These settings shape the file name: the prefix puts P_ in front, no time stamp follows
    // Daily_, and the suffix _A comes last, which gives P_Daily__A.
    ctx.m_prefix = 1;
    ctx.m_timeStamped = 0;
    ctx.m_nameSuffix = "_A";
    // The specs cover the ways an input can be treated. PercentIn, Mode and Len have several
    // values and are listed. Stop and PercentOut have one and go to the FIXED line. Hidden also
    // has one but appears in neither place.
    for (const char* inputText : {"11/PercentIn|30,40", "13/Stop|2.5", "12/PercentOut|30", "9/Hidden|7",
                             "14/Mode/ParTxt|Fast|Slow", "8/Len|1>2/0.1"})
        ASSERT_NE(ctx.m_inputs.AddSpec(inputText, msg), nullptr) << inputText;
    // Lots has a single value and is listed only because this pointer names it.
    ctx.m_alwaysListed = ctx.m_inputs.AddSpec("15/Lots|1", msg);
    ASSERT_NE(ctx.m_inputs2.AddSpec("20/Ctx|1", msg), nullptr);
    ASSERT_EQ(ctx.WriteWFODef(msg, 1), 0) << static_cast<const char*>(msg);

    const std::string stem = m_root + "/ITMEntry/ES/P_Daily__A";
    // The list-2 input comes last, marked with an asterisk, and is part of the count of 5. Mode is
    // listed and also spelled out in the FIXED line, where each of its texts gets a number.
    EXPECT_EQ(ReadBytes(stem + ".vntr1"),
              "PercentIn/Mode/Len/Lots/*Ctx/\r\n"
              "5\r\n"
              "ES\r\nITMEntry\r\n20190102,101112\r\n1\r\n3.75\r\n0.25000\r\n50.00\r\nVersion=3.1a\r\n2\r\n1\r\n"
              "P_Daily__A\r\n" +
                  stem +
                  "\r\n"
                  "1,,4\r\n"
                  "FIXED|Stop=2.5\tPercentOut=30\tMode (1)=Fast (2)=Slow\t\r\n"
                  "\r\n"
                  "BARDATA\r\n"
                  "20190102,000000,   100.5000,   101.2500,    99.7500,   100.0000,     1234,     1\r\n"
                  "20190103,000000,   100.0000,   102.0000,    98.5000,   101.5000,    99999,     2\r\n");
    // The two counts differ by the list-2 input: four are listed, and five values go into a
    // record.
    EXPECT_EQ(ctx.GetListedCount(), 4);
    EXPECT_EQ(ctx.GetEventInputCount(), 5);
    EXPECT_STREQ(ctx.GetListedInput(1)->m_name, "Mode");
    EXPECT_EQ(ctx.GetListedInput(4), nullptr);
    EXPECT_STREQ(ctx.GetInput2(0)->m_name, "Ctx");
    EXPECT_EQ(ctx.GetInput2(1), nullptr);

    // A record carries every input value, the bar field only the listed count.
    ctx.GetListedInput(2)->SetCurrent(ctx.GetListedInput(2)->GetValue(9));
    EXPECT_EQ(ctx.PutEvent(ctx.m_entryRec, 7), 52 + 4 * 5);
    ctx.m_eventFile.Close('R');
    const std::string events = ReadBytes(stem + ".vntr2");
    ASSERT_EQ(events.size(), 72u);
    // The bar field ends the 52 fixed bytes, at offset 48. Len is the third input, so its value is
    // at 52 + 2 x 4 = 60.
    EXPECT_EQ(events.substr(48, 4), Bytes("C0020000"));  // 7 x 100 + 4
    EXPECT_EQ(events.substr(60, 4), Bytes("3533F33F"));  // 1.9000002: the last sum of 1>2/0.1
}

TEST_F(RunCtxTest, NoFileModeAndMultiSymbol) {
    const CKLXDateTime day = DT(20190102);
    m_mgr.AddBar(&day, 1, 2, 0.5f, 1.5f, 10, 1, 0);
    CTxt msg;
    {
        CBTRunCtx ctx;
        ctx.StartRun(&m_mgr);
        ctx.m_strategy = "S";
        // Without files the call still reports success, so a caller cannot tell from the result
        // that nothing was written.
        ctx.m_noFiles = 1;
        EXPECT_EQ(ctx.WriteWFODef(msg, 1), 0);
        EXPECT_TRUE(NoFiles());
    }
    CBTRunCtx ctx;
    ctx.StartRun(&m_mgr);
    ctx.m_strategy = "S";
    // The folder is named MULTI instead of after the symbol, but the heading still says ES. Bars
    // are asked for and one exists, yet nothing follows the BARDATA line.
    ctx.m_multiSymbol = 1;
    ASSERT_EQ(ctx.WriteWFODef(msg, 1), 0);
    const std::string def = ReadBytes(m_root + "/S/MULTI/Daily_20190102_101112.vntr1");
    EXPECT_EQ(def.substr(0, 9), "\r\n0\r\nES\r\n");
    EXPECT_EQ(def.substr(def.size() - 11), "\r\nBARDATA\r\n");
}

TEST_F(RunCtxTest, PathsFollowThePathRule) {
    CBTRunCtx ctx;
    CTxt path;
    // A path that cannot be built gives 0 and an empty text, both without a manager and for a
    // letter other than H or E.
    EXPECT_EQ(ctx.GetWFODefPath('H', path), 0);  // no manager yet
    EXPECT_TRUE(path.IsEmpty());
    ctx.StartRun(&m_mgr);
    ctx.m_strategy = "a/b:c";
    // Changed after StartRun and still used: the path is built from the manager's symbol at the
    // time of the call.
    m_mgr.m_symbol = "CON";
    ASSERT_GT(ctx.GetWFODefPath('E', path), 0);
    EXPECT_STREQ(path, (m_root + "/a~2Fb~3Ac/~43ON/Daily_20190102_101112.vntr2").c_str());
    // Asking for the path is enough to create the folders that lead to it.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/a~2Fb~3Ac/~43ON"));
    EXPECT_EQ(ctx.GetWFODefPath('X', path), 0);
    EXPECT_TRUE(path.IsEmpty());
    // The slashes of the suffix are coded, so the dots between them stay part of the file name and
    // cannot lead out of the folder.
    ctx.m_nameSuffix = "/../x";
    ASSERT_GT(ctx.GetWFODefPath('H', path), 0);
    EXPECT_STREQ(path, (m_root + "/a~2Fb~3Ac/~43ON/Daily_20190102_101112~2F..~2Fx.vntr1").c_str());
}

TEST_F(RunCtxTest, RefusalsLeaveNoFiles) {
    CTxt msg;
    {
        CBTRunCtx ctx;  // no manager
        EXPECT_EQ(ctx.WriteWFODef(msg, 0), CBTRunCtx::kDefFileFailed);
        EXPECT_STREQ(msg, "WriteWFODef: no bar manager (StartRun first)");
    }
    {
        CBTRunCtx ctx;  // a manager without a symbol
        CBCM bare;
        ctx.StartRun(&bare);
        ctx.m_strategy = "S";
        EXPECT_EQ(ctx.WriteWFODef(msg, 0), CBTRunCtx::kDefFileFailed);
        EXPECT_STREQ(msg, "WriteWFODef: no run file path (symbol \"\", strategy \"S\")");
    }
    {
        CBTRunCtx ctx;  // 100 varied inputs: more than a record holds
        ctx.StartRun(&m_mgr);
        ctx.m_strategy = "S";
        // Each input has two values, so all 100 are varied. The limit of 99 fits the bar field,
        // which is the bar number times 100 plus the listed count: a count of 100 would read as
        // the next bar with no inputs.
        for (int i = 0; i < 100; ++i) ctx.m_inputs.AddSpec(("20/In" + std::to_string(i) + "|1,2").c_str(), msg);
        EXPECT_EQ(ctx.WriteWFODef(msg, 0), CBTRunCtx::kTooManyInputs);
        EXPECT_STREQ(msg, "WriteWFODef: 100 strategy inputs, an event record holds at most 99");
        EXPECT_EQ(ctx.GetListedCount(), 0);
    }
    // Checked here because the last case below puts a file under the root itself.
    EXPECT_TRUE(NoFiles());

    // The event file cannot be opened (a folder holds its name): no empty definition stays behind.
    CBTRunCtx ctx;
    ctx.StartRun(&m_mgr);
    ctx.m_strategy = "S";
    const std::string stem = m_root + "/S/ES/Daily_20190102_101112";
    // Writing a file below this name turns the name into a folder, which cannot be opened as the
    // event file.
    WriteBytes(stem + ".vntr2/keep", "x");
    EXPECT_EQ(ctx.WriteWFODef(msg, 0), CBTRunCtx::kEventFileFailed);
    EXPECT_NE(std::string(msg).find("Cannot open"), std::string::npos) << static_cast<const char*>(msg);
    EXPECT_FALSE(std::filesystem::exists(stem + ".vntr1"));
    // After the failed start the event file is not open, and a write reports that by its code.
    EXPECT_EQ(ctx.WriteEvent("x", 1), CRamFile::kNotOpenForWriting);
}

// One context for two runs: the first run's events are in its file when the second run opens its own.
TEST_F(RunCtxTest, ReusedContextKeepsTheFirstRun) {
    CBTRunCtx ctx;
    CTxt msg;
    ctx.StartRun(&m_mgr);
    ctx.m_strategy = "ITMEntry";
    ASSERT_EQ(ctx.WriteWFODef(msg, 0), 0) << static_cast<const char*>(msg);
    const std::string firstEvents(ctx.m_eventPath);
    ctx.m_entryRec.dt = DT(20190103);
    ctx.m_entryRec.kind = 1.0f;
    const int record = ctx.PutEvent(ctx.m_entryRec, 2);
    ASSERT_GT(record, 0);
    EXPECT_EQ(ctx.PutEvent(ctx.m_entryRec, 3), record);
    ctx.Reset();

    // The stamp in the names counts whole seconds, so the clock has to move on for the second run
    // to get names of its own.
    KlxAdvanceFixedClock(1000);
    ctx.StartRun(&m_mgr);
    ctx.m_strategy = "ITMEntry";
    ASSERT_EQ(ctx.WriteWFODef(msg, 0), 0) << static_cast<const char*>(msg);
    EXPECT_NE(firstEvents, std::string(ctx.m_eventPath));
    // Both records must be complete on disk although the test never closed the file itself.
    EXPECT_EQ(ReadBytes(firstEvents).size(), 2u * static_cast<size_t>(record));
}

TEST_F(RunCtxTest, ResetReleasesTheRun) {
    CBGM pool;
    CBCM* pooled = new CBCM;
    pool.Add(pooled);
    CBTSession session;
    session.m_stratBarNo1 = 5;
    CTxt msg;
    // Declared after the pool and the session, so it is destroyed before them and its pointers to
    // them stay valid for its whole life.
    CBTRunCtx ctx;
    ctx.StartRun(pooled);
    ctx.m_pool = &pool;
    ctx.m_session = &session;
    ctx.m_ownedMgr = new CBCM;
    ctx.m_alwaysListed = ctx.m_inputs.AddSpec("15/Lots|1", msg);
    ctx.m_inputs2.AddSpec("20/Ctx|1", msg);

    ctx.m_noFiles = 1;  // keeps the pool's managers
    // Both input lists are emptied, so the pointer to the always-listed input has to be cleared
    // too, or it would point at a deleted object. The session is not deleted, only its bar number
    // goes back to 0.
    ctx.ResetStrat(0);
    EXPECT_EQ(pool.GetSize(), 1);
    EXPECT_EQ(ctx.m_inputs.GetSize() + ctx.m_inputs2.GetSize(), 0);
    EXPECT_EQ(ctx.m_alwaysListed, nullptr);
    EXPECT_EQ(session.m_stratBarNo1, 0);
    EXPECT_NE(ctx.m_ownedMgr, nullptr);

    ctx.m_noFiles = 0;
    // With files in use again, the pool's managers are released. The context was running on one of
    // them, so that pointer is cleared as well, and the manager it owns is gone too.
    ctx.ResetStrat(1);
    EXPECT_EQ(pool.GetSize(), 0);
    EXPECT_EQ(ctx.m_mgr, nullptr);  // it was one of the pool's managers
    EXPECT_EQ(ctx.m_ownedMgr, nullptr);
    // ResetStrat left the links to pool and session in place; the full reset drops them, while
    // both objects live on.
    ctx.Reset();
    EXPECT_EQ(ctx.m_pool, nullptr);
    EXPECT_EQ(ctx.m_session, nullptr);
}

}  // namespace
