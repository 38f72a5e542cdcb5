// The position filter: every field of the filter text and the index form, on one set of ten.
#include "PosFilesTestSupport.h"
#include "positions/PosFilter.h"

namespace {

// The rows run in ascending entry time and each bar number equals its row index, so a kept bar
// number names its row. A new row must keep both, or the expected lists below no longer fit.
void FillTen(CPosSet& set) {
    FillSet(set, {
                     {"ES", 20140106, 93000, 20140106, 100000, 1, 1830, 1832, 10, 1, 0, "a"},     // Monday
                     {"@ES", 20140106, 100000, 20140106, 110000, -1, 1830, 1832, 20, 1, 1, "b"},  // flags 4
                     {"NQ", 20140107, 94500, 20140107, 160000, 2, 1830, 1832, 30, 1, 2, "c"},     // flags 8
                     {"ES", 20140108, 140000, 20140109, 0, -3, 1830, 1832, 40, 1, 3, "d"},        // flags 12
                     {"YM", 20140109, 80000, 20140109, 83000, 1, 1830, 1832, 50, 1, 4, "e"},
                     {"ES", 20140110, 120000, 20140110, 130000, 1, 1830, 1832, 60, 1, 5, "f"},
                     {"CL", 20140111, 103000, 20140111, 110000, -1, 1830, 1832, 70, 1, 6, "g"},  // Saturday
                     {"ES", 20140112, 160000, 20140112, 170000, 0, 1830, 1832, 80, 1, 7, "h"},   // Sunday
                     {"GC", 20140113, 93000, 20140113, 93100, 1, 1830, 1832, 90, 1, 8, "i"},
                     {"ES", 20140114, 111500, 20140114, 120000, -1, 1830, 1832, 100, 1, 9, "j"},
                 });
    const uint8_t flags[] = {0, 4, 8, 12, 0, 0, 0, 0, 0, 0};
    // Set by index after FillSet has sorted, so the flags reach the intended rows only while
    // sorted order equals listed order.
    for (int i = 0; i < 10; ++i) set.GetPos(i)->flags = flags[i];
}

// The bar numbers (0..9, the index before filtering) of the positions kept.
std::vector<int> Kept(const CPosSet& set) {
    std::vector<int> v;
    // The bar number stays with the record, whereas its index shifts once earlier positions are
    // filtered out.
    for (int i = 0; i < set.GetPosCount(); ++i) v.push_back(set.GetPos(i)->barNumber);
    return v;
}

class PosFilter : public PosFilesTest {};

}  // namespace

TEST_F(PosFilter, EveryConditionOnASetOfTen) {
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Expected lists follow entry times and volumes. Both ends of a time window count: 10:00 and
    // 16:00 entries pass. Mon-Fri keeps Monday entries only. Field seven tests flag bit 4: 0 wants
    // it clear, 100 and 150 set, 50 ignores it. Field eight tests bit 8, but there 150 ignores it.
    // The last two fields select volume above and below 0, so row 7 with volume 0 fits neither. In
    // the final case row 8 matches symbol, time and weekday, but its 09:30 entry lies past the to
    // date, which without a time means midnight.
    struct Case {
        const char* filter;
        std::vector<int> kept;
    } cases[] = {
        {"", all},
        {"|||||||||", all},
        {"*2,4", {2, 3, 4}},
        {"*5,2", {}},
        {"*,3", {0, 1, 2, 3}},
        {"1/8/2014", {3, 4, 5, 6, 7, 8, 9}},
        {" 1/7/2014 10:00 |", {3, 4, 5, 6, 7, 8, 9}},
        {"|1/9/2014", {0, 1, 2, 3}},
        {"1/7/2014|1/10/2014 13:00", {2, 3, 4, 5}},
        {"||ES", {0, 3, 5, 7, 9}},
        {"||esz4", {0, 3, 5, 7, 9}},
        {"|| ES , GC ", {0, 3, 5, 7, 8, 9}},
        {"|||ES", {1, 2, 4, 6, 8}},
        {"||ES|ES", {}},
        {"||||09:00-10:00,16:00-16:00", {0, 1, 2, 7, 8}},
        {"|||||Mon-Fri", {0, 1, 8}},
        {"|||||Saturday, sun", {6, 7}},
        {"||||||0", {0, 2, 4, 5, 6, 7, 8, 9}},
        {"||||||100", {1, 3}},
        {"||||||150", {1, 3}},
        {"||||||50", all},
        {"|||||||0", {0, 1, 4, 5, 6, 7, 8, 9}},
        {"|||||||100", {2, 3}},
        {"|||||||150", all},
        {"||||||||1|0", {0, 2, 4, 5, 8}},
        {"|||||||||1", {1, 3, 6, 9}},
        {"||||||||1|1", {}},
        {"1/6/2014|1/13/2014|ES,CL,GC,YM|CL|08:00-12:00|Mon,Thu,Fri,Sun|0|0|0|0", {0, 4, 5}},
    };
    for (const Case& c : cases) {
        // Filter removes positions from the set itself, so each case needs a fresh one.
        CPosSet set;
        FillTen(set);
        set.filePath = "C:/Data/Ten.qonl";
        set.currentFile = "C:/Data/Ten.qonl";
        set.description = "Ten";
        CTxt error;
        EXPECT_EQ(set.Filter(c.filter, error), static_cast<int>(c.kept.size()))
            << "'" << c.filter << "': " << error;
        EXPECT_EQ(Kept(set), c.kept) << "'" << c.filter << "'";
        // Filtering keeps the file paths but clears the description.
        EXPECT_STREQ(set.filePath, "C:/Data/Ten.qonl");
        EXPECT_STREQ(set.currentFile, "C:/Data/Ten.qonl");
        EXPECT_TRUE(set.description.IsEmpty());
        // The trade count must match the kept positions, which shows that the statistics were
        // derived again after the removal.
        EXPECT_EQ(set.GetStats().GetVal(0, PosVal::kCntTrd), static_cast<double>(c.kept.size())) << c.filter;
        if (!c.kept.empty()) {
            EXPECT_GT(set.GetGroupCount(), 0) << c.filter;
        }
    }
}

// A negative result identifies the rejected part, and the full set of ten must survive it.
TEST_F(PosFilter, BadSpecificationsLeaveTheSetUnchanged) {
    struct Case {
        const char* filter;
        int result;
        const char* message;
    } cases[] = {
        {"13/45/2014", -1, "Invalid from date '13/45/2014"},
        {"|someday", -2, "Invalid to date 'someday"},
        {"|||||Mon,Funday", -4, "Invalid WeekDay 'Funday'"},
    };
    for (const Case& c : cases) {
        CPosSet set;
        FillTen(set);
        CTxt error;
        EXPECT_EQ(set.Filter(c.filter, error), c.result) << c.filter;
        EXPECT_STREQ(error, c.message);
        EXPECT_EQ(set.GetPosCount(), 10) << c.filter;
    }
}

TEST_F(PosFilter, AppliesAgainToAFilteredSet) {
    CPosSet set;
    FillTen(set);
    CTxt error;
    ASSERT_EQ(5, set.Filter("||ES", error));
    // Indexes count within the already filtered set: of the ES rows 0, 3, 5, 7, 9, indexes 1 and 2
    // are rows 3 and 5.
    EXPECT_EQ(2, set.Filter("*1,2", error));
    EXPECT_EQ(Kept(set), (std::vector<int>{3, 5}));
    // Profits 40 and 60 of the two rows left.
    EXPECT_TRUE(Near(set.GetStats().GetVal(0, PosVal::kPL), 100));
}

TEST(PosFilterText, TimeWindowsWithoutEndOrBadPartsAreMidnight) {
    CPosFilterText filter;
    CTxt error;
    // A lone start time also serves as the end, leaving a window of exactly 00:00:00.
    ASSERT_EQ(0, filter.Parse("||||00:00", error));
    CPosRec p;
    p.entry.SetDT(20140106, 0);
    p.exit.SetDT(20140106, 100);
    EXPECT_TRUE(filter.Passes(p, 0));
    // One second past midnight is already outside, so the comparison is not rounded to minutes.
    p.entry.SetDT(20140106, 1);
    EXPECT_FALSE(filter.Passes(p, 0));
}
