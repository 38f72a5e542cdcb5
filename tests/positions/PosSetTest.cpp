// The position set: construction and settings, positions and groups, orders, the statistics in the
// set's order, the statistics grid and the members that wait for other parts of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "Core/Random.h"
#include "PosTestSupport.h"
#include "positions/PosSet.h"

namespace {

using namespace PosVal;

// Drives a CPosSet from outside: records made on the heap by NewPos go in through AddPos, SortPos
// fixes their order, and the statistics, groups or grid are then read back. Settings travel
// through the ini store, so a test that needs special ones writes them before it builds the set or
// calls LoadSettings. Running values such as the peak count can be read straight after AddPos,
// while a delete or a new order needs SortPos and Derive first. The tests hand their records over
// to the set and do not free them.
class PosSetTest : public PosTest {};

// Puts a copy of the QuickPos record on the heap, because the set keeps the pointer it is given:
// GetPos hands back the same address. The exit lies the given number of hours after the entry.
CPosRec* NewPos(int date, int time, int hours, int volume, float profit, int bar = 0) {
    return new CPosRec(QuickPos(date, time, hours, volume, profit, bar));
}

// The fallback text tells an absent key from a stored one, so a test can prove that a setting was
// written back or that it was not.
std::string Stored(const char* section, const char* key) {
    CTxt t;
    IniReadTxt(section, key, "<missing>", t);
    return static_cast<const char*>(t);
}

TEST_F(PosSetTest, ConstructionWritesEveryDefault) {
    // Construction alone has to fill the store; nothing else runs between here and the reads
    // below.
    CPosSet set;
    const struct {
        const char* section;
        const char* key;
        const char* text;
    } keys[] = {{"Vostrel", "EquStartAtZero", "YES"},
                {"Vostrel", "EquSortEndDate", "NO"},
                {"Vostrel", "AutoFillDateGaps", "NO"},
                {"Vostrel", "TOD_LS", "1"},
                {"Vostrel", "LineWidth", "2"},
                {"Vostrel", "StartingCapital", "5000.0000"},
                {"Vostrel", "JoinRoot", "NO"},
                {"Vostrel", "EquityChart", "YES"},
                {"Vostrel", "Bollinger", "NO"},
                {"Vostrel", "MidLine", "YES"},
                {"Vostrel", "ShowDrawDownHistogram", "YES"},
                {"Vostrel", "MaxDDAbs", "NO"},
                {"Vostrel", "TOD_Incr", "15"},
                {"Vostrel", "CompStats", "6"},
                {"Vostrel", "CompareSym", "NO"},
                {"CHART", "BBColorDev", "Orange"},
                {"CHART", "BBColorAvg", "Magenta"},
                {"CHART", "BBStdDev", "2.0000"},
                {"CHART", "BBAvgLen", "10"},
                {"CHART", "BBWidth", "2"},
                {"CHART", "EquMedColor", "Blue"},
                {"CHART", "EquMedWidth", "3"}};
    for (const auto& k : keys) EXPECT_EQ(Stored(k.section, k.key), k.text) << k.section << " " << k.key;
    EXPECT_EQ(Stored("SYS", "Peak"), "<missing>");  // plain text reads write nothing back

    // EquStartAtZero=YES sets this bit. EquSortEndDate leaves no trace in flags: it lands in
    // sortByExit, as the next test shows.
    EXPECT_EQ(set.flags, CPosSet::kFlagEquityFromZero);
    EXPECT_EQ(set.GetPriceDecimals(), 4);
    EXPECT_EQ(set.GetPeakOffset(), 0);
    EXPECT_EQ(set.priceScaleMode, 1);
    EXPECT_EQ(set.shownPosIndex, -1);
    EXPECT_EQ(set.pointValue, 1.0f);
    EXPECT_EQ(set.tickSize, 0.01f);
    // The three switches start at 1 each, checked as one sum.
    EXPECT_EQ(set.showTooltips + set.showCandles + set.showDates, 3);
    EXPECT_STREQ(set.longColor, "Olive");
    EXPECT_STREQ(set.shortColor, "Red");
    EXPECT_EQ(set.GetStats().GetVal(0, kEquStart), 5000);
    EXPECT_EQ(set.GetPosCount(), 0);
}

TEST_F(PosSetTest, SettingsAreBounded) {
    // These values must be stored before the set is built, because the constructor is what reads
    // them.
    IniWriteString("Vostrel", "StartingCapital", "100");
    IniWriteString("CHART", "BBWidth", "0");
    IniWriteString("CHART", "BBAvgLen", "2");
    IniWriteString("CHART", "BBStdDev", "-1");
    IniWriteString("Vostrel", "EquStartAtZero", "no");
    IniWriteString("Vostrel", "EquSortEndDate", "yes");
    IniWriteString("SYS", "ZV_CR", "(c) Footer");
    CPosSet set;
    // A capital of 100 is too low, so the default of 5000 replaces it in the set, in its
    // statistics and in the store.
    EXPECT_EQ(set.startingCapital, 5000);
    EXPECT_EQ(Stored("Vostrel", "StartingCapital"), "5000.0000");
    EXPECT_EQ(set.GetStats().GetVal(0, kEquStart), 5000);
    // A width of 0 is raised to 1, and the corrected value is written back.
    EXPECT_EQ(set.bbWidth, 1);
    EXPECT_EQ(Stored("CHART", "BBWidth"), "1");
    // The length of 2 is raised to 5 in memory alone; the store keeps what was written. The
    // deviation below is handled the same way, with -1 becoming 0.
    EXPECT_EQ(set.bbAvgLen, 5);
    EXPECT_EQ(Stored("CHART", "BBAvgLen"), "2");
    EXPECT_EQ(set.bbStdDev, 0);
    // Compared as a number, so the check does not depend on the decimals of the stored text.
    EXPECT_EQ(std::atof(Stored("CHART", "BBStdDev").c_str()), -1);
    EXPECT_EQ(set.flags, 0u);
    EXPECT_EQ(set.sortByExit, 1);
    EXPECT_STREQ(set.GetChartFooter(), "(c) Footer");
}

// The offset is the stored number minus SYSTEM_MARKER, and it never goes negative: marker + 3
// gives 3, while marker - 1, a small number, plain letters and an absent key all give 0.
TEST_F(PosSetTest, PeakOffsetFromSystemMarker) {
    const std::string marker = std::to_string(SYSTEM_MARKER);
    const struct {
        bool present;
        std::string text;
        int offset;
    } cases[] = {{false, "", 0},
                 {true, "abc", 0},
                 {true, "", 0},
                 {true, "12", 0},
                 {true, std::to_string(SYSTEM_MARKER - 1), 0},
                 {true, marker, 0},
                 {true, std::to_string(SYSTEM_MARKER + 3), 3}};
    for (const auto& c : cases) {
        // The rounds share one key, so the set has to be built inside the loop, after the write,
        // to see the text of its own round.
        IniWriteString("SYS", "Peak", c.present ? c.text.c_str() : nullptr);
        CPosSet set;
        EXPECT_EQ(set.GetPeakOffset(), c.offset) << c.text;
    }
}

// A nonzero offset makes AddPos keep the peak statistics. Two winners of 10 lift the equity to
// 5010 and 5020, each a new high, hence a count of 2; with the switch off the count would stay 0.
TEST_F(PosSetTest, PeakOffsetSwitchesPeakStatisticsOn) {
    IniWriteString("SYS", "Peak", std::to_string(SYSTEM_MARKER + 3).c_str());
    CPosSet set;
    set.AddPos(NewPos(20240304, 100000, 2, 1, 10));
    set.AddPos(NewPos(20240305, 100000, 2, 1, 10));
    EXPECT_EQ(set.GetStats().GetVal(0, kPeakCount), 2);
}

TEST_F(PosSetTest, PricesBelowFiveSwitchToFiveDecimalsForGood) {
    CPosSet set;
    CPosRec* p = NewPos(20240304, 100000, 2, 10, 5);
    // Prices are set before AddPos, since the number of decimals is settled by the time it
    // returns.
    p->entryPrice = 10;
    p->exitPrice = 11;
    set.AddPos(p);
    EXPECT_EQ(set.GetPriceDecimals(), 4);
    CPosRec* cheap = NewPos(20240305, 100000, 2, 10, 5);
    cheap->entryPrice = 10;
    // One price below 5 is enough: the entry of 10 does not hold the switch back.
    cheap->exitPrice = 4.99f;
    set.AddPos(cheap);
    EXPECT_EQ(set.GetPriceDecimals(), 5);
    // Neither emptying the list nor a full Reset takes the decimals back to 4.
    set.ClearPositions();
    set.Reset();
    EXPECT_EQ(set.GetPriceDecimals(), 5);

    CPosSet other;
    CPosRec* unpriced = NewPos(20240304, 100000, 2, 10, 5);
    // An entry price of 0 counts as a price below 5 too, although the exit is at 20.
    unpriced->entryPrice = 0;
    unpriced->exitPrice = 20;
    other.AddPos(unpriced);
    EXPECT_EQ(other.GetPriceDecimals(), 5);
}

TEST_F(PosSetTest, DeletePosOnlyDeletesItsOwnPositions) {
    CPosSet a, b;
    CPosRec* mine = NewPos(20240304, 100000, 2, 10, 5);
    CPosRec* theirs = NewPos(20240304, 100000, 2, 10, 7);
    a.AddPos(NewPos(20240303, 100000, 2, 10, 1));
    a.AddPos(mine);
    b.AddPos(theirs);
    // A record of another set is refused with -1. Reading its profit afterwards shows that it was
    // not freed on the way.
    EXPECT_EQ(a.DeletePos(theirs), -1);
    EXPECT_EQ(b.GetPos(0), theirs);  // still there and alive
    EXPECT_EQ(theirs->profit, 7);
    EXPECT_EQ(a.DeletePos(nullptr), -1);
    // Success returns the index the record had, here 1 as the second one added.
    EXPECT_EQ(a.DeletePos(mine), 1);
    EXPECT_EQ(a.GetPosCount(), 1);
    EXPECT_EQ(a.GetStats().GetPosCount(), 1);  // the statistics no longer list it
    // The delete drops the record from the statistics' list, but the sums are only rebuilt by the
    // sort, and the derived values by Derive. After both, the profit of 1 from the first position
    // is all that is left.
    a.SortPos();
    a.GetStats().Derive();
    EXPECT_EQ(a.GetStats().GetVal(0, kPL), 1);  // and its share is gone after the next sort
    EXPECT_EQ(a.GetStats().GetCount(0), 1);
}

TEST_F(PosSetTest, GroupsAndAccessors) {
    CPosSet set;
    CPosGroup* g1 = set.AddGroup(3, "AAPL");
    CPosGroup* g2 = set.AddGroup(5, "Mon");
    EXPECT_EQ(set.GetGroupCount(), 2);
    EXPECT_EQ(set.GetGroup(1), g2);
    EXPECT_EQ(g1->type, 3);
    EXPECT_STREQ(g1->valueText, "AAPL");
    EXPECT_EQ(g1->stats.GetCount(0), 0);
    EXPECT_EQ(g1->GetPos(0), nullptr);
    // Made current so that its removal below has a pointer to clear.
    set.currentGroup = g1;
    CPosSet other;
    CPosGroup* foreign = other.AddGroup(1, "x");
    // A group of another set is refused with -1 and stays in its owner; an own group returns its
    // former index.
    EXPECT_EQ(set.RemoveGroup(foreign), -1);
    EXPECT_EQ(other.GetGroupCount(), 1);
    EXPECT_EQ(set.RemoveGroup(g1), 0);
    EXPECT_EQ(set.currentGroup, nullptr);  // never left pointing at a deleted group
    EXPECT_EQ(set.GetGroupCount(), 1);
    set.ClearGroups();
    EXPECT_EQ(set.GetGroupCount(), 0);

    // The set is empty here, so index 0 is as far out of range as -1 and 5. The 0 and null answers
    // are also what ends a loop that walks these lists without knowing their length.
    for (int i : {-1, 0, 5}) {
        EXPECT_EQ(set.GetPos(i), nullptr);
        EXPECT_EQ(set.GetGroup(i), nullptr);
        EXPECT_EQ(set.GetDayDate(i), 0);
        EXPECT_EQ(set.GetWeekDate(i), 0);
        EXPECT_EQ(set.GetMonthDate(i), 0);
        EXPECT_EQ(set.GetQuarterDate(i), 0);
        EXPECT_EQ(set.GetYearDate(i), 0);
        EXPECT_EQ(set.GetSymbolName(i), nullptr);
        EXPECT_EQ(set.GetLabelName(i), nullptr);
    }
}

TEST_F(PosSetTest, ThreePositionOrders) {
    // Entries: B and C in the same second, C with the smaller bar number; exits in reverse.
    auto make = [](int entryTime, int exitDate, int bar) {
        CPosRec* p = NewPos(20240304, entryTime, 1, 1, 1, bar);
        // Replaces the exit that NewPos derived from its one hour, so that the exit order can run
        // against the entry order.
        p->exit.SetDT(static_cast<uint32_t>(exitDate), 100000);
        return p;
    };
    std::vector<CPosRec*> recs = {make(100000, 20240310, 30), make(110000, 20240309, 20),
                                  make(110000, 20240308, 10), make(120000, 20240308, 5)};
    CPosSet set;
    // Added in the order 1, 3, 0, 2, which matches none of the expected orders, so a sort that did
    // nothing would be noticed.
    for (CPosRec* p : {recs[1], recs[3], recs[0], recs[2]}) set.AddPos(p);

    const struct {
        int byBar, byExit;
        int order[4];
    } cases[] = {{0, 0, {0, 2, 1, 3}}, {0, 1, {3, 2, 1, 0}}, {1, 0, {3, 2, 1, 0}}, {1, 1, {3, 2, 1, 0}}};
    // By entry, record 2 precedes record 1 in the same second because its bar number is 10 against
    // 20. By exit, records 3 and 2 leave at the same moment and the smaller bar number, 5, again
    // comes first. The bar order 5, 10, 20, 30 gives the same sequence as the exits.
    for (const auto& c : cases) {
        set.sortByBarNumber = c.byBar;
        set.sortByExit = c.byExit;
        EXPECT_EQ(set.SortPos(), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(set.GetPos(i), recs[c.order[i]]) << c.byBar << c.byExit << " " << i;
    }
}

// Thousands of positions over years, many sharing a second and a bar number: every order agrees
// with its comparison function, and positions equal in every compared field keep the order of
// adding.
TEST_F(PosSetTest, SortAgreesWithTheComparisonFunctions) {
    const struct {
        int byBar, byExit;
        SortCompareFn compare;
    } orders[] = {{0, 0, CPosSet::ComparePosByEntry},
                  {0, 1, CPosSet::ComparePosByExit},
                  {1, 0, CPosSet::ComparePosByBar}};
    for (const auto& o : orders) {
        // Seeding again in every round gives the three orders the same sequence of random draws.
        KlxSeedRandom(99);
        CPosSet set;
        set.sortByBarNumber = o.byBar;
        set.sortByExit = o.byExit;
        for (int i = 0; i < 5000; ++i) {
            // Year, month and day are added as separate decimal digits: 2010 to 2021, 01 to 12 and
            // 01 to 28. No part carries into the next, and day 28 exists in every month.
            const int date =
                20100101 + 10000 * KlxRandomBelow(12) + 100 * KlxRandomBelow(12) + KlxRandomBelow(28);
            const int bar = KlxRandomBelow(4) * (o.byBar ? 20000 : 1);
            CPosRec* p = NewPos(date, 100000 + 100 * KlxRandomBelow(3), KlxRandomBelow(40), 1, 1, bar);
            // The fee takes no part in the ordering and holds these small whole numbers exactly,
            // so it can carry the position's place in the adding order.
            p->fee = static_cast<float>(i);  // the order of adding
            set.AddPos(p);
        }
        set.SortPos();
        int ties = 0;
        for (int i = 1; i < set.GetPosCount(); ++i) {
            CPosRec* a = set.GetPos(i - 1);
            CPosRec* b = set.GetPos(i);
            const int c = o.compare(&a, &b);
            ASSERT_LE(c, 0) << i;
            // Equal in all compared fields: the sort has to be stable, so the one added earlier
            // must still come first.
            if (c == 0) {
                ++ties;
                ASSERT_LT(a->fee, b->fee) << i;
            }
        }
        // Without at least one tie the stability check above would pass without having tested
        // anything.
        EXPECT_GT(ties, 0);
        // SortPos must leave the statistics' own list in the same order as the set, index by
        // index.
        for (int i = 0; i < set.GetPosCount(); ++i) ASSERT_EQ(set.GetStats().GetPos(i), set.GetPos(i));
    }
}

// The running values follow the set's order, not the order in which positions were added.
TEST_F(PosSetTest, StatisticsRunInTheSortedOrder) {
    const float results[] = {100, -40, -80, 60, 30, -10, 50};
    std::vector<int> addOrder = {4, 1, 6, 0, 3, 5, 2};
    CPosSet shuffled, ordered;
    // Date and bar number both come from i, so the two sets hold the same records and differ only
    // in the order of adding.
    for (int i : addOrder) shuffled.AddPos(NewPos(20240301 + i, 100000, 3, 1, results[i], i));
    for (int i = 0; i < 7; ++i) ordered.AddPos(NewPos(20240301 + i, 100000, 3, 1, results[i], i));
    for (CPosSet* s : {&shuffled, &ordered}) {
        s->SortPos();
        s->GetStats().Derive();
    }
    // Exact comparison is right here: after the sort both sets add the same numbers in the same
    // sequence, so even the rounding agrees.
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < PosVal::kCount; ++i)
            EXPECT_EQ(shuffled.GetStats().GetVal(c, i), ordered.GetStats().GetVal(c, i)) << c << "/" << i;
        for (int k = 0; k < PosDate::kCount; ++k)
            EXPECT_EQ(shuffled.GetStats().GetDate(c, k)->GetDT(), ordered.GetStats().GetDate(c, k)->GetDT());
    }
    // In date order: 100, -40, -80 is the deepest drawdown (-120 from 5100), two losers in a row.
    EXPECT_EQ(shuffled.GetStats().GetVal(0, kMaxDDAmt), -120);
    // The losers -40 and -80 follow each other; the -10 later stands alone. The best run of
    // winners is the single 100, ahead of 60 + 30 = 90.
    EXPECT_EQ(shuffled.GetStats().GetVal(0, kMaxLossCnt), 2);
    EXPECT_EQ(shuffled.GetStats().GetVal(0, kMaxDUAmt), 100);
    EXPECT_EQ(shuffled.GetStats().GetPos(0), shuffled.GetPos(0));
}

TEST_F(PosSetTest, PositionListsGrowByDoubling) {
    CPosSet set;
    const int n = 40001;
    std::vector<int> capacities;
    for (int i = 0; i < n; ++i) {
        set.AddPos(new CPosRec);
        // Notes the capacity only when it changes, which leaves one entry per growth step. The
        // 40001st position is the one that forces the last step to 80000.
        if (capacities.empty() || capacities.back() != set.GetPosListCapacity())
            capacities.push_back(set.GetPosListCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{10000, 20000, 40000, 80000}));
    // The statistics follow the set's list (by index), every position in its place.
    EXPECT_EQ(set.GetStats().GetPosCount(), n);
    EXPECT_EQ(set.GetStats().GetPos(n - 1), set.GetPos(n - 1));
}

TEST_F(PosSetTest, ResetEmptiesTheSetAndKeepsTheCurrentFile) {
    CPosSet set;
    set.currentFile = "C:/data/Stock.qonl";
    set.filePath = "C:/data/Stock.qonl";
    set.setName = "*LiveTrading*";
    set.AddPos(NewPos(20240304, 100000, 2, 1, 10));
    set.AddGroup(1, "Long");
    // Fills the grid, so that Reset has rows and a header to clear.
    set.ShowStatsGrid(&set.GetStats());
    set.shownGroupType = 9;
    set.Reset();
    EXPECT_EQ(set.GetPosCount(), 0);
    EXPECT_EQ(set.GetGroupCount(), 0);
    EXPECT_EQ(set.GetGridRows().GetSize(), 0);
    EXPECT_EQ(set.GetGridHeader().GetSize(), 0);
    EXPECT_EQ(set.GetStats().GetVal(0, kEqu), 5000);
    EXPECT_EQ(set.GetStats().GetCount(0), 0);
    // The two paths held the same text before: Reset keeps currentFile and clears filePath.
    EXPECT_STREQ(set.currentFile, "C:/data/Stock.qonl");
    EXPECT_TRUE(set.filePath.IsEmpty());
    EXPECT_TRUE(set.setName.IsEmpty());
    EXPECT_EQ(set.shownGroupType, 0);
}

// Settings read into a filled set show at once: statistics restated, groups rebuilt with the new
// starting capital and increments.
TEST_F(PosSetTest, LoadSettingsDetachesTheChartAndRestatesStatisticsAndGroups) {
    CPosSet set;
    set.chart = reinterpret_cast<CKLXChart*>(&set);  // any address: the set never uses it here
    set.AddPos(NewPos(20240304, 100000, 2, 1, 10));
    set.AddPos(NewPos(20240305, 103000, 2, 1, -4));
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    ASSERT_EQ(0, set.BuildGroups(error, 0)) << error;
    // Counts the groups of type 4 afresh at every call, so it can be used again after the groups
    // have been rebuilt.
    auto timeOfDayGroups = [&] {
        int n = 0;
        for (int g = 0; g < set.GetGroupCount(); ++g) n += set.GetGroup(g)->type == 4;
        return n;
    };
    EXPECT_EQ(2, timeOfDayGroups());  // 10:00 and 10:30 in slots of 15 minutes

    // Written while the set is already filled; nothing changes in it until LoadSettings reads the
    // store.
    IniSetFloat("Vostrel", "StartingCapital", 100000, nullptr, 4);
    IniSetInt("Vostrel", "TOD_Incr", 60);
    set.LoadSettings();
    EXPECT_EQ(set.chart, nullptr);
    // The profit of 10 - 4 = 6 does not depend on the capital, while the equity moves from 5006 to
    // 100006.
    EXPECT_EQ(set.GetStats().GetVal(0, kPL), 6);
    EXPECT_EQ(set.GetStats().GetVal(0, kEqu), 100006);
    // Stops here if the rebuild left no groups, since the loop below would then check nothing.
    ASSERT_GT(set.GetGroupCount(), 0);
    for (int g = 0; g < set.GetGroupCount(); ++g) {
        const CPosGroup* group = set.GetGroup(g);
        EXPECT_EQ(group->stats.GetVal(0, kEqu), 100000 + group->stats.GetVal(0, kPL)) << group->valueText;
    }
    EXPECT_EQ(1, timeOfDayGroups());  // both in the hour from 10:00
}

TEST_F(PosSetTest, StatisticsGrid) {
    CPosSet set;
    set.AddPos(NewPos(20240304, 100000, 2, 10, 100));
    set.AddPos(NewPos(20240305, 100000, 2, 10, -50));
    set.SortPos();
    set.GetStats().Derive();
    EXPECT_EQ(set.ShowStatsGrid(&set.GetStats()), 0);

    const CTxtArray& head = set.GetGridHeader();
    ASSERT_EQ(head.GetSize(), 6);
    EXPECT_STREQ(head.GetAtTxt(0), "Description                      ");
    EXPECT_STREQ(head.GetAtTxt(2), "+All Trades         ");
    EXPECT_STREQ(head.GetAtTxt(5), "  ShortName      ");
    const CTxtArray& rows = set.GetGridRows();
    ASSERT_EQ(rows.GetSize(), POS_STAT_KEY_ROWS);
    // Cells are separated by tabs: name, unit, all positions, longs, shorts and key. Both
    // positions are long, so the short column reads "---".
    EXPECT_STREQ(rows.GetAtTxt(0), "Net Profit+Loss\t$\t50.00\t50.00\t---\t$PL");
    EXPECT_STREQ(rows.GetAtTxt(5),
                 "Date of highest Equity\tDate\t3/4/2024 12:00:00\t3/4/2024 12:00:00\t---\t$DateMaxEqu");
    EXPECT_STREQ(rows.GetAtTxt(16), "\t\t\t\t---\t");  // an empty column shows "---" on every row
    EXPECT_STREQ(rows.GetAtTxt(33), "Total Trades\t#\t2\t2\t---\t$CntTrd");
    // The drawdown of 50 from the peak of 5100 is 50 x 100 / 5100 = 0.98 percent.
    EXPECT_STREQ(rows.GetAtTxt(41), "Maximum Drawdown Percent\t%\t-0.98\t-0.98\t---\t$MaxDDPer");
}

TEST_F(PosSetTest, StatisticNames) {
    CPosSet set;
    CTxt name = "unchanged";
    // The argument is a value index and the result is the row of the key table that describes it,
    // so value 1 answers row 0.
    EXPECT_EQ(set.GetStatName(1, name), 0);
    EXPECT_STREQ(name, "Net Profit+Loss ($)");
    EXPECT_EQ(set.GetStatName(PosVal::kSharpe, name), 12);
    EXPECT_STREQ(name, "Sharpe Ratio (Ratio)");
    name = "unchanged";
    // No row describes value 55: the result is -1 and the caller's text is left alone.
    EXPECT_EQ(set.GetStatName(55, name), -1);
    EXPECT_STREQ(name, "unchanged");
}

TEST_F(PosSetTest, ChartInterfaceWithoutAChart) {
    CPosSet set;
    // Called through the interface, the way a chart would reach the set.
    CKLXChartDataInterface* data = &set;
    EXPECT_EQ(data->BeginLayer(0), 0);  // no chart attached: nothing to mark
    EXPECT_EQ(data->EndLayer(0), 0);
    EXPECT_EQ(data->OnResize(1), 0);
    CTxt tip;
    EXPECT_EQ(data->GetTipText(nullptr, 0, 0, 0, &tip), 0);
    EXPECT_TRUE(tip.IsEmpty());
    EXPECT_EQ(data->OnChartEvent(nullptr, KLX_CHART_MSG_LBUTTONUP, 10, 0, nullptr, 0), 0);
    KlxColorRef colour = 0x123456;
    // The track call returns 1 and marks the first colour as pending. The frame call after it
    // returns 0 and must change neither the colour passed in nor that mark.
    EXPECT_EQ(data->DrawValue(nullptr, KLX_CHART_DRAW_TRACK, nullptr, 0, 0, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(set.colourFirstPending, 1);
    EXPECT_EQ(data->DrawValue(nullptr, KLX_CHART_DRAW_FRAME, &colour, 0, 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(set.colourFirstPending, 1);
}

}  // namespace
