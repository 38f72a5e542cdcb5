// Whole runs through KLX_BT and the TradeStation 9.5 recorder, with fake platform objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "support/FakePlatform.h"
#include "Core/FileBytes.h"

namespace {


// Runs passes through KLX_BT with a fake strategy object in place of the platform and checks the
// files, the launched command and the use made of that object. Pass loads each bar and the inputs
// into the object, then calls the entry point, which gets them from there and not as arguments.
// One object serves a whole test, so its counters add up over the passes. The completion file is
// written on unloading, so tests call Unload before they look for it.
class TS95Run : public bttest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A number other than 0 makes its effect visible: it appears in the definition file and
        // changes the check values, which for 0 would be the plain time.
        el.platform.number = 7;
    }
    // One pass over the bars with these inputs.
    void Pass(const std::vector<float>& inputs, const std::vector<bttest::TestBar>& bars, int runKind = 0) {
        for (const auto& bar : bars) {
            el.SetBar(bar.Values(static_cast<int>(inputs.size()), runKind), inputs);
            ASSERT_EQ(KLX_BT("ES:U4", "Demo Strat", "Len/Mult", &el), 0) << bar.barNumber;
        }
    }
    std::string RunFolder() const { return root + "/Demo Strat/ES~3AU4/005Min"; }

    fake::Strategy el;
};

// The product is taken unsigned, so it wraps modulo 2^32 without signed overflow. For number 7 it
// is 1401181143, and XOR with 94000 gives 1401240807.
int32_t Check(int32_t number, uint32_t hhmmss) {
    return static_cast<int32_t>((uint32_t(number) * 2654435761u) ^ hhmmss);
}

TEST_F(TS95Run, GoldenRunFiles) {
    Pass({10.0f, 0.5f}, bttest::FourBars());
    const std::string defPath = RunFolder() + "/005Min_20240102_103000.vntr1";
    EXPECT_EQ(ReadFileBytes(defPath),
              "Len/Mult\r\n2\r\nES~3AU4\r\nDemo Strat\r\n20240102,103000\r\n7\r\n2.50\r\n0.25000\r\n"
              "50.00\r\nVersion=3.1a\r\n1\r\n5\r\n005Min\r\n" +
                  defPath + "\r\n0,,1,1,\r\n\r\nBARDATA\r\n" + bttest::FourBarLines());
    bttest::ExpectedEvent entry, exit;
    entry.hour = 9, entry.minute = 40, entry.volume = 2, entry.entry = 4801.25f, entry.kind = 1;
    // Apart from the check values, the events equal those the MultiCharts recorder writes for
    // these bars and inputs.
    entry.check = Check(7, 94000), entry.high = 4803, entry.low = 4800, entry.inputField = 202;
    entry.inputs = {10.0f, 0.5f};
    exit.hour = 9, exit.minute = 45, exit.exit = 4805.5f, exit.kind = 10;
    exit.check = Check(7, 95000), exit.high = 4805, exit.low = 4802, exit.inputField = 402;
    exit.inputs = {10.0f, 0.5f};
    EXPECT_EQ(ReadFileBytes(RunFolder() + "/000001/TS000001.vntr2"), entry.Bytes() + exit.Bytes());
    ASSERT_EQ(bttest::Launched().size(), 1u);
    EXPECT_EQ(bttest::Launched()[0], "@!C:\\VNTRMgr\\VNTRMgr.exe -N \"" + defPath + "\"");
    // Zero after the pass: what was taken from the platform object has been given back.
    EXPECT_EQ(el.Outstanding(), 0);
    EXPECT_TRUE(el.errors.raised.empty());
    // Twelve entries of 255, three for each of the four bars.
    EXPECT_EQ(el.dataIndexes, std::vector<int>(3 * 4, 255));
}

TEST_F(TS95Run, SecondPermutationWritesEventsOnlyAndDLLDoneCountsThem) {
    Pass({10.0f, 0.5f}, bttest::FourBars());
    Pass({12.0f, 0.5f}, bttest::FourBars());
    EXPECT_TRUE(std::filesystem::exists(RunFolder() + "/000001/TS000002.vntr2"));
    int defs = 0;
    // Adds 1 for each match. Definition files lie directly in the run folder, so subfolders need
    // no search.
    for (const auto& e : std::filesystem::directory_iterator(RunFolder()))
        defs += e.path().extension() == ".vntr1";
    EXPECT_EQ(defs, 1);
    EXPECT_EQ(bttest::Launched().size(), 1u);
    // A later pass with the first inputs finds permutation 1 again and starts a new definition file.
    bttest::SetClock(2024, 1, 2, 10, 31, 0);
    Pass({10.0f, 0.5f}, bttest::FourBars());
    EXPECT_TRUE(std::filesystem::exists(RunFolder() + "/005Min_20240102_103100.vntr1"));
    Unload();
    // Three passes but two different input sets: repeating the first set does not raise the count.
    EXPECT_EQ(ReadFileBytes(root + "/DLLDone.txt"), "2 Perm");
    EXPECT_TRUE(LogHas("Backtest completed with 2 Permutations"));
}

TEST_F(TS95Run, OnePermutationWritesNoDLLDone) {
    Pass({10.0f, 0.5f}, bttest::FourBars());
    Unload();
    EXPECT_FALSE(std::filesystem::exists(root + "/DLLDone.txt"));
}

// The test clock stands still, so both runs want the name 103000. The second takes the next
// second, 103001, instead of overwriting or appending.
TEST_F(TS95Run, SameSecondRestartKeepsTheEarlierDefinitionFile) {
    Pass({10.0f, 0.5f}, bttest::FourBars());
    const std::string first = RunFolder() + "/005Min_20240102_103000.vntr1";
    const std::string before = ReadFileBytes(first);
    Pass({10.0f, 0.5f}, bttest::FourBars());  // the same permutation again within the same second
    EXPECT_EQ(ReadFileBytes(first), before);
    EXPECT_TRUE(std::filesystem::exists(RunFolder() + "/005Min_20240102_103001.vntr1"));
}

TEST_F(TS95Run, FlaggedAndAllBarRunFolders) {
    auto bars = bttest::FourBars();
    Pass({10.0f, 0.5f}, bars, 1);
    EXPECT_TRUE(
        std::filesystem::exists(root + "/Demo Strat/ES~3AU4/P_005Min/P_005Min_20240102_103000_P.vntr1"))
        << "flagged: P_ folder, definition name with _P";
    // The leading 1 marks the flagged run; the unflagged one has 0 there.
    EXPECT_NE(ReadFileBytes(root + "/Demo Strat/ES~3AU4/P_005Min/P_005Min_20240102_103000_P.vntr1")
                  .find("\r\n1,,1,1,\r\n"),
              std::string::npos);
    // The number goes on to 2 although the folder is new: here it is counted across run folders.
    Pass({11.0f, 0.5f}, bars, 3);  // new permutation, run kind 3: A_ folder, every bar a kind-99 record
    const std::string events = ReadFileBytes(root + "/Demo Strat/ES~3AU4/A_005Min/000001/TS000002.vntr2");
    const auto ev = bttest::ParseEvents(events, 2);
    ASSERT_EQ(ev.size(), 4u);
    for (const auto& e : ev) EXPECT_EQ(e.kind, 99.0f);
}

}  // namespace
