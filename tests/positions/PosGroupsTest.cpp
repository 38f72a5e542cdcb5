// Grouping: group types, keys, the groups of a set, date lists and their gaps, day sequences.
#include <map>
#include <set>

#include "Core/Ini.h"
#include "PosFilesTestSupport.h"
#include "positions/PosGroupKeys.h"

namespace {

// One group reduced to what the tests compare: type, shown text and member count. With operator==
// and PrintTo in the same namespace, whole lists can go through EXPECT_EQ, and a mismatch prints
// readable rows.
struct GroupRow {
    int type;
    std::string value;
    int count;
    bool operator==(const GroupRow& o) const {
        return type == o.type && value == o.value && count == o.count;
    }
};

void PrintTo(const GroupRow& r, std::ostream* os) {
    *os << "{" << r.type << ", \"" << r.value << "\", " << r.count << "}";
}

// Rows keep the order of the set, so a comparison checks the order of the groups as well as their
// contents. Type 0 is no filter; another type keeps just its own groups.
std::vector<GroupRow> Groups(const CPosSet& set, int type = 0) {
    std::vector<GroupRow> rows;
    for (int g = 0; g < set.GetGroupCount(); ++g) {
        const CPosGroup* grp = set.GetGroup(g);
        if (type == 0 || grp->type == type)
            rows.push_back({grp->type, static_cast<const char*>(grp->valueText), grp->stats.GetPosCount()});
    }
    return rows;
}

// A date of 0 marks the end of the list, so no separate count is needed.
std::vector<int> DailyDates(const CPosSet& set) {
    std::vector<int> v;
    for (int i = 0; set.GetDayDate(i) != 0; ++i) v.push_back(set.GetDayDate(i));
    return v;
}

// Positions entered at the given dates (YYYYMMDD) at noon, held one hour.
void FillDates(CPosSet& set, std::initializer_list<int> dates) {
    // The order matters: records are added, sorted and their statistics derived before BuildGroups
    // runs over them. Reset first lets one set be filled again with other dates in the same test.
    set.Reset();
    for (int d : dates) set.AddPos(new CPosRec(QuickPos(d, 120000, 1, 1, 10)));
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    set.BuildGroups(error, 0);
}

class PosGroups : public PosFilesTest {};

}  // namespace

TEST(PosGroupKeys, TypeNamesAndValueTexts) {
    const char* names[] = {"New",     "Long/Short", "Symbol", "Label",  "TimeOfDay",
                           "WeekDay", "Duration",   "Month",  "Year",   "Quarterly",
                           "Monthly", "Weekly",     "Daily",  "DaySeq", "New"};
    // Types 0 and 14 lie just outside the valid range 1 to 13, and both fall back to "New".
    for (int type = 0; type <= 14; ++type) {
        CTxt name;
        GetGroupTypeName(type, name);
        EXPECT_STREQ(name, names[type]) << type;
    }
    // For time of day, j counts through blocks of 96 quarter hours. With one block, 38 * 15 = 570
    // minutes gives 09:30. With three blocks, 96 + 97 = 193 is two full blocks plus slot 1, hence
    // 00:15 with the suffix A. The calendar types 8 to 12 take their text from key instead of j.
    struct Case {
        int type, j, key, blocks, increment;
        const char* text;
    } cases[] = {
        {1, 0, 0, 1, 15, "Long"},
        {1, 1, 0, 1, 15, "Short"},
        {4, 0, 0, 1, 15, "00:00"},
        {4, 38, 0, 1, 15, "09:30"},
        {4, 96, 0, 2, 15, "00:00S"},
        {4, 96 + 97, 0, 3, 15, "00:15A"},
        {4, 1, 0, 1, 0, "00:15"},
        {5, 0, 0, 1, 15, "Monday"},
        {5, 6, 0, 1, 15, "Sunday"},
        {6, 0, 0, 1, 15, "<15 Min"},
        {6, 8, 0, 1, 15, "Week+"},
        {7, 11, 0, 1, 15, "December"},
        {8, 0, 20140101, 1, 15, "2014"},
        {9, 0, 20140930, 1, 15, "2014-Q3"},
        {10, 0, 20140301, 1, 15, "3/2014"},
        {11, 0, 20140106, 1, 15, "1/6/14"},
        {12, 0, 20091231, 1, 15, "12/31/09"},
        {13, 0, 0, 1, 15, "1"},
        {13, 4, 0, 1, 15, "5+"},
    };
    for (const Case& c : cases) {
        CTxt text;
        GetGroupValueText(c.type, c.j, c.key, c.blocks, c.increment, text);
        EXPECT_STREQ(text, c.text) << c.type << "/" << c.j;
    }
}

TEST(PosGroupKeys, CalendarKeysAndSteps) {
    CKLXDateTime t;
    t.SetDT(20140111, 93000);  // a Saturday
    // The week key is the Monday on or before the date, the month and year keys are first days,
    // but the quarter key is the last day of the quarter. Code that compares keys must not assume
    // they are all period starts.
    const PosDateKeys k = GetPosDateKeys(t);
    EXPECT_EQ(k.day, 20140111);
    EXPECT_EQ(k.week, 20140106);
    EXPECT_EQ(k.month, 20140101);
    EXPECT_EQ(k.quarter, 20140331);
    EXPECT_EQ(k.year, 20140101);
    EXPECT_EQ(GetPosDateKeys(CKLXDateTime()).day, 0) << "an empty date-time has no keys";
    EXPECT_EQ(GetMondayWeekDay(20140106), 0);
    EXPECT_EQ(GetMondayWeekDay(20140112), 6);

    // The daily step skips weekends but not holidays: Friday the 10th goes to Monday the 13th,
    // while 31 December goes to 1 January. The weekly step adds seven days to the date passed in,
    // not to its key, so 20140101 gives 20140108 although its week key is 20131230. Quarters step
    // from one last day to the next, and an unknown type gives 0 for both.
    struct Case {
        char type;
        int date, key, next;
    } cases[] = {
        {'D', 20140110, 20140110, 20140113},
        {'D', 20140111, 20140111, 20140113},
        {'D', 20141231, 20141231, 20150101},
        {'W', 20140101, 20131230, 20140108},
        {'M', 20140101, 20140101, 20140201},
        {'M', 20141201, 20141201, 20150101},
        {'Q', 20140331, 20140331, 20140630},
        {'Q', 20141231, 20141231, 20150331},
        {'Q', 20140515, 20140630, 20140930},
        {'Y', 20140101, 20140101, 20150101},
        {'X', 20140101, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPeriodKey(c.type, c.date), c.key) << c.type << c.date;
        EXPECT_EQ(NextPeriodStep(c.type, c.date), c.next) << c.type << c.date;
    }
}

TEST(PosGroupKeys, DurationBucketsAndTimeSlots) {
    // Each limit belongs to the longer bucket: 899 seconds are still bucket 0 and 900 are bucket
    // 1. The last bucket has no upper limit, and an exit before the entry counts as bucket 0.
    struct Case {
        int seconds, bucket;
    } cases[] = {{0, 0},      {899, 0},    {900, 1},    {1799, 1},    {1800, 2},
                 {3600, 3},   {7200, 4},   {14400, 5},  {86399, 5},   {86400, 6},
                 {172800, 7}, {604799, 7}, {604800, 8}, {5000000, 8}, {-60, 0}};
    for (const Case& c : cases) {
        CPosRec p;
        p.entry.SetDT(20140106, 0);
        p.exit = p.entry;
        p.exit.ShiftTime(c.seconds);
        EXPECT_EQ(GetDurationBucket(GetPosDurationMinutes(p)), c.bucket) << c.seconds;
    }
    CKLXDateTime t;
    // Times are written HHMMSS with leading zeros dropped, so 500 is five minutes past midnight.
    // At 23:59 the day is 1439 minutes old: 1439 / 15 gives slot 95, but 1439 / 7 gives 205, one
    // past the last of the 205 whole slots 0 to 204.
    t.SetDT(20140106, 500);
    EXPECT_EQ(GetTimeOfDaySlot(t, 15), 0);
    t.SetDT(20140106, 235959);
    EXPECT_EQ(GetTimeOfDaySlot(t, 15), 95);
    EXPECT_EQ(GetTimeOfDaySlot(t, 7), -1) << "past the last whole slot of 7 minutes";
    EXPECT_EQ(GetTimeOfDaySlot(t, 0), 95) << "an increment of 0 is the default 15";
    EXPECT_EQ(PosTimeOfDayIncrement(0), 15);
    // One day, 1440 minutes, is the longest increment accepted; a longer one is replaced by 15.
    // The number of blocks is limited to 0 to 3 in the same spirit.
    EXPECT_EQ(PosTimeOfDayIncrement(1441), 15);
    EXPECT_EQ(PosTimeOfDayIncrement(1440), 1440);
    EXPECT_EQ(PosTimeOfDayBlocks(-1), 0);
    EXPECT_EQ(PosTimeOfDayBlocks(7), 3);
}

TEST_F(PosGroups, EveryTypeOfASmallSet) {
    CPosSet set;
    FillSet(set, {
                     {"ES", 20140106, 93100, 20140106, 101500, 1, 1830, 1832, 100, 4, 0, "Brk"},
                     {"es", 20140106, 110000, 20140106, 112000, -1, 1833, 1834, -50, 4, 0, "brk"},
                     {"NQ", 20140111, 90000, 20140113, 90000, 2, 3550, 3555, 200, 9, 0, "Swing"},
                     {"ES", 20140302, 235500, 20140309, 235500, 0, 1850, 1850, 0, 0, 0, ""},
                 });
    // Symbols and labels that differ in case alone share a group, so "es" counts under "ES" and
    // "brk" under "Brk". The position of volume 0 is in neither Long nor Short, which is why those
    // two add up to 3 of 4. Duration lists its nine buckets even when empty, while the other types
    // here show just the values that occur. The Sunday entry of 2 March belongs to the week of
    // Monday 24 February.
    const std::vector<GroupRow> want = {
        {1, "Long", 2},     {1, "Short", 1},   {2, "ES", 3},       {2, "NQ", 1},       {3, "", 1},
        {3, "Brk", 2},      {3, "Swing", 1},   {4, "09:00", 1},    {4, "09:30", 1},    {4, "11:00", 1},
        {4, "23:45", 1},    {5, "Monday", 2},  {5, "Saturday", 1}, {5, "Sunday", 1},   {6, "<15 Min", 0},
        {6, "15 Min+", 1},  {6, "30 Min+", 1}, {6, "1 Hour+", 0},  {6, "2 Hours+", 0}, {6, "4 Hours+", 0},
        {6, "1 Day+", 0},   {6, "2 Days+", 1}, {6, "Week+", 1},    {7, "January", 3},  {7, "March", 1},
        {8, "2014", 4},     {9, "2014-Q1", 4}, {10, "1/2014", 3},  {10, "3/2014", 1},  {11, "1/6/14", 3},
        {11, "2/24/14", 1}, {12, "1/6/14", 2}, {12, "1/11/14", 1}, {12, "3/2/14", 1},  {13, "1", 3},
        {13, "2", 1},
    };
    EXPECT_EQ(Groups(set), want);
    EXPECT_STREQ(set.GetGroup(0)->typeName, "Long/Short");
    EXPECT_STREQ(set.GetSymbolName(0), "ES");
    // There are two symbols, so index 2 is past the end and gives null rather than an empty name.
    EXPECT_EQ(set.GetSymbolName(2), nullptr);
    EXPECT_STREQ(set.GetLabelName(1), "Brk");
    EXPECT_EQ(set.GetWeekDate(1), 20140224);
    EXPECT_EQ(set.GetQuarterDate(0), 20140331);
    EXPECT_EQ(set.GetYearDate(0), 20140101);
    EXPECT_EQ(set.GetMonthDate(1), 20140301);
    // A group's statistics are derived over its own positions.
    const CPosGroup* longs = set.GetGroup(0);
    // The two long positions made 100 and 200: a sum of 300 and an average of 150. The short one's
    // -50 would show here if members of another group leaked in.
    EXPECT_TRUE(Near(longs->stats.GetVal(0, PosVal::kPL), 300));
    EXPECT_TRUE(Near(longs->stats.GetVal(0, PosVal::kAvgTrdAmt), 150));
    // The second position is "es" on the same day as an "ES", so it is number 2 of its day.
    EXPECT_EQ(set.GetDaySeq(set.GetPos(1)), 2);
}

TEST_F(PosGroups, TimeOfDayBlocksBySide) {
    CPosSet set;
    set.timeOfDaySplit = 2;
    FillSet(set, {{"ES", 20140106, 500, 20140106, 10000, -1, 1830, 1832, 100, 4, 0, ""},
                  {"ES", 20140106, 1500, 20140106, 10000, 1, 1830, 1832, 100, 4, 0, ""}});
    // The long block comes before the short block, so 00:15L stands ahead of the earlier 00:00S.
    EXPECT_EQ(Groups(set, 4), (std::vector<GroupRow>{{4, "00:15L", 1}, {4, "00:00S", 1}}));
    // The third block, A, holds both sides. A position is then counted twice within type 4: once
    // under its side and once under A. With an increment of 60 both entries fall into slot 00:00.
    set.timeOfDaySplit = 3;
    set.timeOfDayIncrement = 60;
    set.ClearGroups();
    CTxt error;
    set.BuildGroups(error, 0);
    EXPECT_EQ(Groups(set, 4), (std::vector<GroupRow>{{4, "00:00L", 1}, {4, "00:00S", 1}, {4, "00:00A", 2}}));
    // Zero blocks switch the type off: no time-of-day groups are built at all.
    set.timeOfDaySplit = 0;
    set.ClearGroups();
    set.BuildGroups(error, 0);
    EXPECT_TRUE(Groups(set, 4).empty());
    // An increment of 0 from the settings file falls back to 15 minutes instead of dividing by zero.
    IniSetInt("Vostrel", "TOD_Incr", 0);
    CPosSet zero;
    FillSet(zero, {{"ES", 20140106, 93100, 20140106, 101500, 1, 1830, 1832, 100, 4, 0, ""}});
    EXPECT_EQ(Groups(zero, 4), (std::vector<GroupRow>{{4, "09:30", 1}}));
}

TEST_F(PosGroups, EachPositionOnceInEveryTypeOfALargerSet) {
    CPosSet set;
    set.Reset();
    const char* symbols[] = {"ES", "NQ", "es", "YM", "CL"};
    const char* labels[] = {"A", "b", "B", "", "c"};
    for (int i = 0; i < 600; ++i) {
        // Twelve months and days 1 to 28 give a valid date for each i. Volumes run through -1, 0
        // and 1, so a third of the positions have no side.
        CPosRec p =
            QuickPos(20130101 + (i % 12) * 100 + (i % 28), (i * 7919) % 240000 / 100 * 100 % 240000, i % 50,
                     (i % 3) - 1, static_cast<float>((i * 37) % 200 - 100), i, symbols[i % 5]);
        // The computed time can carry minutes above 59: i = 1 gives 7919, cut to 7900, which is 79
        // minutes. Overwriting the minute makes the entry valid, and it must happen before the
        // exit is copied from it.
        p.entry.minute = static_cast<uint8_t>(i % 60);
        p.exit = p.entry;
        p.exit.ShiftTime((i % 97) * 1800);
        p.SetLabel(labels[i % 5]);
        set.AddPos(new CPosRec(p));
    }
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    ASSERT_EQ(0, set.BuildGroups(error, 0));
    // Counts per type how often each record turns up. The map's size shows whether a position is
    // absent, and the counts show whether one is there twice; neither check would do alone.
    std::map<int, std::map<const CPosRec*, int>> seen;
    for (int g = 0; g < set.GetGroupCount(); ++g) {
        const CPosGroup* grp = set.GetGroup(g);
        for (int i = 0; i < grp->stats.GetPosCount(); ++i) ++seen[grp->type][grp->GetPos(i)];
    }
    for (int type = 1; type <= 13; ++type) {
        int expected = set.GetPosCount();
        // Positions of volume 0 are neither long nor short, so type 1 is expected to hold just the
        // others, 400 of the 600.
        if (type == 1) {
            expected = 0;
            for (int i = 0; i < set.GetPosCount(); ++i) expected += set.GetPos(i)->volume != 0;
        }
        EXPECT_EQ(static_cast<int>(seen[type].size()), expected) << "type " << type;
        for (const auto& [p, n] : seen[type]) EXPECT_EQ(n, 1) << "type " << type;
    }
    // Groups of a type come in the order of their list.
    std::vector<GroupRow> symbolsGroups = Groups(set, 2);
    // Five spellings give four symbols in alphabetical order. "ES" and "es" take two of every five
    // positions, 2 * 120 = 240.
    ASSERT_EQ(symbolsGroups.size(), 4u);
    EXPECT_EQ(symbolsGroups[0].value, "CL");
    EXPECT_EQ(symbolsGroups[1].count, 240) << "ES and es together";
}

TEST_F(PosGroups, DaySequences) {
    CPosSet set;
    FillSet(set, {{"ES", 20140106, 93000, 20140106, 94000, 1, 1830, 1832, 100, 4, 1, ""},
                  {"ES", 20140106, 100000, 20140106, 101000, 1, 1830, 1832, 100, 4, 2, ""},
                  {"NQ", 20140106, 103000, 20140106, 104000, 1, 1830, 1832, 100, 4, 3, ""},
                  {"es", 20140106, 110000, 20140106, 111000, 1, 1830, 1832, 100, 4, 4, ""},
                  {"ES", 20140107, 93000, 20140107, 94000, 1, 1830, 1832, 100, 4, 5, ""}});
    // The number counts positions of one symbol within one day, ignoring case: NQ starts at 1
    // between the ES entries, "es" is the third ES, and the next day starts at 1 again.
    const int want[] = {1, 2, 1, 3, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(set.GetDaySeq(set.GetPos(i)), want[i]) << i;
    // Equal in content to the first position but not a record of the set. The lookup goes by the
    // record itself, so the result is 0, as for null.
    CPosRec stranger = MakePos({"ES", 20140106, 93000, 20140106, 94000, 1, 1830, 1832, 100, 4, 1, ""});
    EXPECT_EQ(set.GetDaySeq(&stranger), 0);
    EXPECT_EQ(set.GetDaySeq(nullptr), 0);
    EXPECT_EQ(Groups(set, 13), (std::vector<GroupRow>{{13, "1", 3}, {13, "2", 1}, {13, "3", 1}}));

    // From 5000 positions on every position counts as the second of its day.
    CPosSet large;
    large.Reset();
    for (int i = 0; i < 5000; ++i) large.AddPos(new CPosRec(QuickPos(20140106, 93000, 1, 1, 1, i)));
    large.SortPos();
    large.GetStats().Derive();
    CTxt error;
    large.BuildGroups(error, 0);
    EXPECT_EQ(Groups(large, 13), (std::vector<GroupRow>{{13, "2", 5000}}));
}

TEST_F(PosGroups, FillingDateGaps) {
    CPosSet set;
    FillDates(set, {20140103, 20140107});  // Friday, Tuesday
    CTxt message;
    // The return value is the number of dates added. The weekend of the 4th and 5th is skipped, so
    // Monday the 6th is the one gap. A second call finds nothing to add and returns 0.
    EXPECT_EQ(1, set.FillDateGaps('D', message, 0));
    EXPECT_STREQ(message, "Added 1 Dates (Type=D)");
    EXPECT_EQ(DailyDates(set), (std::vector<int>{20140103, 20140106, 20140107}));
    EXPECT_EQ(0, set.FillDateGaps('D', message, 0));
    EXPECT_STREQ(message, "Already filled (Type=D)");

    // A weekend date that has a position stays in the list; just the filled dates avoid weekends.
    // The last argument 1 also rebuilds the groups, so the added day appears with a count of 0.
    FillDates(set, {20140111, 20140114});  // Saturday, Tuesday
    EXPECT_EQ(1, set.FillDateGaps('D', message, 1));
    EXPECT_EQ(DailyDates(set), (std::vector<int>{20140111, 20140113, 20140114}));
    EXPECT_EQ(Groups(set, 12),
              (std::vector<GroupRow>{{12, "1/11/14", 1}, {12, "1/13/14", 0}, {12, "1/14/14", 1}}))
        << "regrouped with the empty day";

    // March and December leave the quarters ending in June and September empty, and the eight
    // months from April to November. A single year has no gap to fill between two dates, which is
    // an error, -2, and not 0.
    FillDates(set, {20140315, 20141201});
    EXPECT_EQ(2, set.FillDateGaps('Q', message, 0));
    EXPECT_EQ(set.GetQuarterDate(1), 20140630);
    EXPECT_EQ(set.GetQuarterDate(2), 20140930);
    EXPECT_EQ(8, set.FillDateGaps('M', message, 0));
    EXPECT_EQ(-2, set.FillDateGaps('Y', message, 0)) << "one year only";

    // Both dates are Mondays three weeks apart, so the weeks of 6 and 13 January are added.
    FillDates(set, {20131230, 20140120});
    EXPECT_EQ(2, set.FillDateGaps('W', message, 0));
    EXPECT_EQ(set.GetWeekDate(1), 20140106);

    // An unknown type is refused with -1 and leaves its letter in the message; a list with one
    // date gives -2.
    EXPECT_EQ(-1, set.FillDateGaps('X', message, 0));
    EXPECT_STREQ(message, "Select Daily,Weekly,Monthly,Quarterly or Yearly\r\n\r\n(Unknown Type 'X')");
    FillDates(set, {20140106});
    EXPECT_EQ(-2, set.FillDateGaps('D', message, 0));
    EXPECT_STREQ(message, "Missing Data (Type=D)");
}

TEST_F(PosGroups, AutoFillDateGapsKeepsEmptyCalendarGroups) {
    // Must be set before the set is filled, since here the gaps are filled while the groups are
    // built, without a call to FillDateGaps. February then appears among the months of the year
    // list, type 10, but not under type 7, which shows months that have positions.
    IniSetBool("Vostrel", "AutoFillDateGaps", 1);
    CPosSet set;
    FillDates(set, {20140115, 20140320});
    EXPECT_EQ(Groups(set, 10),
              (std::vector<GroupRow>{{10, "1/2014", 1}, {10, "2/2014", 0}, {10, "3/2014", 1}}));
    EXPECT_EQ(Groups(set, 7), (std::vector<GroupRow>{{7, "January", 1}, {7, "March", 1}}))
        << "Month is no list";
}
