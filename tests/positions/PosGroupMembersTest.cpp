// How groups keep their members: the compact index list, members that follow the set when it
// loses a position or changes its order, and the same groups from several threads as from one.
#include <cstring>
#include <vector>

#include "PosFilesTestSupport.h"
#include "positions/PosIndexList.h"

namespace {

class PosGroupMembers : public PosTest {};

// Every group's members as records, type by type and group by group.
std::vector<std::vector<const CPosRec*>> Members(const CPosSet& set) {
    std::vector<std::vector<const CPosRec*>> all;
    for (int g = 0; g < set.GetGroupCount(); ++g) {
        std::vector<const CPosRec*> m;
        for (int i = 0; i < set.GetGroup(g)->stats.GetPosCount(); ++i) m.push_back(set.GetGroup(g)->GetPos(i));
        all.push_back(m);
    }
    return all;
}

void FillGenerated(CPosSet& set, int n) {
    const char* symbols[] = {"ES", "NQ", "es", "YM", "CL", "GC"};
    const char* labels[] = {"A", "b", "B", "", "c", "Gap"};
    for (int i = 0; i < n; ++i) {
        CPosRec p = QuickPos(20100104, 93000, 0, (i % 5) - 2, static_cast<float>((i * 37) % 2001 - 1000) / 10, i,
                             symbols[(i * 7) % 6]);
        p.entry.ShiftTime(i * 1717);
        p.exit = p.entry;
        p.exit.ShiftTime((i % 211) * 613);
        p.SetLabel(labels[(i * 11) % 6]);
        set.AddPos(new CPosRec(p));
    }
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    set.BuildGroups(error, 0);
}

}  // namespace

TEST(PosIndexList, EveryEntryReadsBackByPositionAndInOrder) {
    struct Case {
        const char* name;
        std::vector<int> indexes;
    } cases[] = {
        {"empty", {}},
        {"one", {7}},
        {"a run of 200", {}},
        {"distances 254 and 255 around the byte limit", {0, 254, 509, 510, 765, 1019}},
        {"falling and negative", {500, 3, -2, 0x7FFFFFFF, -0x7FFFFFFF - 1, 4, 4}},
        {"sparse over more than one mark", {}},
        {"runs of consecutive entries broken inside and at a mark", {}},
        {"consecutive up to the int limit", {}},
    };
    for (int i = 0; i < 200; ++i) cases[2].indexes.push_back(i);
    for (int i = 0; i < 300; ++i) cases[5].indexes.push_back(i * (i % 3 == 0 ? 300 : 7));
    for (int i = 0; i < 400; ++i) cases[6].indexes.push_back(i + (i >= 100) * 5 + (i >= 128) * 300 + (i >= 192) * 2);
    for (int i = 0; i < 70; ++i) cases[7].indexes.push_back(0x7FFFFFFF - 69 + i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and split in two: the list is compacted and then added to.
        for (size_t split : {c.indexes.size(), c.indexes.size() / 2, c.indexes.size() > 65 ? size_t{65} : size_t{0}}) {
            CPosIndexList list;
            list.Reset(static_cast<int>(c.indexes.size()));
            for (size_t i = 0; i < c.indexes.size(); ++i) {
                if (i == split) list.Compact();
                list.Add(c.indexes[i]);
            }
            list.Compact();
            ASSERT_EQ(list.GetSize(), static_cast<int>(c.indexes.size()));
            for (size_t i = 0; i < c.indexes.size(); ++i)
                EXPECT_EQ(list.GetAt(static_cast<int>(i)), c.indexes[i]) << i << " split " << split;
            EXPECT_EQ(list.ToVector(), c.indexes) << "split " << split;
        }
        CPosIndexList copy;
        copy.FromVector(c.indexes);
        EXPECT_EQ(copy.ToVector(), c.indexes);
    }
}

// A group of consecutive positions (a day, a month, the whole set in its order) keeps its marks
// only: a million members take about an eighth of a byte each.
TEST(PosIndexList, ConsecutiveEntriesKeepOnlyTheirMarks) {
    constexpr int kEntries = 1000000;
    CPosIndexList list;
    list.Reset(kEntries);
    for (int i = 0; i < kEntries; ++i) list.Add(1000 + i);
    list.Compact();
    EXPECT_LE(list.HeldBytes(), static_cast<size_t>(kEntries) / 6);
    CPosIndexList::Reader reader(list);
    for (int i = 0; i < kEntries; ++i) ASSERT_EQ(reader.Next(), 1000 + i) << i;
}

TEST_F(PosGroupMembers, GroupsFollowADeletedPositionAndANewOrder) {
    CPosSet set;
    FillGenerated(set, 300);
    ASSERT_GT(set.GetGroupCount(), 13);
    const auto before = Members(set);

    // One position deleted: it leaves every group, the others stay where they were.
    CPosRec* gone = set.GetPos(150);
    ASSERT_EQ(set.DeletePos(gone), 150);
    auto after = Members(set);
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
        std::vector<const CPosRec*> expected;
        for (const CPosRec* p : before[g])
            if (p != gone) expected.push_back(p);
        EXPECT_EQ(after[g], expected) << "group " << g;
    }

    // A new order (the first position now exits last): every group keeps its records in the order
    // its statistics ran through them, until the groups are built again.
    set.sortByExit = 1;
    CPosRec* moved = set.GetPos(0);
    moved->exit.SetDT(20300101, 0);
    set.SortPos();
    ASSERT_EQ(set.GetPos(set.GetPosCount() - 1), moved);
    EXPECT_EQ(Members(set), after);
}

TEST_F(PosGroupMembers, ManyThreadsBuildTheGroupsOfOneThread) {
    // Symbols of at most four characters stay as they are with JoinRoot, which builds on one thread.
    CPosSet parallel, single;
    single.joinRoot = 1;
    FillGenerated(parallel, 25000);
    FillGenerated(single, 25000);
    ASSERT_EQ(parallel.GetGroupCount(), single.GetGroupCount());
    for (int g = 0; g < parallel.GetGroupCount(); ++g) {
        const CPosGroup* a = parallel.GetGroup(g);
        const CPosGroup* b = single.GetGroup(g);
        ASSERT_EQ(a->type, b->type);
        ASSERT_STREQ(a->valueText, b->valueText);
        ASSERT_EQ(a->stats.GetPosCount(), b->stats.GetPosCount()) << a->valueText;
        for (int i = 0; i < a->stats.GetPosCount(); ++i)
            ASSERT_EQ(std::memcmp(a->GetPos(i), b->GetPos(i), sizeof(CPosRec)), 0);
        for (int c = 0; c < CPosStats::kColumns; ++c)
            for (int v = 0; v < PosVal::kCount; ++v) {
                const double x = a->stats.GetVal(c, v), y = b->stats.GetVal(c, v);
                ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << a->valueText << " column " << c << " value " << v;
            }
    }
}
