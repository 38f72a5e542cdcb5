// The bar manager in memory: adding, replacing, sorting, searching, identity, summaries, release,
// the attached bar block, smoothing and the backtest library's members.
#include <gtest/gtest.h>

#include <string>

#include "BarTestSupport.h"
#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "bars/BarMgr.h"

namespace {

using BarMgrAdd = BarMgrInTempFolder;

// The open is raised to the low (5 becomes 6). A close of 0 becomes the high, 8, and not the close
// of the bar before, which is 7. Both bars carry the same time, and the second is still appended
// because neither sorting nor replacing is asked for.
TEST_F(BarMgrAdd, OpenBelowLowAndCloseNotAboveZeroAreCorrectedExceptOnLineBreakBars) {
    const CKLXDateTime dt = DT(20190102, 160000);
    mgr.SetBarTypeValue(kBarDaily);
    EXPECT_EQ(0, mgr.AddBar(&dt, 5, 8, 6, 7, 100, 1, 0, 0));
    EXPECT_EQ(1, mgr.AddBar(&dt, 5, 8, 6, 0, 100, 2, 0, 0));
    EXPECT_FLOAT_EQ(6, +mgr.GetBar(0)->open);
    EXPECT_FLOAT_EQ(7, +mgr.GetBar(0)->close);
    EXPECT_FLOAT_EQ(8, +mgr.GetBar(1)->close);

    // Line break bars keep their prices as given, so the open of 5 stays below the low of 6 and
    // the close stays 0. The bar type must be set before the bar is added, since it decides
    // whether AddBar corrects.
    CBarMgr lineBreak;
    lineBreak.SetBarTypeValue(kBarLineBreak);
    lineBreak.AddBar(&dt, 5, 8, 6, 0, 100, 1, 0, 0);
    EXPECT_FLOAT_EQ(5, +lineBreak.GetBar(0)->open);
    EXPECT_FLOAT_EQ(0, +lineBreak.GetBar(0)->close);
}

// The last argument of AddBar asks for replacing. The bar to replace is looked for at index number
// - 1, so number 3 means index 2, and the returned index is that of the bar already there.
TEST_F(BarMgrAdd, ReplaceOverwritesTheBarOfItsNumberOnlyWhenTheTimeDiffers) {
    AddDailyBars({10, 11, 12});
    const CKLXDateTime later = DT(20190110, 160000);
    // A different time: everything is overwritten as given, without corrections.
    EXPECT_EQ(2, mgr.AddBar(&later, 1, 9, 2, 0, 55, 3, 0, 1));
    const CBarMgrData* bar = mgr.GetBar(2);
    EXPECT_EQ(0, CompareBarTime(later, bar->dt));
    EXPECT_FLOAT_EQ(1, +bar->open);
    EXPECT_FLOAT_EQ(0, +bar->close);
    EXPECT_FLOAT_EQ(55, +bar->volume);
    EXPECT_EQ(3, +bar->barNo);
    // The same time: nothing changes.
    EXPECT_EQ(2, mgr.AddBar(&later, 7, 7, 7, 7, 7, 3, 0, 1));
    EXPECT_FLOAT_EQ(1, +mgr.GetBar(2)->open);
    // The last bar time follows a replacement of the last bar, not only an append.
    EXPECT_EQ(0, CompareBarTime(later, mgr.GetLastBarTime()));
    // A number not at its usual place is appended.
    EXPECT_EQ(3, mgr.AddBar(&later, 7, 7, 7, 7, 7, 9, 0, 1));
    EXPECT_EQ(4, mgr.GetSize());
}

// The argument before the last asks for a sort by number, then by time. The result is the place
// where the bar was appended, so it can't be used to reach the bar afterwards: the fourth call
// returns 3, but its bar ends up at index 0.
TEST_F(BarMgrAdd, SortReturnsTheIndexBeforeSorting) {
    const CKLXDateTime a = DT(20190103), b = DT(20190102);
    EXPECT_EQ(0, mgr.AddBar(&a, 1, 1, 1, 1, 1, 3, 0, 0));
    // Without the sort argument number 2 stays behind number 3 until the next call that sorts.
    EXPECT_EQ(1, mgr.AddBar(&a, 2, 2, 2, 2, 2, 2, 0, 0));
    EXPECT_EQ(2, mgr.AddBar(&a, 3, 3, 3, 3, 3, 2, 1, 0));  // number 2 again, same time
    EXPECT_EQ(3, mgr.AddBar(&b, 4, 4, 4, 4, 4, 2, 1, 0));  // number 2, earlier time
    const int numbers[] = {2, 2, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers[i], +mgr.GetBar(i)->barNo);
    EXPECT_FLOAT_EQ(4, +mgr.GetBar(0)->open);  // equal numbers in time order
    EXPECT_FLOAT_EQ(1, +mgr.GetBar(3)->open);
}

// The result is the index of the first bar at or after the time, counted from the start index. -2
// means that there are no bars or that the time lies before the first one, -4 that no bar from the
// start on is late enough.
TEST_F(BarMgrAdd, FindBarFirstAtOrAfter) {
    CKLXDateTime empty;
    EXPECT_EQ(-2, mgr.FindBar(&empty, 0));
    AddDailyBars({1, 2, 3});  // 2 Jan .. 4 Jan at 16:00
    // The -2 for a time before the first bar comes only with a start of 0: from start 1 the same
    // time gives index 1. A negative start counts as 0, and a start past the last bar gives -4.
    // With start 2 the exact match at index 0 is passed over and bar 2, the first later one, is
    // returned.
    const struct {
        uint32_t ymd, hms;
        int start, index;
    } cases[] = {
        {20190101, 160000, 0, -2}, {20190101, 160000, 1, 1},  {20190102, 160000, 0, 0},
        {20190102, 160001, 0, 1},  {20190103, 120000, 0, 1},  {20190104, 160000, 0, 2},
        {20190104, 160001, 0, -4}, {20190102, 160000, 5, -4}, {20190102, 160000, -3, 0},
        {20190102, 160000, 2, 2},
    };
    for (const auto& c : cases) {
        const CKLXDateTime dt = DT(c.ymd, c.hms);
        EXPECT_EQ(c.index, mgr.FindBar(&dt, c.start)) << c.ymd << " " << c.hms << " from " << c.start;
    }
}

TEST_F(BarMgrAdd, FindBarNoTriesTwoPlacesThenScans) {
    EXPECT_EQ(-2, mgr.FindBarNo(1, 1));
    const CKLXDateTime dt = DT(20190102);
    // The numbers 2, 3, 4, 9 sit at indexes 0 to 3. For number 3, index 2 holds 4, so the second
    // guess, index 1, hits. For number 9 both guesses, 8 and 7, lie outside the list, and only the
    // second argument allows the scan that finds it at index 3. -3 means not found without a scan,
    // -4 not found even with one.
    for (int no : {2, 3, 4, 9}) mgr.AddBar(&dt, 1, 1, 1, 1, 1, no, 0, 0);
    EXPECT_EQ(1, mgr.FindBarNo(3, 0));   // at number - 2
    EXPECT_EQ(-3, mgr.FindBarNo(9, 0));  // far from its place
    EXPECT_EQ(3, mgr.FindBarNo(9, 1));
    EXPECT_EQ(-4, mgr.FindBarNo(5, 1));
    EXPECT_EQ(-3, mgr.FindBarNo(-7, 0));
}

TEST_F(BarMgrAdd, IdentityAndRangeText) {
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarMinute);
    mgr.SetInterval(5);
    // An empty ID is built from the symbol, bar type and interval, with the interval padded to
    // four digits, so these three must be set first.
    mgr.SetID("");
    EXPECT_STREQ("BM_ES_Intra0005", mgr.GetID());
    EXPECT_EQ(1, mgr.IsID("bm_es_intra0005"));
    EXPECT_EQ(0, mgr.IsID("BM_ES"));
    EXPECT_EQ(0, mgr.IsID(nullptr));
    mgr.SetID("ES_Daily");
    EXPECT_STREQ("ES_Daily", mgr.GetID());

    CTxt text;
    EXPECT_EQ(0, mgr.GetRangeTxt(text));
    EXPECT_STREQ("Sym=ES, 0 Bars, Fn=", text);
    AddDailyBars({1, 2});
    EXPECT_EQ(2, mgr.GetRangeTxt(text));
    EXPECT_STREQ("Sym=ES, 2 Bars, FirstBar=1/2/2019 16:00:00, LastBar=1/3/2019 16:00:00, Fn=", text);
    EXPECT_EQ(0, CompareBarTime(DT(20190103, 160000), mgr.GetLastBarDT()));
}

// Reset(0) drops what was derived from the bars, such as pivots, lines and counters, and Reset(1)
// drops the bars as well.
TEST_F(BarMgrAdd, ResetKeepsTheBarsUnlessFull) {
    AddDailyBars({1, 2, 3});
    mgr.Pivots().Add(new CBarMgrPivot);
    mgr.Lines().Add(new CBarMgrLine);
    mgr.Custs().Add(new CBarMgrCust);
    mgr.DateTimes().Add(new CKLXDateTime);
    mgr.m_pivotCounter[0] = 4;
    CBarMgrCust foreign;  // a custom element someone else owns
    mgr.Reset(0);
    EXPECT_EQ(3, mgr.GetSize());
    EXPECT_EQ(nullptr, mgr.GetPivot(0));
    EXPECT_EQ(nullptr, mgr.GetLine(0));
    EXPECT_EQ(nullptr, mgr.GetCust(0));
    EXPECT_EQ(0, mgr.DateTimes().GetSize());
    EXPECT_EQ(0, mgr.m_pivotCounter[0]);
    // The element lives on the stack, so the manager must not delete it. The switch has to be set
    // before the Reset that empties the list.
    mgr.SetCustNotOwned(1);
    mgr.Custs().Add(&foreign);
    mgr.Reset(1);
    EXPECT_EQ(0, mgr.GetSize());
    EXPECT_EQ(0, mgr.Custs().GetSize());
    EXPECT_EQ(nullptr, mgr.GetBar(0));
}

// While a block is attached, size, access and search see only its 10 bars: index 20 gives null
// although the list holds 50. The block is used in place, not copied, and must come from new[]
// because the manager frees it.
TEST_F(BarMgrAdd, AnAttachedBlockIsReadInsteadOfTheList) {
    AddDailyBars(std::vector<float>(50, 1.0f));
    CBarMgrData* block = new CBarMgrData[10];
    for (int i = 0; i < 10; ++i) block[i].barNo = 100 + i;
    mgr.AttachBarBlock(block, 10);
    EXPECT_EQ(10, mgr.GetSize());
    EXPECT_EQ(nullptr, mgr.GetBar(20));
    EXPECT_EQ(&block[3], mgr.GetBar(3));
    EXPECT_EQ(4, mgr.FindBarNo(104, 1));
    mgr.Reset(1);  // frees the block
    EXPECT_EQ(0, mgr.GetSize());
    EXPECT_EQ(0, mgr.HasBarBlock());
}

// The weight of a new close is 2 / (length + 1), here 0.5: 1, then 1 + 0.5 * (2 - 1) = 1.5, then
// 1.5 + 0.5 * (3 - 1.5) = 2.25. The first close starts the average.
TEST_F(BarMgrAdd, SmoothingIsAnExponentialAverageOfTheCloses) {
    AddDailyBars({1, 2, 3});
    CTxt msg;
    EXPECT_EQ(3, mgr.CalcSmoothing(3, msg));
    const float expected[] = {1.0f, 1.5f, 2.25f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(expected[i], mgr.Smoothing().GetAt(i));

    CBarMgr gap;
    gap.SetFlag(CBarMgr::kFlagNoProgress, 1);
    const float closes[] = {1, EMPTY_VALUE, 3};
    CKLXDateTime dt = DT(20190102);
    for (int i = 0; i < 3; ++i) gap.AddBar(&dt, 1, 4, 1, closes[i], 0, i + 1, 0, 0);
    EXPECT_EQ(3, gap.CalcSmoothing(3, msg));
    EXPECT_FLOAT_EQ(1, gap.Smoothing().GetAt(0));
    EXPECT_EQ(EMPTY_VALUE, gap.Smoothing().GetAt(1));  // kept as it is
    EXPECT_FLOAT_EQ(2, gap.Smoothing().GetAt(2));      // the gap left the average alone
}

TEST_F(BarMgrAdd, SettingsComeFromTheIniSectionAndAreWrittenBack) {
    // The empty default shows that the keys are really stored in the settings.
    CTxt text;
    IniReadTxt("BarMgr", "PivotLeft", "", text);
    EXPECT_STREQ("20", text);
    IniReadTxt("BarMgr", "MaxPivAge1", "", text);
    EXPECT_STREQ("300", text);
    IniWriteString("BarMgr", "SmoothLen", "3");
    // A manager reads its settings when it is made, so the new length needs a new manager.
    CBarMgr smoothed;
    EXPECT_EQ(3, smoothed.GetSmoothLen());
    EXPECT_EQ(20, smoothed.GetPivotLeft());
    EXPECT_EQ(400, smoothed.GetShowBars());
    // Puts the length back, so that managers made later from the same settings don't start with 3.
    IniWriteString("BarMgr", "SmoothLen", "0");
}

// --- the backtest library's members

TEST_F(BarMgrAdd, FindBarFromMovesItsCursorPastEachHit) {
    const CKLXDateTime d1 = DT(20190102, 160000), d2 = DT(20190103, 160000), d3 = DT(20190104, 160000);
    EXPECT_EQ(-2, mgr.FindBarFrom(&d1));
    AddDailyBars({1, 2, 3});
    EXPECT_EQ(-1, mgr.GetLastBarNo());
    // A hit at index 1 leaves the cursor at 2, where the next search in time order hits at once.
    EXPECT_EQ(1, mgr.FindBarFrom(&d2));
    EXPECT_EQ(2, mgr.GetLastBarNo());
    EXPECT_EQ(2, mgr.FindBarFrom(&d3));  // at the cursor
    EXPECT_EQ(3, mgr.GetLastBarNo());
    EXPECT_EQ(0, mgr.FindBarFrom(&d1));  // cursor past the end: scanned
    // Unlike FindBar, this search wants the exact time: noon of 3 January gives -4 here, where
    // FindBar gives index 1.
    const CKLXDateTime before = DT(20190101), between = DT(20190103, 120000);
    EXPECT_EQ(-2, mgr.FindBarFrom(&before));
    EXPECT_EQ(-4, mgr.FindBarFrom(&between));
}

TEST_F(BarMgrAdd, AddSmoothValueFeedsTheSeriesOneBarAtATime) {
    AddDailyBars({4});
    EXPECT_EQ(0, mgr.AddSmoothValue(0, 0, 3));  // 0 takes the bar's close
    EXPECT_EQ(3, mgr.GetSmoothLen());
    EXPECT_EQ(3, mgr.GetSmoothLenUsed());
    EXPECT_FLOAT_EQ(4, mgr.Smoothing().GetAt(0));
    AddDailyBars({6}, 20190103);
    EXPECT_EQ(-1, mgr.AddSmoothValue(6, 5, 3));  // no bar there
    // CalcSmoothing keeps a missing value as a gap, but here the series gets the running average,
    // 4, instead.
    EXPECT_EQ(1, mgr.AddSmoothValue(EMPTY_VALUE, 1, 3));
    EXPECT_FLOAT_EQ(4, mgr.Smoothing().GetAt(1));  // the average in place of the missing value
    AddDailyBars({8}, 20190104);
    EXPECT_EQ(2, mgr.AddSmoothValue(8, 2, 3));
    // The series already has three values for three bars, so the call gives 1 instead of the index
    // 2.
    EXPECT_EQ(1, mgr.AddSmoothValue(9, 2, 3));  // one value per bar already
}

// A refused folder leaves the one set before in use.
TEST_F(BarMgrAdd, SetDataFolderTakesExistingFoldersOnly) {
    EXPECT_EQ(-1, mgr.SetDataFolder(folder.File("missing").c_str()));
    EXPECT_EQ(data, std::string(mgr.GetDataFolder()));
    EXPECT_EQ(0, mgr.SetDataFolder(folder.Path().generic_string().c_str()));
    EXPECT_EQ(folder.Path().generic_string(), std::string(mgr.GetDataFolder()));
}

// Made without the fixture, which points its manager to a temporary folder. The values below are
// those before any symbol, type or smoothing is set.
TEST(BarDataFolder, NewManagersUseTheBarDataFolder) {
    CTxt folder;
    GetBarDataFolder(folder);
    CBarMgr mgr;
    EXPECT_STREQ(folder, mgr.GetDataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(static_cast<const char*>(folder)));
    EXPECT_EQ(99, mgr.GetBarType());
    EXPECT_EQ(0, mgr.GetInterval());
    EXPECT_EQ(-1, mgr.GetSmoothLenUsed());
}

}  // namespace
