// Indicator objects: names, price sources, the per-bar frame, cloning and value records, and the
// types built on one average, each against values worked out here from the bar series.
#include <cstring>

#include "Core/KlxDefs.h"
#include "tests/bars/BarCalcTestSupport.h"

namespace {

// Steps indicator objects bar by bar and compares their outputs with values recomputed in double
// precision from the same closes. AddTrack hangs a track on a manager, Feed appends one bar and
// calls CalcBar on it before adding the next, and the outputs it collects are checked afterwards.
// That order matters, because averages, histories and the last bar number are state carried from
// bar to bar. Other tests set fields by hand, without Feed, to reach the choice of source, the
// clones, the value records and the text cells on their own.
TEST(BarCalcNames, TypeNamesAndTheNumberedFormOutsideTheTable) {
    // 0 and 56 lie just outside the named types, so the word Type and the number are expected
    // there; 1 and 55 are the names at the two ends.
    const struct {
        uint32_t type;
        const char* name;
    } cases[] = {{0, "Type0"},  {1, "EXT"},       {5, "AngMa"},   {13, "RSI2"},  {25, "POCK"},
                 {30, "Stoch"}, {47, "ShowTime"}, {55, "OutCnt"}, {56, "Type56"}};
    for (const auto& c : cases) {
        CTxt name;
        // The return value is the length of the name written.
        EXPECT_EQ(static_cast<int>(std::strlen(c.name)), CBarCalc::GetCalcTypeName(c.type, &name));
        EXPECT_STREQ(c.name, name) << c.type;
    }
    CBarCalc t;
    t.m_type = kCalcMACD;
    // The suffix is appended as it stands, so the underscore has to be part of it.
    t.m_suffix = "_F";
    CTxt name;
    t.GetName(&name);
    EXPECT_STREQ("MACD_F", name);
}

TEST(BarCalcSources, EveryKindOfABar) {
    CBCMBar bar;
    // The four prices differ, so a source that reads the wrong field gives another number. Kind 7
    // expects (12 + 10 + 11) times a single-precision third, kind 8 (9 + 12 + 10 + 11) / 4 = 10.5,
    // and the unknown kind 99 the same 11 as the close.
    bar.bar.open = 9;
    bar.bar.high = 12;
    bar.bar.low = 10;
    bar.bar.close = 11;
    bar.SetValue(3, 42.5f);
    CBarCalc t;
    t.m_sourceSlot = 3;
    const struct {
        int kind;
        float value;
    } cases[] = {{1, 11},    {2, 12}, {3, 10},  {4, 9},  {5, 42.5f}, {6, 11}, {7, 33 * 0.33333334f},
                 {8, 10.5f}, {9, 22}, {10, 10}, {0, 11}, {99, 11}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.value, t.GetSource(&bar, c.kind)) << c.kind;
    t.m_sourceSlot = 7;  // never written
    EXPECT_EQ(EMPTY_VALUE, t.GetSource(&bar, kSourceSlot));
    // The track's own kind is looked up in m_sourceKind, so the low of 10 is expected here instead
    // of the close.
    t.m_sourceKind = kSourceLow;
    EXPECT_EQ(10, t.GetSource(&bar, kSourceOwn));
    EXPECT_EQ(EMPTY_VALUE, t.GetSource(nullptr, 1));
}

TEST(BarCalcFrame, SameBarTwiceAndTypesOutsideTheTable) {
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcMovAvg, {3}, {}, 1);
    CKLXDateTime dt;
    dt.SetDT(20240102, 160000);
    // Both bars carry the same date and time and differ in their numbers, 1 and 2. The second
    // still counts as new, so the average becomes (10 + 12) / 2 = 11.
    mgr.AddBar(&dt, 10, 11, 9, 10, 1, 1, 0);
    mgr.AddBar(&dt, 10, 13, 9, 12, 1, 2, 0);
    EXPECT_EQ(0, t->CalcBar(mgr.GetBar(0), nullptr, nullptr));
    EXPECT_EQ(0, t->CalcBar(mgr.GetBar(1), nullptr, nullptr));
    EXPECT_FLOAT_EQ(11, t->GetOutput(0));
    // A repeated bar returns 1 and pushes nothing. Were 12 pushed again, the average would be 34 /
    // 3 = 11.33 and the stack would hold three values.
    EXPECT_EQ(1, t->CalcBar(mgr.GetBar(1), nullptr, nullptr));  // nothing changes
    EXPECT_FLOAT_EQ(11, t->GetOutput(0));
    EXPECT_EQ(2, t->GetPack(0)->GetCount());
    EXPECT_FLOAT_EQ(11, mgr.GetBar(1)->GetValue(0));  // written into the bar's slot
    EXPECT_FLOAT_EQ(11, t->m_lastOutput);

    // An unknown type is refused with -1, even on an object that has no manager or stacks.
    for (uint32_t type : {0u, 56u, 1000u}) {
        CBarCalc other;
        other.m_type = type;
        EXPECT_EQ(-1, other.CalcBar(mgr.GetBar(0), nullptr, nullptr)) << type;
    }
    // A given source replaces the bar's.
    CBarCalc* given = AddTrack(mgr, kCalcJurJMA, {}, {}, 1, 1);
    const float src = 99;
    // JurJMA hands its source through, so 99 shows up unchanged in place of the close of 10. Its
    // first slot is 1, which keeps the average in slot 0 intact.
    given->CalcBar(mgr.GetBar(0), &src, nullptr);
    EXPECT_EQ(99, given->GetOutput(0));
    EXPECT_EQ(99, mgr.GetBar(0)->GetValue(1));
    EXPECT_EQ(-1, given->CalcBar(nullptr, nullptr, nullptr));
}

TEST(BarCalcClone, LeavesTheTrackAsItWasAndComputesTheBarInProgress) {
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcExpAvg, {3}, {}, 1);
    const Series s = MakeSeries({10, 12, 14});
    Feed(mgr, t, s);
    // With a weight of 0.5 the average runs 10, 11, 12.5, so this is 12.5.
    const float before = t->GetOutput(0);
    const int count = t->GetPack(0)->GetCount();

    CBCMBar inProgress;
    // Bar 4 follows the three fed bars but is never added to the manager; it reaches the clones
    // alone.
    inProgress.bar.barNo = 4;
    inProgress.bar.close = 20;
    // The caller owns what Clone returns. EMPTY_VALUE as the source makes the clone read its
    // source from the bar.
    std::unique_ptr<CBarCalc> clone(t->Clone(&inProgress, EMPTY_VALUE, 1));
    // 12.5 + 0.5 * (20 - 12.5) = 16.25.
    EXPECT_FLOAT_EQ(before + 0.5f * (20 - before), clone->GetOutput(0));
    EXPECT_EQ(4, clone->m_lastBarNo);
    EXPECT_FLOAT_EQ(before, t->GetOutput(0));
    EXPECT_EQ(count, t->GetPack(0)->GetCount());
    EXPECT_EQ(3, t->m_lastBarNo);
    // The scratch clone gives the same and is reused.
    CBarCalc* scratch = t->CloneToScratch(&inProgress, EMPTY_VALUE, 1);
    // The second call returns the same object, so a result must be used or copied before the next
    // call. It must not step further either: another step towards 20 would give 18.125 instead of
    // 16.25.
    EXPECT_EQ(scratch, t->CloneToScratch(&inProgress, EMPTY_VALUE, 1));
    EXPECT_FLOAT_EQ(clone->GetOutput(0), scratch->GetOutput(0));
    EXPECT_FLOAT_EQ(before, t->GetOutput(0));
}

TEST(BarCalcClone, SlotSourceIsReadFromTheBarInProgress) {
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcRareAvg, {}, {}, 1, 4);
    // RareAvg outputs its source as it is, so 7.25 can only have come from slot 2; the bar's close
    // is never set here.
    t->m_sourceKind = kSourceSlot;
    t->m_sourceSlot = 2;
    CBCMBar bar;
    bar.bar.barNo = 1;
    bar.SetValue(2, 7.25f);
    std::unique_ptr<CBarCalc> clone(t->Clone(&bar, EMPTY_VALUE, 1));
    EXPECT_FLOAT_EQ(7.25f, clone->GetOutput(0));
}

TEST(BarCalcValues, RecordsPerSourceValueAndTheirCopy) {
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcMADiff, {2}, {}, 2, 3);
    CBCMBar bar;
    bar.bar.barNo = 1;
    bar.bar.close = 10;
    EXPECT_EQ(nullptr, t->FindVal(&bar));
    CBarCalc* clone = t->CloneToScratch(&bar, EMPTY_VALUE, 1);
    // AddVal returns the new record's index. The record keeps outputs of its own: the scratch
    // clone is recomputed for 11 below, yet the record for 10 still reads 10.
    EXPECT_EQ(0, t->AddVal(clone, nullptr));
    bar.bar.close = 11;
    // Records are found by source value. The bar number is still 1, but no record exists for 11
    // yet.
    EXPECT_EQ(nullptr, t->FindVal(&bar));
    EXPECT_EQ(1, t->AddVal(t->CloneToScratch(&bar, EMPTY_VALUE, 1), nullptr));
    bar.bar.close = 10;
    const CBarCalcVal* rec = t->FindVal(&bar);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(10, rec->key.source);
    EXPECT_EQ(10, rec->GetAt(0));
    // An index past the last output reads as missing.
    EXPECT_EQ(EMPTY_VALUE, rec->GetAt(30));
    CBCMBar target;
    EXPECT_EQ(0, rec->CopyTo(&target, t));
    EXPECT_EQ(EMPTY_VALUE, target.GetValue(2));  // skipped slots read as missing
    // The first slot is 3, so output 0 lands in slot 3 and output 1, the close less its average
    // (10 - 10), in slot 4.
    EXPECT_EQ(10, target.GetValue(3));
    EXPECT_EQ(0, target.GetValue(4));
    EXPECT_EQ(-1, rec->CopyTo(nullptr, t));
    t->ReleaseVals();
    EXPECT_EQ(0, t->GetValCount());
    EXPECT_EQ(nullptr, t->GetVal(0));
}

TEST(BarCalcValues, DateBitsInAnOutputMoveUnchanged) {
    CBarCalcVal rec;
    float date;
    // The date travels as integer bits inside a float. Converted by value it would be damaged:
    // above 16777216 a float holds only even whole numbers, so 20240105 would become 20240104.
    PutIntBits(&date, 20240105);
    rec.SetAt(1, date);
    CBCMBar bar;
    CBarCalc t;
    t.m_firstSlot = 0;
    t.m_outputCount = 2;
    rec.CopyTo(&bar, &t);
    const float back = bar.GetValue(1);
    EXPECT_EQ(20240105, GetIntBits(&back));
}

TEST(BarCalcCells, DumpCellsOfPlainGapAndCountTypes) {
    CBCM mgr;
    CBCMBar bar;
    float date;
    PutIntBits(&date, 20240105);
    // The same -1 in slot 0 is read by two types below, as S Gap by type 18 and as DOWN by type
    // 15.
    bar.SetValue(0, -1);
    bar.SetValue(1, date);
    bar.SetValue(2, 1.23456789f);
    bar.SetValue(3, EMPTY_VALUE);
    CBarCalc gap;
    gap.m_mgr = &mgr;
    gap.m_type = 18;
    gap.m_firstSlot = 0;
    gap.m_outputCount = 4;
    CTxt cells;
    // The result is the number of cells. Each is padded to 12 characters before its bar sign, and
    // a missing value leaves its cell blank.
    EXPECT_EQ(4, gap.GetCells(&bar, &cells));
    EXPECT_STREQ("S Gap       |01/05/2024  |1.23        |            |", cells);
    CBarCalc count;
    count.m_mgr = &mgr;
    count.m_type = 15;
    count.m_firstSlot = 0;
    count.m_outputCount = 1;
    // The text is replaced, not extended: the gap cells from the call above are gone.
    count.GetCells(&bar, &cells);
    EXPECT_STREQ("DOWN        |", cells);
    CBarCalc plain;
    plain.m_mgr = &mgr;
    plain.m_type = kCalcMovAvg;
    plain.m_firstSlot = 2;
    plain.m_outputCount = 1;
    // An average shows six decimals where the gap type shows two for the same slot.
    plain.GetCells(&bar, &cells);
    EXPECT_STREQ("1.234568    |", cells);
}

// One output 0 (and optionally output 1) per bar, worked out from the series.
struct SimpleCase {
    const char* name;
    uint32_t type;
    // Stack capacities in the order AddTrack creates them.
    std::vector<int> caps;
    std::vector<float> prm;
    std::function<double(const Series&, size_t)> o0;
    // Null where output 1 is not checked.
    std::function<double(const Series&, size_t)> o1;
};

TEST(BarCalcSimpleTypes, OutputsAgainstIndependentValues) {
    const Series s = MakeSeries(Closes());
    auto ema = [](const Series& x, size_t i, double alpha) {
        // Seeded with the first close; the weight 0.5 used below is 2 / (3 + 1). The closes 10,
        // 11, 12 give 10, 10.5, 11.25.
        double e = x.c[0];
        for (size_t k = 1; k <= i; ++k) e += alpha * (x.c[k] - e);
        return e;
    };
    // A stack of n values reaches n - 1 bars back, so Mom with 4 gives 11 - 10 = 1 at bar 3 and 0
    // before. ShowTime expects the minutes since midnight of the 16:00 bars, 960.
    const std::vector<SimpleCase> cases = {
        {"EXT", kCalcExt, {}, {}, [](const Series&, size_t) { return 0.0; }, nullptr},
        {"MovAvg", kCalcMovAvg, {3}, {}, [](const Series& x, size_t i) { return Mean(x.c, i, 3); }, nullptr},
        {"ExpAvg", kCalcExpAvg, {3}, {}, [&](const Series& x, size_t i) { return ema(x, i, 0.5); }, nullptr},
        {"WgtAvg",
         kCalcWgtAvg,
         {3},
         {},
         [](const Series& x, size_t i) {
             // newest weight = count held, oldest 1
             const size_t n = std::min<size_t>(i + 1, 3);
             double s = 0, w = 0;
             for (size_t k = 0; k < n; ++k) {
                 // At bar 2 this is (12 * 3 + 11 * 2 + 10 * 1) / 6 = 11.333.
                 s += x.c[i - k] * static_cast<double>(n - k);
                 w += static_cast<double>(n - k);
             }
             return s / w;
         },
         nullptr},
        {"ATR",
         kCalcATR,
         {3},
         {},
         [](const Series& x, size_t i) {
             std::vector<double> tr;
             // The first three true ranges are 1, 2 and 2, so the average at bar 2 is 5 / 3.
             // Earlier bars average what there is.
             for (size_t k = 0; k <= i; ++k) tr.push_back(TrueRangeAt(x, k));
             return Mean(tr, i, 3);
         },
         nullptr},
        {"Mom",
         kCalcMom,
         {4},
         {},
         [](const Series& x, size_t i) { return i >= 3 ? x.c[i] - x.c[i - 3] : 0.0; },
         nullptr},
        {"MADiff",
         kCalcMADiff,
         {3},
         {},
         [](const Series& x, size_t i) { return Mean(x.c, i, 3); },
         [](const Series& x, size_t i) { return x.c[i] - Mean(x.c, i, 3); }},
        {"JurJMA", kCalcJurJMA, {}, {}, [](const Series& x, size_t i) { return x.c[i]; }, nullptr},
        {"JurRSX", kCalcJurRSX, {}, {}, [](const Series&, size_t) { return 50.0; }, nullptr},
        {"RareAvg", kCalcRareAvg, {}, {}, [](const Series& x, size_t i) { return x.c[i]; }, nullptr},
        {"ShowTime", kCalcShowTime, {}, {}, [](const Series&, size_t) { return 16 * 60.0; }, nullptr},
    };
    for (const SimpleCase& c : cases) {
        // A new manager for each case, so that no bars or slot values carry over.
        CBCM mgr;
        CBarCalc* t = AddTrack(mgr, c.type, c.caps, c.prm, 2);
        const RunResult r = Feed(mgr, t, s);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(0, r.rc[i]) << c.name;
            EXPECT_CLOSE(c.o0(s, i), r.out[i][0]) << c.name << " bar " << i;
            if (c.o1) {
                EXPECT_CLOSE(c.o1(s, i), r.out[i][1]) << c.name << " bar " << i;
            }
            // Compared exactly, because the slot takes the same float as the output.
            EXPECT_EQ(r.out[i][0], mgr.GetBar(static_cast<int>(i))->GetValue(0)) << c.name;
        }
    }
}

TEST(BarCalcSimpleTypes, AngleOfAnAverageInMinimumMoves) {
    const Series s = MakeSeries(Closes());
    for (float minMove : {0.5f, 0.0f}) {
        CBCM mgr;
        mgr.m_minMove = minMove;
        // The first stack averages 2 closes and the second keeps past averages; the parameter 2 is
        // how far back to compare.
        CBarCalc* t = AddTrack(mgr, kCalcAngMa, {2, 5}, {0, 2}, 2);
        const RunResult r = Feed(mgr, t, s);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_CLOSE(Mean(s.c, i, 2), r.out[i][0]);
            // two back in the history of averages: from the third bar on
            const double angle =
                i >= 2 && minMove != 0 ? (Mean(s.c, i, 2) - Mean(s.c, i - 2, 2)) / minMove : 0.0;
            // At bar 2 the averages are 11.5 now and 10 two bars back, so a minimum move of 0.5
            // gives 3. A minimum move of 0 gives 0 instead of a division by zero.
            EXPECT_CLOSE(angle, r.out[i][1]) << "move " << minMove << " bar " << i;
        }
    }
}

// Least squares through (k, v_k), k = 0 for the newest, evaluated at k = 0.
double LineAtNewest(const std::vector<double>& v, size_t end, size_t n) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = static_cast<double>(k), y = v[end - k];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double dn = static_cast<double>(n);
    // Needs n of at least 2, since for one point the divisor is 0. For 9, 7, 5 (newest first) the
    // slope is (51 - 63) / (15 - 9) = -2, and the line at the newest is (21 + 6) / 3 = 9.
    const double slope = (dn * sxy - sx * sy) / (dn * sxx - sx * sx);
    return (sy - slope * sx) / dn;
}

TEST(BarCalcSimpleTypes, RegressionValueOnceTheWindowIsBelowTheBarCount) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    // The fourth bar fills the stack, but its output is still 0, as 4 is not below 4; the fifth
    // bar gives the first value.
    CBarCalc* t = AddTrack(mgr, kCalcRegr, {4}, {4}, 1);
    const RunResult r = Feed(mgr, t, s);
    for (size_t i = 0; i < s.size(); ++i) {
        // computed while the window (4) is below the bar count (i + 1)
        const double expected = i >= 4 ? LineAtNewest(s.c, i, 4) : 0.0;
        EXPECT_CLOSE(expected, r.out[i][0]) << i;
    }
    // A straight line is met exactly.
    CBCM line;
    CBarCalc* u = AddTrack(line, kCalcRegr, {3}, {3}, 1);
    const RunResult q = Feed(line, u, MakeSeries({1, 3, 5, 7, 9}));
    EXPECT_CLOSE(9.0, q.out[4][0]);
}

TEST(BarCalcSimpleTypes, RegressionOfOneValueIsMissingNotInfinite) {
    // One point has no slope. Windows of 0 and 0.5 must end in the same missing value.
    for (float n : {1.0f, 0.0f, 0.5f}) {
        CBCM mgr;
        CBarCalc* t = AddTrack(mgr, kCalcRegr, {2}, {n}, 1);
        const RunResult r = Feed(mgr, t, MakeSeries({5, 6, 7, 8}));
        EXPECT_EQ(EMPTY_VALUE, r.out[3][0]) << n;
        EXPECT_TRUE(std::isfinite(r.out[3][0]));
    }
}

TEST(BarCalcSimpleTypes, DetrendAgainstTheAverageHalfAWindowBack) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcDeTrend, {3, 6}, {4}, 1);  // h = trunc(4 * 0.5 + 1) = 3
    const RunResult r = Feed(mgr, t, s);
    std::vector<double> history;  // averages from the bar where the window is below the count
    for (size_t i = 0; i < s.size(); ++i) {
        // Until the average counts, the output of the bar before stands, starting from 0.
        double expected = i == 0 ? 0.0 : r.out[i - 1][0];
        if (i >= 3) {
            history.push_back(Mean(s.c, i, 3));
            // The average three places before the newest is at size - 4, so four averages are
            // needed. Bar 6 is the first with them: 13 - (11 + 12 + 11) / 3 = 1.667.
            expected = history.size() > 3 ? s.c[i] - history[history.size() - 4] : 0.0;
        }
        EXPECT_CLOSE(expected, r.out[i][0]) << i;
    }
    // Without its history stack: -2 once the window is below the count.
    CBCM other;
    CBarCalc* u = AddTrack(other, kCalcDeTrend, {3}, {4}, 1);
    const RunResult q = Feed(other, u, s);
    // At the third bar the window of 3 is not yet below the count, so the absent stack goes
    // unnoticed.
    EXPECT_EQ(0, q.rc[2]);
    EXPECT_EQ(-2, q.rc[3]);
}

}  // namespace
