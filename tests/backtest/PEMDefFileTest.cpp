// Exit-definition files: settings, definitions, value lists and ranges, and the error lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Core/TempFolder.h"
#include "backtest/PosExitMgr.h"

namespace {

class PemFile : public ::testing::Test {
protected:
    // Loads text as a pem file into the manager: the loader's result.
    int Load(const std::string& text) {
        const std::string path = temp.File("test.pem");
        std::ofstream(path, std::ios::binary) << text;
        mgr.m_useAmountStart = 0;  // the tests' values are ticks unless they say otherwise
        return mgr.LoadDefFile(path.c_str(), error);
    }
    std::vector<float> List(const char* keyword, int list) {
        std::vector<float> out;
        const CPEMDef* def = mgr.FindDef(keyword);
        if (!def) return out;
        for (int i = 0; i < def->GetListSize(list); ++i) out.push_back(def->GetListValue(list, i));
        return out;
    }
    std::string Error() const { return static_cast<const char*>(error); }

    TempFolder temp;
    CPosExitMgr mgr;
    CTxt error;
};

TEST_F(PemFile, CommentsOnlyGiveTheEndOfDataDefinition) {
    EXPECT_EQ(Load("; nothing but a comment\r\n\r\n   \r\n"), 1);
    ASSERT_EQ(mgr.GetDefCount(), 1);
    const CPEMDef* def = mgr.GetDef(0);
    EXPECT_STREQ(def->m_keyword, "EoData");
    EXPECT_STREQ(def->m_name, "End of Data");
    EXPECT_EQ(def->m_kind, PEM_EODATA);
    EXPECT_EQ(List("EoData", 0), std::vector<float>{1});
}

TEST_F(PemFile, ValueListsAndRanges) {
    struct Case {
        const char* line;
        const char* keyword;
        std::vector<float> list0, list1;
    };
    const Case cases[] = {
        {"Stop: 10", "Stop", {10}, {0}},
        {"stop: 10", "Stop", {10}, {0}},  // keywords ignore case
        {"  Trail  : 0,8,4", "Trail", {4, 8}, {0}},  // zero and negatives leave list 0
        {"Trail: 8|-2", "Trail", {8}, {-2}},
        {"Target: 10>30/10", "Target", {10, 20, 30}, {0}},
        {"Target: 10>12/0", "Target", {10, 11, 12}, {0}},
        {"Target: 10>30/-10", "Target", {10, 20, 30}, {0}},
        {"Target: 5, 1>2/0.5 |3,1", "Target", {1, 1.5f, 2, 5}, {1, 3}},
        {"EoDay: $1545", "EoDay", {1545}, {}},  // money of a kind that is no price kind stays
        {"StopAge: $T5|4", "StopAge", {5}, {4}},
        {"BrkEvenTarget: 6|0", "BrkEvenTarget", {6}, {0}},
        {"Stop: 1e1|-5e-1", "Stop", {10}, {-0.5f}},
        {"Stop: 0x10,12abc", "Stop", {12}, {0}},  // hexadecimal is no number; a number ends at a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_GE(Load(std::string(c.line) + "\r\n"), 1) << Error();
        EXPECT_EQ(List(c.keyword, 0), c.list0);
        EXPECT_EQ(List(c.keyword, 1), c.list1);
    }
}

TEST_F(PemFile, MoneyValuesBecomeTicksOfPriceKinds) {
    EXPECT_EQ(Load("TickAmount=12.5\r\nStop: $250\r\nUseAmount\r\nTarget: 125\r\nUseTick\r\nTrail: 7\r\n"), 1);
    EXPECT_EQ(List("Stop", 0), std::vector<float>{20});
    EXPECT_EQ(List("Target", 0), std::vector<float>{10});
    EXPECT_EQ(List("Trail", 0), std::vector<float>{7});
}

TEST_F(PemFile, Settings) {
    EXPECT_EQ(Load("Comm=2.5\r\nTickAmount=12.5\r\ntick=0.25\r\n"), 1);
    EXPECT_FLOAT_EQ(mgr.m_commission, 2.5f);
    EXPECT_FLOAT_EQ(mgr.m_amountPerTick, 12.5f);  // never taken for Tick=
    EXPECT_FLOAT_EQ(mgr.m_tickSize, 0.25f);
    EXPECT_FALSE(mgr.ExitsForbidden());
}

TEST_F(PemFile, AllowExit) {
    const std::pair<const char*, bool> cases[] = {
        {"AllowExit: 1", false}, {"AllowExit: 0", true}, {"AllowExit", true}, {"AllowExit: -3", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Load(std::string(c.first) + "\r\n"), 1) << c.first;
        EXPECT_EQ(mgr.ExitsForbidden() != 0, c.second) << c.first;
    }
    Load("AllowExit: 0\r\n");
    Load("Stop: 4\r\n");  // every load starts with exits allowed
    EXPECT_FALSE(mgr.ExitsForbidden());
}

TEST_F(PemFile, CombinationsAndStrides) {
    EXPECT_EQ(Load("Stop: 10,20\r\nTarget: 5>15/5\r\n"), 6);
    EXPECT_EQ(mgr.FindDef("Stop")->m_stride, 1);
    EXPECT_EQ(mgr.FindDef("Stop")->m_varCount, 2);
    EXPECT_EQ(mgr.FindDef("Target")->m_stride, 2);
    EXPECT_EQ(mgr.FindDef("Target")->m_varCount, 3);
    EXPECT_EQ(mgr.FindDef("EoData")->m_stride, 6);
    EXPECT_EQ(mgr.m_combinations, 6);
}

TEST_F(PemFile, DefinitionWithAnEmptyListIsDropped) {
    // A range from high to low gives nothing; "inf" is no number (0) in every build.
    EXPECT_EQ(Load("Trail: 0\r\nStop: 30>10/10\r\nTarget: inf\r\n"), 1);
    EXPECT_EQ(mgr.FindDef("Target"), nullptr);
    EXPECT_EQ(mgr.FindDef("Trail"), nullptr);
    EXPECT_EQ(mgr.FindDef("Stop"), nullptr);
    EXPECT_EQ(mgr.GetDefCount(), 1);
}

TEST_F(PemFile, BadLinesFailWithTheirMessage) {
    struct Case {
        const char* text;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"Stops: 10\r\n", -2, "Line#01:\r\nUnknown Exit Instruction: Stops: 10\r\n("},
        {"Stop: 4\r\nstop: 5\r\n", -2, "Line#02: Duplicate Exit Instruction: stop: 5\r\n("},
        {"EoDay: 1545|2\r\n", -2, "Line#01:\r\nExpected 1 Value Lists - but found 2 in:EoDay: 1545|2\r\n("},
        {"Stop\r\n", -2, "Line#01:\r\nExpected 2 Value Lists - but found 0 in:Stop\r\n("},
        {"Stop: 1|2|3\r\n", -2, "Expected 2 Value Lists - but found 3"},
        // Money before any amount per tick has no tick value.
        {"UseAmount\r\nStop: 250\r\n", -2, "Line#02:\r\nMoney Value without TickAmount in:Stop: 250\r\n("},
        {"Stop: $250\r\nTickAmount=12.5\r\n", -2, "Money Value without TickAmount"},
        // A range that would never end or fill the memory.
        {"Target: 1>1000000000/1\r\n", -2, "Line#01:\r\nToo many Values (more than 100000) in:"},
        {"Target: 16777216>16777300/0.5\r\n", -2, "Too many Values"},
        {"Target: 1>1e30/1\r\n", -2, "Too many Values"},
        // Tick counts no int holds (1e39 is beyond the float range too).
        {"Stop: 1e39\r\n", -2, "Line#01:\r\nValue out of Range in:Stop: 1e39\r\n("},
        {"Trail: 8|-3e9\r\n", -2, "Value out of Range"},
        {"Target: 3e9\r\n", -2, "Value out of Range"},
        // Combinations beyond the 32-bit count.
        {"Stop: 1>60000|1>60000\r\nTarget: 1>60000\r\n", -2, "Too many Exit Combinations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        error = "old text";
        EXPECT_EQ(Load(c.text), c.result);
        EXPECT_NE(Error().find(c.message), std::string::npos) << Error();
        EXPECT_EQ(mgr.GetDefCount(), 0);  // nothing stays loaded
    }
}

TEST_F(PemFile, SettingsBeforeABadLineStay) {
    EXPECT_EQ(Load("Tick=0.5\r\nStop: 4\r\nNonsense\r\n"), -2);
    EXPECT_FLOAT_EQ(mgr.m_tickSize, 0.5f);
    EXPECT_EQ(mgr.GetDefCount(), 0);
}

TEST_F(PemFile, MissingFile) {
    EXPECT_EQ(mgr.LoadDefFile(temp.File("none.pem").c_str(), error), -1);
    EXPECT_FALSE(Error().empty());
    EXPECT_EQ(mgr.GetDefCount(), 0);
}

}  // namespace
