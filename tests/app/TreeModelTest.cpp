// The tree of the left pane as a function of the position set.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "app/quonel/TreeModel.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {
// Builds a closed position on one day. The profit is given by the caller and not worked out from
// the fixed prices 100 and 101, so the two need not match.
CPosRec* Pos(const char* symbol, int date, int time, int volume, float profit, int bar) {
    auto* r = new CPosRec;
    r->SetSymbol(symbol);
    r->entry.SetDT(static_cast<uint32_t>(date), static_cast<uint32_t>(time));
    // Times are written as HHMMSS, so adding 1000 is ten minutes: 93100 becomes 94100. This holds
    // for start times with minutes below 50.
    r->exit.SetDT(static_cast<uint32_t>(date), static_cast<uint32_t>(time + 1000));
    r->volume = volume;
    r->entryPrice = 100;
    r->exitPrice = 101;
    r->profit = profit;
    r->barNumber = static_cast<uint16_t>(bar);
    return r;
}

// Two positions in ES and one in NQ, so the symbol branch has two groups of different size. The
// order is that of a real load: sort, derive the statistics, then build the groups.
void Fill(CPosSet& set) {
    set.AddPos(Pos("ES", 20140106, 93100, 1, 50, 1));
    set.AddPos(Pos("NQ", 20140107, 100000, -2, -20, 2));
    set.AddPos(Pos("ES", 20140108, 110000, 1, 30, 3));
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    ASSERT_EQ(set.BuildGroups(error, 0), 0) << static_cast<const char*>(error);
}

// Both values are needed, since image alone is shared by all groups of a type. The pointer leads
// into the caller's vector and is valid as long as that is unchanged; null when nothing matches.
const QuonelTreeNode* Find(const std::vector<QuonelTreeNode>& nodes, int image, int data) {
    for (const QuonelTreeNode& n : nodes)
        if (n.image == image && n.data == data) return &n;
    return nullptr;
}
}  // namespace

TEST(TreeModel, EmptyDocumentIsTheSingleEmptyRoot) {
    AppIniSandbox sandbox;
    CPosSet set;
    auto nodes = BuildQuonelTree(set);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_STREQ(nodes[0].text, "<Empty>");
    EXPECT_EQ(nodes[0].image, 0);
}

TEST(TreeModel, RootPositionsAndGroupBranches) {
    AppIniSandbox sandbox;
    CPosSet set;
    Fill(set);
    set.filePath = "C:/data/Trades.qonl";
    set.setName = "SmaCross";
    auto nodes = BuildQuonelTree(set);
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_STREQ(nodes[0].text, "Trades.qonl, Strategy=SmaCross");
    // The root's data is the number of positions; a nonzero value is what makes a click on it show
    // them all.
    EXPECT_EQ(nodes[0].data, 3);
    EXPECT_TRUE(nodes[0].expanded);
    EXPECT_STREQ(nodes[1].text, "3 Positions");
    EXPECT_EQ(nodes[1].image, 1);
    EXPECT_EQ(nodes[1].lazyChildren, 3) << "positions come when the branch opens";

    // Every group of the set appears once, under the branch of its type, parents before children.
    int groups = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QuonelTreeNode& n = nodes[i];
        // Parents are indexes into the same list. A parent always precedes its children, so the
        // tree can be filled in one pass; for the root this means a negative index.
        ASSERT_LT(n.parent, static_cast<int>(i));
        // A type t has image 2t+1 for its branch and 2t+2 for its groups: type 2 gives 5 and 6.
        // Starting at 4 leaves out the root and the single positions.
        if (n.image >= 4 && n.image % 2 == 0) {
            ++groups;
            // The data holds the group's number counted from 1, the set counts from 0.
            const CPosGroup* g = set.GetGroup(n.data - 1);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(n.image, 2 * g->type + 2);
            EXPECT_EQ(nodes[static_cast<size_t>(n.parent)].image, 2 * g->type + 1);
            EXPECT_EQ(nodes[static_cast<size_t>(n.parent)].data, g->type);
        }
    }
    EXPECT_EQ(groups, set.GetGroupCount());

    // The symbol branch: two symbols, so "Name (2 Items)", open and selected; each group with its count.
    const QuonelTreeNode* symbols = Find(nodes, 5, 2);
    ASSERT_NE(symbols, nullptr);
    CTxt typeName;
    GetGroupTypeName(2, typeName);
    CTxt expected;
    expected.Format("%s (2 Items)", static_cast<const char*>(typeName));
    EXPECT_STREQ(symbols->text, expected);
    EXPECT_TRUE(symbols->expanded && symbols->selected);
    bool sawEs = false;
    for (const QuonelTreeNode& n : nodes)
        if (n.image == 6 && std::string(static_cast<const char*>(n.text)) == "ES (2 Pos)") sawEs = true;
    EXPECT_TRUE(sawEs);
}

TEST(TreeModel, OneGroupOfATypeShowsTheBareTypeNameAndMergedSetsTheirName) {
    AppIniSandbox sandbox;
    CPosSet set;
    set.AddPos(Pos("ES", 20140106, 93100, 1, 50, 1));
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    ASSERT_EQ(set.BuildGroups(error, 0), 0);
    set.filePath = "C:/data/m.qonl";
    set.setName = "*MergedData*";
    auto nodes = BuildQuonelTree(set);
    EXPECT_STREQ(nodes[0].text, "m.qonl, *MergedData*");
    const QuonelTreeNode* symbols = Find(nodes, 5, 2);
    ASSERT_NE(symbols, nullptr);
    CTxt typeName;
    GetGroupTypeName(2, typeName);
    EXPECT_STREQ(symbols->text, typeName);
    CTxt text;
    EXPECT_GT(QuonelPositionItemText(set, 0, text), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(text)).rfind("Pos1 (", 0), 0u) << static_cast<const char*>(text);
    // The set holds one position, so index 5 is out of range and is answered with -1.
    EXPECT_EQ(QuonelPositionItemText(set, 5, text), -1);
}
