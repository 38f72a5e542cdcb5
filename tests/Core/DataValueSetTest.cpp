#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/DataValueSet.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"

namespace {

std::string CellText(const CDataValueSet& set, int i) {
    CTxt out;
    if (set.GetValTxt(i, out) < 0) return "<none>";
    return out.GetData() ? out.GetData() : "";
}

std::vector<float> Floats(const CDataValueSet& set) {
    std::vector<float> v;
    for (int i = 0; i < set.GetNumVal(); ++i) v.push_back(set.GetValFloat(static_cast<unsigned long>(i)));
    return v;
}

std::vector<float> SortedFloats(const CDataValueSet& set) {
    std::vector<float> v;
    for (int i = 0; i < set.GetNumSortVal(); ++i) v.push_back(set.GetSortVal(i)->GetFloatVal());
    return v;
}

void FillFloats(CDataValueSet& set, std::initializer_list<float> values) {
    for (float f : values) set.AddFloatVal(f);
}

CKLXDateTime Date(uint32_t yyyymmdd, uint32_t hhmmss) {
    CKLXDateTime dt;
    dt.SetDT(yyyymmdd, hhmmss);
    return dt;
}

}  // namespace

TEST(DataValueSet, SettingBeyondTheCountLeavesEmptyCellsBelow) {
    CDataValueSet set;
    EXPECT_EQ(set.SetFloatVal(2.5f, 5), 5);
    EXPECT_EQ(set.GetNumVal(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(set.GetValFloat(static_cast<unsigned long>(i)), EMPTY_VALUE);
        EXPECT_EQ(set.GetVal(static_cast<unsigned long>(i))->IsFilled(), 0);
    }
    EXPECT_EQ(set.GetValFloat(5), 2.5f);
    EXPECT_EQ(set.SetFloatVal(1.0f, -1), -1);  // a negative index stores nothing
    EXPECT_EQ(set.GetNumVal(), 6);
}

TEST(DataValueSet, OutOfRangeReadsAnswerNeutrally) {
    CDataValueSet set;
    set.AddIntVal(7);
    set.AddEmpty();
    int out = 99;
    int64_t out64 = 99;
    CTxt txt("old");
    EXPECT_EQ(set.GetVal(2), nullptr);
    EXPECT_EQ(set.GetVal(static_cast<unsigned long>(-1)), nullptr);
    EXPECT_EQ(set.GetValFloat(2), EMPTY_VALUE);
    EXPECT_EQ(set.GetValDouble(2), EMPTY_VALUE);
    EXPECT_EQ(set.GetValInt(2), 0);
    EXPECT_EQ(set.GetValInt(2, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(set.GetValInt(1, &out), 0);  // empty cell
    EXPECT_EQ(set.GetValInt(0, &out), 1);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(set.GetValInt(0), 7);
    EXPECT_EQ(set.GetValInt64(0, &out64), 1);
    EXPECT_EQ(out64, 7);
    EXPECT_EQ(set.GetValTxt(2, txt), -1);
    EXPECT_EQ(txt.GetLength(), 0);
    EXPECT_EQ(set.GetValTxt(-1, txt), -1);
    EXPECT_EQ(set.GetValTxt(0, txt), 1);
    EXPECT_EQ(set.GetValDT(0), nullptr);
    EXPECT_EQ(set.GetValPtr(5), nullptr);
}

TEST(DataValueSet, GrowsInWholeBlocksAndKeepsTexts) {
    CDataValueSet set;
    set.SetTxtVal("short", 0);
    set.SetTxtVal("a text that lives on the heap", 999);
    EXPECT_EQ(set.GetNumAlloc(), 1000);
    set.SetFloatVal(1.0f, 1000);
    EXPECT_EQ(set.GetNumAlloc(), 2000);
    set.SetFloatVal(1.0f, 2500);
    EXPECT_EQ(set.GetNumAlloc(), 3000);
    EXPECT_EQ(set.GetNumVal(), 2501);
    EXPECT_EQ(CellText(set, 0), "short");
    EXPECT_EQ(CellText(set, 999), "a text that lives on the heap");
}

// The sort index points into the block: it must follow the cells when the block grows.
TEST(DataValueSet, SortIndexSurvivesTheGrowthOfTheBlock) {
    CDataValueSet set;
    for (int i = 0; i < 1000; ++i) set.AddFloatVal(static_cast<float>(1000 - i));
    set.SortFlt();
    set.AddFloatVal(0.5f);  // slot 1000: a new block
    ASSERT_EQ(set.GetNumSortVal(), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(set.GetSortVal(i)->GetFloatVal(), static_cast<float>(i + 1));
    EXPECT_EQ(set.FindValueByPtr(set.GetSortVal(0)), 999);
    EXPECT_EQ(set.CopyFromSortArray(), -1);  // the index no longer holds every cell
    set.SortFlt();
    EXPECT_EQ(set.CopyFromSortArray(), 1001);
    EXPECT_EQ(set.GetValFloat(0), 0.5f);
    EXPECT_EQ(set.GetValFloat(1000), 1000.0f);
}

TEST(DataValueSet, IncrementsOnlyCellsWithValues) {
    CDataValueSet set;
    set.AddEmpty();
    set.AddFloatVal(2.5f);
    set.AddIntVal(4);
    EXPECT_EQ(set.IncValFlt(0, 1.0f), -1.0f);
    EXPECT_EQ(set.IncValFlt(1, 1.0f), 3.5f);
    EXPECT_EQ(set.GetValFloat(1), 3.5f);
    EXPECT_EQ(set.IncValFlt(7, 1.0f), -1.0f);
    EXPECT_EQ(set.IncValInt(2, -6), -2);
    EXPECT_EQ(set.GetValInt(2), -2);
    EXPECT_EQ(set.IncValInt(0, 1), -1);
    EXPECT_EQ(set.IncValInt(9, 1), -1);
}

TEST(DataValueSet, DistinctValues) {
    CDataValueSet set, sorted, unsorted;
    FillFloats(set, {1, 1, 2, 2, 1});
    set.AddFloatVal(EMPTY_VALUE);
    EXPECT_EQ(set.CalcValueVariationsFltSort(&sorted), 3);
    EXPECT_EQ(Floats(sorted), (std::vector<float>{1, 2, 1}));
    EXPECT_EQ(set.CalcValueVariationsFltNoSort(&unsorted), 2);
    EXPECT_EQ(Floats(unsorted), (std::vector<float>{1, 2}));
    // A 0 behind empty cells is a value of its own.
    CDataValueSet zeros, out;
    zeros.AddEmpty();
    FillFloats(zeros, {0, 0, 3});
    EXPECT_EQ(zeros.CalcValueVariationsFltSort(&out), 2);
    EXPECT_EQ(Floats(out), (std::vector<float>{0, 3}));
}

TEST(DataValueSet, CheckRangeClampsToTheCells) {
    struct Case {
        int cells, from, to, wantFrom, wantTo;
    } cases[] = {
        {3, 5, -1, 2, 2}, {3, 2, 0, 0, 2}, {3, -4, 1, 0, 1},  {3, 0, 9, 0, 2},
        {0, 0, -1, 0, 0}, {0, 4, 7, 0, 0}, {0, -3, -3, 0, 0},
    };
    for (const Case& c : cases) {
        CDataValueSet set;
        for (int i = 0; i < c.cells; ++i) set.AddIntVal(i);
        int from = c.from, to = c.to;
        set.CheckRange(&from, &to);
        EXPECT_EQ(from, c.wantFrom) << c.cells << " " << c.from << " " << c.to;
        EXPECT_EQ(to, c.wantTo) << c.cells << " " << c.from << " " << c.to;
    }
}

TEST(DataValueSet, MinMaxOverARange) {
    CDataValueSet set;
    FillFloats(set, {9, 1, 5});
    set.AddEmpty();
    EXPECT_EQ(set.GetMinMax(1, 2), 0);
    EXPECT_EQ(set.GetMin(), 1.0f);
    EXPECT_EQ(set.GetMax(), 5.0f);
    set.GetMinMax();
    EXPECT_EQ(set.GetMin(), 1.0f);
    EXPECT_EQ(set.GetMax(), 9.0f);
    set.GetMinMax(3, 3);  // only the empty cell
    EXPECT_EQ(set.GetMin(), EMPTY_VALUE);
    EXPECT_EQ(set.GetMax(), EMPTY_VALUE);
}

TEST(DataValueSet, MinMaxByCompareWithCollection) {
    CDataValueSet set, collect, notEmpty;
    CDataValue min, max;
    for (int v : {5, -3, 12, 7}) set.AddIntVal(v);
    notEmpty.AddIntVal(1);
    EXPECT_EQ(set.GetMinMaxTime(&collect, &min, &max, 0, -1), 4);
    int v = 0;
    min.GetIntVal(&v);
    EXPECT_EQ(v, -3);
    max.GetIntVal(&v);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(collect.GetNumVal(), 4);
    EXPECT_EQ(set.GetMinMaxTime(&notEmpty, &min, &max, 2, 3), 2);
    EXPECT_EQ(notEmpty.GetNumVal(), 1);  // only an empty set collects
    min.GetIntVal(&v);
    EXPECT_EQ(v, 7);
    CDataValueSet empty;
    EXPECT_EQ(empty.GetMinMaxTime(nullptr, &min, &max, 0, -1), 0);
}

TEST(DataValueSet, SortsFillTheIndexAndLeaveTheBlock) {
    CDataValueSet set;
    FillFloats(set, {3, 1, 2});
    set.AddEmpty();
    set.SortFlt();
    EXPECT_EQ(SortedFloats(set), (std::vector<float>{1, 2, 3, EMPTY_VALUE}));
    EXPECT_EQ(Floats(set), (std::vector<float>{3, 1, 2, EMPTY_VALUE}));
    EXPECT_EQ(set.FindSortValueByFloat(3.0f), 2);
    EXPECT_EQ(set.FindSortValueByFloat(4.0f), -1);

    CDataValueSet ints;
    for (int v : {-1, 5, -7}) ints.AddIntVal(v);
    ints.SortInt();  // signed order
    EXPECT_EQ(ints.GetSortVal(0)->GetDoubleVal(), 4294967289.0);
    ints.SortDbl();  // unsigned order, as GetDoubleVal reads integers
    EXPECT_EQ(ints.GetSortVal(0)->GetDoubleVal(), 5.0);

    CDataValueSet one;
    one.AddFloatVal(1.0f);
    one.SortFlt();
    EXPECT_EQ(one.GetNumSortVal(), 1);
}

TEST(DataValueSet, SortDatePutsOtherKindsLastInBlockOrder) {
    CKLXDateTime late = Date(20240305, 140709), early = Date(20231231, 235959), mid = Date(20240305, 90000);
    CDataValueSet set;
    set.AddIntVal(1);
    set.AddDTVal(&late);
    set.AddTxt("x");
    set.AddDTVal(&early);
    set.AddDTVal(&mid);
    set.SortDate();
    std::vector<int> order;
    for (int i = 0; i < set.GetNumSortVal(); ++i) order.push_back(set.FindValueByPtr(set.GetSortVal(i)));
    EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 0, 2}));
}

// Rewriting the block moves the cells: every kind and every text comes back as it was.
TEST(DataValueSet, CopyFromSortArrayKeepsEveryCell) {
    CDataValueSet set;
    set.AddDoubleVal(4.75);
    set.AddTxt("  \"a quoted heap text\"  ");
    set.AddInt64Val(5000000000LL);
    set.AddFloatVal(-1.0f);
    set.SetUserVal(3);
    EXPECT_EQ(set.CopyFromSortArray(), -1);  // no index yet
    set.SortDbl();
    EXPECT_EQ(set.CopyFromSortArray(), 4);
    EXPECT_EQ(set.GetValFloat(0), -1.0f);
    EXPECT_EQ(set.GetValDouble(1), 4.75);
    EXPECT_EQ(CellText(set, 2), "  \"a quoted heap text\"  ");  // a text reads as 1e9
    EXPECT_EQ(set.GetValInt64(3), 5000000000LL);
    EXPECT_EQ(set.GetBlockSize(), 4);
    EXPECT_EQ(set.GetNumSortVal(), 0);
    set.AddFloatVal(1.0f);  // grows by the new block size
    EXPECT_EQ(set.GetNumAlloc(), 8);
}

TEST(DataValueSet, Searches) {
    CKLXDateTime a = Date(20240305, 140709), b = Date(20240305, 90000);
    CDataValueSet set;
    set.AddIntVal(-1);              // 0
    set.AddFloatVal(2.5f);          // 1
    set.AddTxt("ABCDEFGH");         // 2
    set.AddTxt("Quonel position");  // 3
    set.AddDTVal(&a);               // 4
    set.AddDoubleVal(0.1);          // 5
    set.AddDTVal(&b);               // 6
    set.AddFloatVal(2.5f);          // 7
    auto idx = [&set](const CDataValue* c) { return set.FindValueByPtr(c); };
    EXPECT_EQ(idx(set.FindValueByInt(0xFFFFFFFFul)), 0);
    EXPECT_EQ(set.FindValueByInt(2ul), nullptr);
    EXPECT_EQ(idx(set.FindValueByFloat(2.5f)), 1);
    EXPECT_EQ(idx(set.FindValueByDouble(0.1)), 5);
    EXPECT_EQ(idx(set.FindValueByText("quonel POSITION")), 3);
    EXPECT_EQ(idx(set.FindValueByText("abcdefgh")), 2);
    EXPECT_EQ(idx(set.FindValueByTextSegment("Quonel", 6)), 3);
    EXPECT_EQ(set.FindValueByTextSegment("quonel", 6), nullptr);  // case counts
    EXPECT_EQ(idx(set.FindValueByTextSegment("ABCDEFGH", 8)), 2);
    EXPECT_EQ(idx(set.FindValueByTextSegment("ABCDEFGH", 20)), 2);  // the whole text, no further
    EXPECT_EQ(set.FindValueByTextSegment("ABCDEFG", 20), nullptr);
    EXPECT_EQ(idx(set.FindValueByDate(&b, 3)), 4);  // same day, first from the start
    EXPECT_EQ(idx(set.FindValueByDate(&a, 0)), 4);  // full depth, from the end
    EXPECT_EQ(idx(set.FindValueByDate(&b, -1)), 6);
    CDataValue outsider;
    EXPECT_EQ(set.FindValueByPtr(&outsider), -1);
    EXPECT_EQ(set.FindValueByPtr(nullptr), -1);
}

TEST(DataValueSet, CopyingACellOfTheSameSetIntoANewBlock) {
    CDataValueSet set;
    set.AddTxt("a heap text that is copied into the next block");
    set.SetVal(set.GetVal(0), 1000);
    set.SetTxtVal(set.GetVal(0)->GetValTxtPtr(), 2000);
    EXPECT_EQ(CellText(set, 1000), "a heap text that is copied into the next block");
    EXPECT_EQ(CellText(set, 2000), "a heap text that is copied into the next block");
}

TEST(DataValueSet, StripOptionAppliesToCopiedCellsOnly) {
    CDataValue quoted;
    quoted.SetText("  \"quoted text\"  ");
    CDataValueSet set;
    set.AddVal(&quoted);
    set.AddTxt("  \"quoted text\"  ");
    set.SetStripTxt(0);
    set.AddVal(&quoted);
    EXPECT_EQ(CellText(set, 0), "quoted text");
    EXPECT_EQ(CellText(set, 1), "  \"quoted text\"  ");
    EXPECT_EQ(CellText(set, 2), "  \"quoted text\"  ");
}

TEST(DataValueSet, ReleaseDataResetsButKeepsTheName) {
    CDataValueSet set("Prices");
    set.AddTxt("a heap text to release");
    set.SetUserVal(9);
    set.SetStripTxt(0);
    set.GetMinMax();
    set.SortFlt();
    set.ReleaseData(0);
    EXPECT_STREQ(set.GetName(), "Prices");
    EXPECT_EQ(set.GetNumVal(), 0);
    EXPECT_EQ(set.GetNumAlloc(), 0);
    EXPECT_EQ(set.GetNumSortVal(), 0);
    EXPECT_EQ(set.GetUserVal(), 0);
    EXPECT_EQ(set.GetStripTxt(), 1);
    EXPECT_EQ(set.GetBlockSize(), 1000);
    EXPECT_EQ(set.GetMin(), EMPTY_VALUE);
}
