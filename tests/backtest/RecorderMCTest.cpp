// Whole runs through KLX_BTEvtMC (MultiCharts): permutation numbers from Seq.txt, one event file per
// permutation, the definition file by permutation 1, released on the last bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "backtest/BtRecorderCommon.h"
#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "Core/FileBytes.h"

namespace {


// Feeds hand-made bars to the recorder, mostly through its MultiCharts entry point, and compares
// the run files, the log and the launched commands with fixed expectations. Bar turns one test bar
// into the float record the entry point takes, and Pass sends a row of bars with one set of
// inputs. Open permutations live between calls in the shared manager behind BtMgr(), so order
// matters: bars in time sequence, settings before the pass they affect, and Unload before looking
// at what is written at the end.
class MCRun : public bttest::LibraryTest {
protected:
    // The defaults describe the run whose files RunFolder() points to. The record stays in a local
    // vector because the entry point gets a bare pointer, which must be valid for the whole call.
    int Bar(const bttest::TestBar& bar, const std::vector<float>& inputs, int runKind = 0,
            const char* symbol = "ES:U4", const char* strategy = "Demo Strat",
            const char* names = "Len/Mult") {
        const std::vector<float> rec = bar.Record(0);
        return KLX_BTEvtMC(symbol, strategy, names, runKind, static_cast<int>(inputs.size()), inputs.data(),
                           rec.data());
    }
    // ASSERT_EQ in a helper leaves only the helper: after a failed bar the rest of the pass is
    // skipped, but the calling test goes on.
    void Pass(const std::vector<float>& inputs, const std::vector<bttest::TestBar>& bars, int runKind = 0) {
        for (const auto& bar : bars) ASSERT_EQ(Bar(bar, inputs, runKind), 0);
    }
    // The colon of "ES:U4" becomes ~3A (its hex code) in the folder name. This path fits unflagged
    // runs only; other run kinds and all-bar runs get a different last folder.
    std::string RunFolder() const { return root + "/Demo Strat/ES~3AU4/005Min"; }
};

TEST_F(MCRun, GoldenRunFilesOfTwoPermutations) {
    Pass({10.0f, 0.5f}, bttest::FourBars());
    Pass({12.0f, 0.5f}, bttest::FourBars());
    // Seq.txt keeps the last number given out, so it reads 2 after two permutations.
    EXPECT_EQ(ReadFileBytes(RunFolder() + "/Seq.txt"), "2\n");
    const std::string defPath = RunFolder() + "/005Min_20240102_103000.vntr1";
    // The bar lines appear once although two passes ran: permutation 1 writes them and the second
    // pass must leave this file alone.
    EXPECT_EQ(ReadFileBytes(defPath),
              "Len/Mult\r\n2\r\nES~3AU4\r\nDemo Strat\r\n20240102,103000\r\n0\r\n2.50\r\n0.25000\r\n"
              "50.00\r\nVersion=3.1a\r\n1\r\n5\r\n005Min\r\n" +
                  defPath + "\r\n0,,2\r\n\r\nBARDATA\r\n" + bttest::FourBarLines());
    // The position opens on bar 2 and is flat again on bar 4. The input field is inputs + 100 x
    // bar: 2 + 100 x 2 = 202 and 2 + 100 x 4 = 402. The exit carries the time of bar 3 (09:45),
    // while its check value 95000 and its field belong to bar 4.
    bttest::ExpectedEvent entry, exit;
    entry.hour = 9, entry.minute = 40, entry.volume = 2, entry.entry = 4801.25f, entry.kind = 1;
    entry.check = 94000, entry.high = 4803, entry.low = 4800, entry.inputField = 202;
    exit.hour = 9, exit.minute = 45, exit.exit = 4805.5f, exit.kind = 10;
    exit.check = 95000, exit.high = 4805, exit.low = 4802, exit.inputField = 402;
    entry.inputs = exit.inputs = {10.0f, 0.5f};
    EXPECT_EQ(ReadFileBytes(RunFolder() + "/000001/MC000001.vntr2"), entry.Bytes() + exit.Bytes());
    // Same bars, so the second file may differ from the first in the input values alone.
    entry.inputs = exit.inputs = {12.0f, 0.5f};
    EXPECT_EQ(ReadFileBytes(RunFolder() + "/000001/MC000002.vntr2"), entry.Bytes() + exit.Bytes());
    // Two permutations, one command: the manager is started with the definition file, which only
    // the first one makes.
    ASSERT_EQ(bttest::Launched().size(), 1u);
    EXPECT_EQ(bttest::Launched()[0], "@!C:\\VNTRMgr\\VNTRMgr.exe -M \"" + defPath + "\"");
    EXPECT_EQ(BtMgr().perms.GetSize(), 0);  // released on their last bars
    // DLLDone.txt is a matter of unloading, so its absence proves something only after Unload.
    Unload();
    EXPECT_FALSE(std::filesystem::exists(root + "/DLLDone.txt")) << "MultiCharts runs write none";
}

// A position equal to AllBarVol on the bars turns the pass into an all-bar run: the folder name
// gets an A in front and each of the four bars becomes a kind-99 record, where the usual bars give
// just an entry and an exit.
TEST_F(MCRun, AllBarRunFolderAndAutoExitAndAutostart) {
    SetGlobalAppValue("AllBarVol", "5", "VNTRMgr");
    SetGlobalAppValue("AUTOEXIT", "1", "VNTRMgr");
    auto bars = bttest::FourBars();
    for (auto& b : bars) b.pos = 5;
    Pass({10.0f}, bars);
    const auto ev =
        bttest::ParseEvents(ReadFileBytes(root + "/Demo Strat/ES~3AU4/A005Min/000001/MC000001.vntr2"), 1);
    ASSERT_EQ(ev.size(), 4u);
    for (const auto& e : ev) EXPECT_EQ(e.kind, 99.0f);
    ASSERT_EQ(bttest::Launched().size(), 1u);
    // rfind with start 0 can match only at the beginning, so this is a starts-with test. AUTOEXIT
    // puts -X before -M, with two spaces ahead of it.
    EXPECT_EQ(bttest::Launched()[0].rfind("@!C:\\VNTRMgr\\VNTRMgr.exe  -X -M \"", 0), 0u)
        << bttest::Launched()[0];

    // Changed between two passes without unloading, and the next run already obeys it: files are
    // written, but the launch count stays at 1.
    SetGlobalAppValue("AUTOSTART", "0", "VNTRMgr");
    Pass({11.0f}, bttest::FourBars(), 1);  // flagged: "_P" after the name
    // The number is 1 again because Seq.txt lies in the run folder, and this folder is new.
    EXPECT_TRUE(std::filesystem::exists(root + "/Demo Strat/ES~3AU4/005Min_P/000001/MC000001.vntr2"));
    EXPECT_EQ(bttest::Launched().size(), 1u);
    EXPECT_TRUE(LogHas("AutoPilot: Disabled (Registry=0)"));
}

// A name that starts with * marks a context input. With three inputs and one such name, 3 - 1 = 2
// inputs identify a permutation, so 1.0 against 2.0 in the third place finds the same one, while
// 0.75 in the second place opens another.
TEST_F(MCRun, ContextInputsDoNotTellPermutationsApart) {
    auto bars = bttest::FourBars();
    bars[3].lastBar = 0;  // keep the permutation open
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f, 0.5f, 1.0f}, 0, "ES", "S", "Len/Mult/*Ctx"), 0);
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f, 0.5f, 2.0f}, 0, "ES", "S", "Len/Mult/*Ctx"), 0);
    // Counting works only while the permutations are open; with the last-bar flag left on, each
    // would be gone from the list by now.
    EXPECT_EQ(BtMgr().perms.GetSize(), 1);
    EXPECT_EQ(BtMgr().inputCount, 2);
    for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f, 0.75f, 2.0f}, 0, "ES", "S", "Len/Mult/*Ctx"), 0);
    EXPECT_EQ(BtMgr().perms.GetSize(), 2);
}

// The array really holds 100 floats, so it is the count itself that is refused, with -2.
TEST_F(MCRun, InputCountsOutsideTheBuffersAreRefused) {
    const std::vector<float> rec = bttest::FourBars()[0].Record();
    float inputs[100] = {};
    EXPECT_EQ(KLX_BTEvtMC("ES", "S", "A", 0, 100, inputs, rec.data()), -2);
    EXPECT_EQ(KLX_BTEvtMC("ES", "S", "A", 0, -1, inputs, rec.data()), -2);
    EXPECT_TRUE(LogHas("Input count 100 outside 0..99"));
    // Three context names but one input: the identifying count would be negative.
    EXPECT_EQ(KLX_BTEvtMC("ES", "S", "*A/*B/*C", 0, 1, inputs, rec.data()), -2);
    // 1 input - 3 context names = -2 identifying inputs.
    EXPECT_TRUE(LogHas("3 context inputs but only 1 inputs"));
    EXPECT_EQ(BtMgr().perms.GetSize(), 0);
    // No folder means the refusal comes before any file work. This check has to precede the
    // accepted call below, which uses the same strategy name.
    EXPECT_FALSE(std::filesystem::exists(root + "/S"));
    EXPECT_EQ(KLX_BTEvtMC("ES", "S", "A", 0, 99, inputs, rec.data()), 0);  // 99 is the limit
}

// A null pointer gives -1 and a log line naming the entry point and the missing argument. The
// second call passes zero inputs and no record, and the line names the record.
TEST_F(MCRun, MissingRecordOrInputsEndInTheCrashLine) {
    const std::vector<float> rec = bttest::FourBars()[0].Record();
    EXPECT_EQ(KLX_BTEvtMC("ES", "S", "A", 0, 1, nullptr, rec.data()), -1);
    EXPECT_EQ(KLX_BTEvtTS("ES", "S", "A", 0, 0, nullptr, nullptr), -1);
    EXPECT_TRUE(LogHas("CRASH ERROR KLX_BTEvtMC: inputs missing"));
    EXPECT_TRUE(LogHas("CRASH ERROR KLX_BTEvtTS: bar record missing"));
}

TEST_F(MCRun, SymbolsStayInTheirFolderAndTheCommandKeepsOneArgument) {
    for (const char* symbol : {"..", "A\"B -X C", "../../evil"}) {
        // The three symbols share one manager and one launch list, so both are reset by hand;
        // otherwise the launch count and the input state of one symbol would carry over to the
        // next.
        bttest::Launched().clear();
        BtMgr().ReleasePerm(nullptr);
        BtMgr().inputBytes = 0;
        BtMgr().inputsKnown = false;
        auto bars = bttest::FourBars();
        for (const auto& b : bars) ASSERT_EQ(Bar(b, {10.0f}, 0, symbol, "Demo Strat", "Len"), 0) << symbol;
        ASSERT_EQ(bttest::Launched().size(), 1u) << symbol;
        const std::string& cmd = bttest::Launched()[0];
        const std::string prefix = "@!C:\\VNTRMgr\\VNTRMgr.exe -M \"" + root + "/Demo Strat/";
        EXPECT_EQ(cmd.rfind(prefix, 0), 0u) << cmd;
        // Two quotes are the pair around the path. An unencoded quote from the second symbol would
        // end the argument early and turn its -X into an option.
        EXPECT_EQ(std::count(cmd.begin(), cmd.end(), '"'), 2) << cmd;
        EXPECT_EQ(cmd.back(), '"') << cmd;
    }
    // A name made of dots alone means the parent folder, so its dots are encoded too. In the third
    // symbol encoding the slashes is enough, as "..~2F..~2Fevil" is one ordinary name.
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Demo Strat/~2E~2E"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Demo Strat/A~22B -X C"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Demo Strat/..~2F..~2Fevil"));
    EXPECT_FALSE(std::filesystem::exists(temp.File("evil")));
}

// With a null strategy the call closes the open permutation: it adds a kind-0 record with the
// close as exit price, field -1 instead of 1 + 100 x 4 = 401, and zeros in place of the inputs
// passed.
TEST_F(MCRun, NullStrategyWritesTheClosingRecord) {
    auto bars = bttest::FourBars();
    // The pass must not end on a last bar, or the permutation would be released before the closing
    // call could find it.
    bars[3].lastBar = 0;
    Pass({10.0f}, bars);
    auto closing = bars[3];
    closing.lastBar = 1;
    const std::vector<float> rec = closing.Record();
    const float inputs[1] = {10.0f};
    ASSERT_EQ(KLX_BTEvtMC("ES:U4", nullptr, "Len", 0, 1, inputs, rec.data()), 0);
    const auto ev = bttest::ParseEvents(ReadFileBytes(RunFolder() + "/000001/MC000001.vntr2"), 1);
    ASSERT_EQ(ev.size(), 3u);  // entry, exit, closing
    EXPECT_EQ(ev[2].kind, 0.0f);
    EXPECT_EQ(ev[2].inputField, -1);
    EXPECT_EQ(ev[2].exit, 4804.0f);  // the close
    EXPECT_EQ(ev[2].inputs, std::vector<float>{0.0f});
}

// The log of a run at the level the library loads with: every line of every bar, byte for byte
// (pointers, build stamp and the test's folder put in words).
TEST_F(MCRun, DefaultLogLevelLogsEveryBarAsBefore) {
    // Two permutations bar by bar (the look-up compares with both), the second short.
    const auto longBars = bttest::FourBars();
    auto shortBars = longBars;
    shortBars[1].pos = shortBars[2].pos = -1;
    // Shows up as nVol in the 09:40 log line, where its six characters overrun the five-wide
    // column.
    shortBars[1].second = -12345;
    // Alternating keeps both permutations open, so the look-up has to choose. It runs from the
    // newest down: permutation 1 is found after a miss on 2, and once 1 is closed only 2 is
    // compared.
    for (size_t i = 0; i < longBars.size(); ++i) {
        ASSERT_EQ(Bar(longBars[i], {10.0f, 0.5f}), 0);
        ASSERT_EQ(Bar(shortBars[i], {-2.5f, 1e6f}), 0);
    }
    // The last expected line comes from the manager's destructor, so the library must be unloaded
    // before the log is read.
    Unload();
    std::string log = ReadFileBytes(root + "/logs/20240102/KLX_BT.log");
    // Pointers differ from run to run and may or may not print with 0x. An empty "()" at a line
    // end stays as it is, since the pattern needs a hex digit after it.
    log = std::regex_replace(log, std::regex("(Mgr=|\\(\\)) ?(0x)?[0-9a-fA-F]+"), "$1P");
    log = std::regex_replace(log, std::regex(BtBuildDate() + std::string(" ") + BtBuildTime()), "BUILD");
    // Ends because each turn removes one occurrence and the word put in does not contain the path.
    for (size_t at; (at = log.find(root)) != std::string::npos;) log.replace(at, root.size(), "ROOT");
    const std::string lines = R"(INIT            |====== Opening ROOT/logs/20240102/KLX_BT.log ======
BTMC-0          |CBTDLLMgr::CBTDLLMgr()P
BTMC            |Bar#000001 ES~3AU4 Demo Strat 005Min Date=1240102 Time= 935 Close=4801
BTMC            |Bar#000001 Date=1240102, Time=   935, init 2 Inputs(Context=0) Inp1+2=10,0.5 Mgr=P
BTMC-D          |FindMCPerm: Max=0  Bytes=8 Inp1+2+3=10,0.5,0
BTMC-D3         |New Perm: 2 Inputs, 8 Bytes, Inp1+2+3=10.000000,0.500000,0.000000
BTMC-A          |Base: (ROOT/Demo Strat/ES~3AU4)
KLX_BT          |Init Cache Dir: ROOT/Demo Strat/ES~3AU4/005Min
KLX_BT          |GetNextPermSeq: 1  (ROOT/Demo Strat/ES~3AU4/005Min/Seq.txt, ROOT/Demo Strat/ES~3AU4/005Min)
BTMC-B          |Perm#000001 First=1 Data=ROOT/Demo Strat/ES~3AU4/005Min/000001/MC000001.vntr2 Def=ROOT/Demo Strat/ES~3AU4/005Min/005Min_20240102_103000.vntr1 Mgr=P MaxPerm=1
BTMC-Def        |New Def: ROOT/Demo Strat/ES~3AU4/005Min/005Min_20240102_103000.vntr1 (0) ()
BTMC-Def        |New Run: ROOT/Demo Strat/ES~3AU4/005Min/005Min_20240102_103000.vntr1 (MC20170413 Version=3.1a BUILD, Vol=0/31415926)
BTMC-Def        |New Run: Base (ROOT/Demo Strat/ES~3AU4) Strat=Demo Strat(ES~3AU4)
BTMC            |AutoPilot: Cmd=@!C:\VNTRMgr\VNTRMgr.exe -M "ROOT/Demo Strat/ES~3AU4/005Min/005Min_20240102_103000.vntr1", bPot=0
BTMC            |AutoPilot: waiting for end of MC optimization ...
BTMC-D          |20240102,093500,Perm#00001,nShares0=    0, nVol=    0, bFirstRun=1, nInp=2, LastBar=0
BTMC            |Bar#000001 ES~3AU4 Demo Strat 005Min Date=1240102 Time= 935 Close=4801
BTMC-D          |FindMCPerm: Max=1  Bytes=8 Inp1+2+3=-2.5,1e+06,0
BTMC-D2         |IsSameImp Perm#000001: 0 (-2.5,1e+06,0,0,0,0,0,0 / 10,0.5,0,0,0,0,0,0)
BTMC-D3         |New Perm: 2 Inputs, 8 Bytes, Inp1+2+3=-2.500000,1000000.000000,0.000000
BTMC-A          |Base: (ROOT/Demo Strat/ES~3AU4)
KLX_BT          |GetNextPermSeq: 2  (ROOT/Demo Strat/ES~3AU4/005Min/Seq.txt, ROOT/Demo Strat/ES~3AU4/005Min)
BTMC-B          |Perm#000002 First=0 Data=ROOT/Demo Strat/ES~3AU4/005Min/000001/MC000002.vntr2 Def= Mgr=P MaxPerm=2
BTMC-D          |20240102,093500,Perm#00002,nShares0=    0, nVol=    0, bFirstRun=0, nInp=2, LastBar=0
BTMC-D          |FindMCPerm: Max=2  Bytes=8 Inp1+2+3=10,0.5,0
BTMC-D2         |IsSameImp Perm#000002: 0 (10,0.5,0,0,0,0,0,0 / -2.5,1e+06,0,0,0,0,0,0)
BTMC-D2         |IsSameImp Perm#000001: 1 (10,0.5,0,0,0,0,0,0 / 10,0.5,0,0,0,0,0,0)
BTMC-D          |FindMCPerm: Found Perm#000001
BTMC-D          |20240102,094000,Perm#00001,nShares0=    2, nVol=    0, bFirstRun=1, nInp=2, LastBar=0
BTMC-E          |nWr=   60, nBy=   60
BTMC-D          |FindMCPerm: Max=2  Bytes=8 Inp1+2+3=-2.5,1e+06,0
BTMC-D2         |IsSameImp Perm#000002: 1 (-2.5,1e+06,0,0,0,0,0,0 / -2.5,1e+06,0,0,0,0,0,0)
BTMC-D          |FindMCPerm: Found Perm#000002
BTMC-D          |20240102,094000,Perm#00002,nShares0=   -1, nVol=-12345, bFirstRun=0, nInp=2, LastBar=0
BTMC-E          |nWr=   60, nBy=   60
BTMC-D          |FindMCPerm: Max=2  Bytes=8 Inp1+2+3=10,0.5,0
BTMC-D2         |IsSameImp Perm#000002: 0 (10,0.5,0,0,0,0,0,0 / -2.5,1e+06,0,0,0,0,0,0)
BTMC-D2         |IsSameImp Perm#000001: 1 (10,0.5,0,0,0,0,0,0 / 10,0.5,0,0,0,0,0,0)
BTMC-D          |FindMCPerm: Found Perm#000001
BTMC-D          |20240102,094500,Perm#00001,nShares0=    2, nVol=    0, bFirstRun=1, nInp=2, LastBar=0
BTMC-D          |FindMCPerm: Max=2  Bytes=8 Inp1+2+3=-2.5,1e+06,0
BTMC-D2         |IsSameImp Perm#000002: 1 (-2.5,1e+06,0,0,0,0,0,0 / -2.5,1e+06,0,0,0,0,0,0)
BTMC-D          |FindMCPerm: Found Perm#000002
BTMC-D          |20240102,094500,Perm#00002,nShares0=   -1, nVol=    0, bFirstRun=0, nInp=2, LastBar=0
BTMC-D          |FindMCPerm: Max=2  Bytes=8 Inp1+2+3=10,0.5,0
BTMC-D2         |IsSameImp Perm#000002: 0 (10,0.5,0,0,0,0,0,0 / -2.5,1e+06,0,0,0,0,0,0)
BTMC-D2         |IsSameImp Perm#000001: 1 (10,0.5,0,0,0,0,0,0 / 10,0.5,0,0,0,0,0,0)
BTMC-D          |FindMCPerm: Found Perm#000001
BTMC-D          |20240102,095000,Perm#00001,nShares0=    0, nVol=    0, bFirstRun=1, nInp=2, LastBar=1
BTMC-E          |nWr=   60, nBy=   60
BTMC-X4         |Closing Perm#1
BTMC-X4         |Close Perm#000001: 2 Events (ROOT/Demo Strat/ES~3AU4/005Min/000001/MC000001.vntr2)
BTMC-D          |FindMCPerm: Max=1  Bytes=8 Inp1+2+3=-2.5,1e+06,0
BTMC-D2         |IsSameImp Perm#000002: 1 (-2.5,1e+06,0,0,0,0,0,0 / -2.5,1e+06,0,0,0,0,0,0)
BTMC-D          |FindMCPerm: Found Perm#000002
BTMC-D          |20240102,095000,Perm#00002,nShares0=    0, nVol=    0, bFirstRun=0, nInp=2, LastBar=1
BTMC-E          |nWr=   60, nBy=   60
BTMC-X4         |Closing Perm#2
BTMC-X4         |Close Perm#000002: 2 Events (ROOT/Demo Strat/ES~3AU4/005Min/000001/MC000002.vntr2)
BTMC-0          |CBTDLLMgr::~CBTDLLMgr()P
)";
    std::string expected;  // the lines end in CR LF
    // A raw string holds bare line feeds, so the carriage returns are added here.
    for (char c : lines) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(log, expected);
}

}  // namespace
