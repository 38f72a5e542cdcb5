// The bar calculation manager: bars and lookups, names, decimals, value slots, release with and
// without a pool, sessions, the pool, pivots.
#include "Core/KlxDefs.h"
#include "bars/BTSession.h"
#include "bars/BarTestSupport.h"
#include "tests/bars/BarCalcTestSupport.h"

namespace {

// The time defaults to 16:00:00, so tests that care only about days get bars that differ by date
// alone.
CKLXDateTime At(uint32_t ymd, uint32_t hms = 160000) { return DT(ymd, hms); }

TEST(BCMBars, BuiltBarsAreCorrectedAndUpdatedBarsAreNot) {
    CBCM mgr;
    EXPECT_EQ(0, mgr.GetSize(0));
    // Shows what a built bar goes through on its way in: the open of 9 is lifted to the low of 10,
    // and the missing close becomes 12, the high. The time of the bar is also taken over as the
    // manager's last bar time.
    CBarMgrData data;
    data.dt = At(20240102);
    data.barNo = 1;
    data.open = 9;  // below the low
    data.high = 12;
    data.low = 10;
    data.close = 0;  // no close
    data.volume = 5;
    CBCMBar* b = mgr.AddBuiltBar(&data);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(10, +b->bar.open);
    EXPECT_EQ(12, +b->bar.close);
    EXPECT_EQ(0, CompareBarTime(data.dt, mgr.m_lastBarTime));
    // A slot that was never set reads as EMPTY_VALUE, not as zero.
    EXPECT_EQ(EMPTY_VALUE, b->GetValue(0));
    EXPECT_EQ(nullptr, mgr.AddBuiltBar(nullptr));

    CKLXDateTime dt = At(20240103);
    // The result is the index of the bar, here 1 for the second bar.
    EXPECT_EQ(1, mgr.AddBar(&dt, 8, 12, 10, -1, 7, 2, 0));  // new: corrected
    EXPECT_EQ(10, +mgr.GetBar(1)->bar.open);
    EXPECT_EQ(12, +mgr.GetBar(1)->bar.close);
    dt = At(20240104);
    // The bar number decides between adding and updating. Number 2 exists, so index 1 is
    // overwritten, date included, and the count stays at 2. Prices get no correction on this path,
    // so even a close of -1 is stored.
    EXPECT_EQ(1, mgr.AddBar(&dt, 8, 12, 10, -1, 9, 2, 0));  // existing: as given
    EXPECT_EQ(8, +mgr.GetBar(1)->bar.open);
    EXPECT_EQ(-1, +mgr.GetBar(1)->bar.close);
    EXPECT_EQ(9, +mgr.GetBar(1)->bar.volume);
    EXPECT_EQ(20240104, mgr.GetBar(1)->bar.dt.GetDate());
    EXPECT_EQ(20240104, mgr.m_lastBarTime.GetDate());
    EXPECT_EQ(2, mgr.GetSize(0));
}

TEST(BCMBars, SortByNumberThenTime) {
    CBCM mgr;
    CKLXDateTime a = At(20240105), b = At(20240103), c = At(20240104);
    mgr.AddBar(&a, 1, 1, 1, 1, 1, 3, 0);
    mgr.AddBar(&b, 1, 1, 1, 1, 1, 1, 0);
    // The last argument 1 asks for sorting after the bar is added. The returned index is the place
    // after the sort: bar 2 was added third but ends up at index 1.
    EXPECT_EQ(1, mgr.AddBar(&c, 1, 1, 1, 1, 1, 2, 1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i + 1, +mgr.GetBar(i)->bar.barNo);
}

TEST(BCMBars, FindBarIdxAndGetBarBack) {
    CBCM mgr;
    // An empty manager gives its own code, -2, whatever number is asked for.
    EXPECT_EQ(-2, mgr.FindBarIdx(1, 1));
    for (int n : {1, 2, 4, 5}) {
        CKLXDateTime dt = At(20240100 + static_cast<uint32_t>(n));
        mgr.AddBar(&dt, 1, 2, 1, 2, 1, n, 0);
    }
    // Numbers 1, 2, 4 and 5 sit at indexes 0 to 3, with a gap at 3. The failures differ by search
    // mode: -3 for a missing number without scanning, -4 with scanning, and -5 when scanning for a
    // number of zero or less.
    const struct {
        int barNo, scan, index;
    } cases[] = {{5, 0, 3},  {4, 0, 2},  {1, 0, 0},   {2, 1, 1}, {3, 0, -3},
                 {3, 1, -4}, {0, 1, -5}, {-2, 1, -5}, {9, 1, -4}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, mgr.FindBarIdx(c.barNo, c.scan)) << c.barNo << "/" << c.scan;

    // The distance is taken from the bar number, not from the index: 5 - 1 = 4, which sits at
    // index 2.
    EXPECT_EQ(mgr.GetBar(2), mgr.GetBarBack(5, 1));
    EXPECT_EQ(nullptr, mgr.GetBarBack(5, 2));  // no bar 3
    // A negative distance counts as zero, so this gives bar 5 itself and not a later bar.
    EXPECT_EQ(mgr.GetBar(3), mgr.GetBarBack(5, -4));
    // bar number 0: the bar count (4), so "one back" is bar 3, which is missing; two back bar 2
    EXPECT_EQ(nullptr, mgr.GetBarBack(0, 1));
    EXPECT_EQ(mgr.GetBar(1), mgr.GetBarBack(0, 2));
    EXPECT_EQ(nullptr, mgr.GetBar(4));
    EXPECT_EQ(nullptr, mgr.GetBar(-1));
}

TEST(BCMBars, CursorIsClampedToTheBars) {
    CBCM mgr;
    CKLXDateTime dt = At(20240102);
    mgr.AddBar(&dt, 1, 1, 1, 1, 1, 1, 0);
    mgr.AddBar(&dt, 1, 1, 1, 1, 1, 2, 0);
    // GetSize(1) returns the cursor instead of the bar count and first brings it into the range
    // from 0 to the count, writing the corrected value back. With two bars, 7 becomes 2 and -3
    // becomes 0.
    mgr.m_cursor = 7;
    EXPECT_EQ(2, mgr.GetSize(1));
    EXPECT_EQ(2, mgr.m_cursor);
    mgr.m_cursor = -3;
    EXPECT_EQ(0, mgr.GetSize(1));
    mgr.m_cursor = 1;
    // With the cursor option, bar number 0 stands for the cursor instead of the bar count. The
    // cursor is 1, so the result is bar 1 at index 0, although two bars exist.
    mgr.m_options = CBCM::kOptionCursor;
    EXPECT_EQ(mgr.GetBar(0), mgr.GetBarBack(0, 0));
}

// Modes 1 to 3 give the long, the padded and the short name, and the result is the length of the
// text. Type 12 is not known: the name passed in stays as it was, "keep" with length 4, and the
// code is empty.
TEST(BCMNames, IntervalNamesInTheThreeModesAndCodes) {
    const struct {
        int type, interval;
        const char *longName, *padded, *shortName, *code;
    } cases[] = {
        {0, 100, "100Tick", "0100Ticks", "100T", "100t"}, {1, 5, "5Min", "005Min", "5M", "5m"},
        {2, 1, "Daily", "Daily", "Day", "DAY"},           {3, 1, "Weekly", "Weekly", "Week", "WK"},
        {4, 1, "Monthly", "Monthly", "Month", "MON"},     {10, 3, "3LB", "0003LB", "3L", "3l"},
        {11, 3, "Mom0003", "003Tick", "3T", ""},          {12, 3, "keep", "keep", "keep", ""},
    };
    for (const auto& c : cases) {
        CBCM mgr;
        mgr.m_intervalType = c.type;
        mgr.m_interval = c.interval;
        const char* modes[] = {c.longName, c.padded, c.shortName};
        for (int mode = 1; mode <= 3; ++mode) {
            CTxt name("keep");
            EXPECT_EQ(static_cast<int>(strlen(modes[mode - 1])), mgr.GetIntervalName(&name, mode));
            EXPECT_STREQ(modes[mode - 1], name) << c.type << " mode " << mode;
        }
        EXPECT_STREQ(c.code, mgr.GetIntervalCode()) << c.type;
    }
    // The code is not refreshed when the interval changes, so type and interval must be set before
    // it is first asked for.
    CBCM cached;
    cached.m_interval = 5;
    EXPECT_STREQ("5m", cached.GetIntervalCode());
    cached.m_interval = 10;
    EXPECT_STREQ("5m", cached.GetIntervalCode());  // filled once
}

// An empty symbol is filled from the id on the first call and kept, so a later change of the id no
// longer shows.
TEST(BCMNames, SymbolFallsBackToTheId) {
    CBCM mgr;
    mgr.m_id = "ES.D";
    EXPECT_STREQ("ES.D", mgr.GetSymbol());
    mgr.m_id = "other";
    EXPECT_STREQ("ES.D", mgr.GetSymbol());
}

TEST(BCMDecimals, StockModeMinimumMoveAndDecimalsWithAndWithoutAPool) {
    // The third and fourth rows have the same numbers and differ only in the symbol: the currency
    // pair has its minimum move cut to a tenth and gets five decimals, while ES keeps 0.0001 and
    // four. Only the first row, with a point value of 1 and a move of 0.01, counts as a stock.
    const struct {
        float pointValue, minMove;
        const char* symbol;
        int stock;
        float newMinMove;
        int decimals;
    } cases[] = {
        {1, 0.01f, "AAPL", 1, 0.01f, 2},
        {50, 0.25f, "ES", 0, 0.25f, 2},
        {1, 0.0001f, "EURUSD", 0, 0.00001f, 5},
        {1, 0.0001f, "ES", 0, 0.0001f, 4},
        {100000, 0.00001f, "GBPJPY", 0, 0.00001f, 5},
        {1, 0.001f, "X", 0, 0.001f, 2},
    };
    for (int pooled = 0; pooled < 2; ++pooled) {
        for (const auto& c : cases) {
            CBGM pool;
            // No row expects 7, so the pool's field can match only if SetDecimals wrote to it.
            pool.m_decimals = 7;
            auto* mgr = new CBCM;
            // A pooled manager belongs to the pool, so this pointer stays empty then; owning it in
            // both places would delete it twice.
            std::unique_ptr<CBCM> own(pooled ? nullptr : mgr);
            if (pooled) pool.Add(mgr);
            mgr->m_pointValue = c.pointValue;
            mgr->m_minMove = c.minMove;
            mgr->m_symbol = c.symbol;
            EXPECT_EQ(c.stock, mgr->SetDecimals()) << c.symbol;
            EXPECT_EQ(c.stock, mgr->m_stockMode);
            EXPECT_FLOAT_EQ(c.newMinMove, mgr->m_minMove) << c.symbol;
            EXPECT_EQ(c.decimals, mgr->Settings().m_decimals) << c.symbol;
            if (pooled) {
                EXPECT_EQ(c.decimals, pool.m_decimals);
            }
        }
    }
}

TEST(BCMValues, SlotsOfBarsAndTracks) {
    CBCM mgr;
    CKLXDateTime dt = At(20240102);
    mgr.AddBar(&dt, 1, 2, 1, 2, 1, 1, 0);
    const float values[] = {1.5f, 2.5f};
    // The arguments are bar number, first slot, count and values. Slots 2 and 3 are written, and
    // the skipped slot 1 reads as EMPTY_VALUE.
    EXPECT_EQ(0, mgr.SetBarValues(1, 2, 2, values));
    EXPECT_EQ(EMPTY_VALUE, mgr.GetBar(0)->GetValue(1));
    EXPECT_EQ(2.5f, mgr.GetBar(0)->GetValue(3));
    // The bar is looked up by number, so with bar 1 alone both 2 and 0 fail.
    EXPECT_EQ(-1, mgr.SetBarValues(2, 0, 2, values));
    EXPECT_EQ(-1, mgr.SetBarValues(0, 0, 2, values));

    CBarCalc* t = AddTrack(mgr, kCalcJurRSX, {}, {}, 1, 5);
    EXPECT_EQ(mgr.GetTrack(0), t);
    EXPECT_EQ(&mgr, t->m_mgr);
    // The track was added with 5 as its first value slot, so its output 0 lands in slot 5 of the
    // bar.
    t->m_out[0] = 50;
    EXPECT_EQ(-1, mgr.SetTrackValues(nullptr, t));
    EXPECT_EQ(0, mgr.SetTrackValues(mgr.GetBar(0), t));
    EXPECT_EQ(50, mgr.GetBar(0)->GetValue(5));

    mgr.m_valueNames.Add("RSX");
    mgr.GetBar(0)->AddSetup(3);
    // This empties the values and setups of the bars and also the manager's value names, but the
    // bars themselves stay.
    mgr.ClearBarValues();
    EXPECT_EQ(0, mgr.GetBar(0)->values.GetSize());
    EXPECT_EQ(0, mgr.GetBar(0)->setups.GetSize());
    EXPECT_EQ(0, mgr.m_valueNames.GetSize());
}

TEST(BCMBarRecord, SetupsValuesAndBodyExtremes) {
    CBCMBar bar;
    EXPECT_EQ(-1, bar.index);
    // The result is the position of the setup in the list, or -1 when the number is already there.
    // Numbers keep the order in which they were added.
    EXPECT_EQ(0, bar.AddSetup(4));
    EXPECT_EQ(-1, bar.AddSetup(4));
    EXPECT_EQ(1, bar.AddSetup(2));
    EXPECT_EQ(EMPTY_VALUE, bar.GetValue(-1));
    EXPECT_EQ(-1, bar.SetValue(-1, 1));
    // Open 5 and close 3 lie inside the range 2 to 6, so the two modes give different answers: 0
    // takes the full range, 1 only the body between open and close.
    bar.bar.open = 5;
    bar.bar.close = 3;
    bar.bar.high = 6;
    bar.bar.low = 2;
    EXPECT_EQ(6, bar.GetHigh(0));
    EXPECT_EQ(5, bar.GetHigh(1));
    EXPECT_EQ(2, bar.GetLow(0));
    EXPECT_EQ(3, bar.GetLow(1));
    CBCMBar copy;
    // CopyBar takes over the price record only; the value the target had in slot 0 survives.
    copy.SetValue(0, 1);
    copy.CopyBar(bar);
    EXPECT_EQ(6, +copy.bar.high);
    EXPECT_EQ(1, copy.GetValue(0));
}

// Session that counts its own destruction in an integer owned by the test, so the count can be
// read after the object is gone. The manager knows it only through CBTSession, so the count rises
// only if deletion reaches the derived destructor.
class CountedSession : public CBTSession {
public:
    explicit CountedSession(int* deleted, int tickMode = 0) : m_deleted(deleted) { m_tickMode = tickMode; }
    ~CountedSession() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(BCMRelease, SessionsAreDeletedThroughTheirBaseUnlessTickModeOrCursorMode) {
    LogRecorder log;
    int deleted = 0;
    // Lives on the stack, so it must never be deleted by the manager; its tick mode of 1 is what
    // keeps ReleaseStrategies from doing so. The counter is declared first because this destructor
    // still writes to it.
    CountedSession ticking(&deleted, 1);
    {
        CBCM mgr;
        mgr.m_verbose = 1;
        mgr.m_strategies.Add(new CountedSession(&deleted));
        mgr.m_strategies.Add(&ticking);
        mgr.m_lastSetupNo = 7;
        mgr.m_lastSetup = reinterpret_cast<CSetup*>(&mgr);  // only its presence is read
        mgr.ReleaseStrategies();
        EXPECT_EQ(1, deleted);
        EXPECT_EQ(0, mgr.m_strategies.GetSize());
        EXPECT_EQ(nullptr, mgr.m_lastSetup);
    }
    // The line counts both listed sessions, including the one that was left alive.
    EXPECT_TRUE(log.Contains("KLXTRD|1|BCM Releasing 2 Strategies LastSetup=7")) << log.Get().size();
    int kept = 0;
    CountedSession borrowed(&kept);
    {
        CBCM mgr;
        // In cursor mode the destructor of the manager leaves its sessions alone, even with tick
        // mode 0, so a borrowed one on the stack survives.
        mgr.m_options = CBCM::kOptionCursor;
        mgr.m_strategies.Add(&borrowed);
    }
    EXPECT_EQ(0, kept);
}

TEST(BCMRelease, WithoutAPoolEverythingIsReleasedQuietly) {
    LogRecorder log;
    auto mgr = std::make_unique<CBCM>();
    CKLXDateTime dt = At(20240102);
    mgr->AddBar(&dt, 1, 2, 1, 2, 1, 1, 0);
    AddTrack(*mgr, kCalcMovAvg, {3}, {}, 1);
    mgr->SetPivot(0, 1, -1, 2);
    // The manager stays usable after this: bars, tracks and pivots are gone, but the counts can
    // still be asked for.
    mgr->Release();
    EXPECT_EQ(0, mgr->GetSize(0));
    EXPECT_EQ(0, mgr->GetTrackCount());
    EXPECT_EQ(0, mgr->GetPivotCount());
    EXPECT_FALSE(log.Contains("Released"));
}

TEST(BCMPool, ReleaseByNameAndTheReleaseLines) {
    LogRecorder log;
    CBGM pool;
    pool.m_mode = 1;
    pool.m_verbose = 3;
    for (const char* sym : {"ES", "es", "NQ"}) {
        auto* mgr = new CBCM;
        mgr->m_symbol = sym;
        mgr->m_intervalType = 2;
        CKLXDateTime dt = At(20240102);
        mgr->AddBar(&dt, 1, 2, 1, 2, 1, 1, 0);
        pool.Add(mgr);
    }
    EXPECT_EQ(3, pool.GetSize());
    EXPECT_EQ(&pool, pool.GetBCM(0)->m_pool);
    // The name is compared without regard to case, so "Es" takes both ES and es. The remaining
    // manager moves up to index 0.
    EXPECT_EQ(2, pool.Release("Es"));
    EXPECT_EQ(1, pool.GetSize());
    EXPECT_STREQ("NQ", pool.GetBCM(0)->GetSymbol());
    EXPECT_EQ(nullptr, pool.GetBCM(1));
    EXPECT_TRUE(log.Contains("KLXTRD|1|BCM ES Int=Daily Released 1 Bars, 0 Symbols"));
    EXPECT_TRUE(log.Contains("KLXTRD|1|BGM: Released 2 BCM"));
    log.Clear();
    // The marker is remembered in the pool and is padded to five digits in the log.
    pool.Trace(6001);
    EXPECT_EQ(6001, pool.m_lastTraceMarker);
    EXPECT_TRUE(log.Contains("BGM=06001 Used="));
    // A null name releases whatever is left, here NQ.
    EXPECT_EQ(1, pool.Release(nullptr));
    EXPECT_EQ(0, pool.GetSize());
}

// Bars from highs and lows: index 0..n-1.
void AddHL(CBCM& mgr, const std::vector<std::pair<float, float>>& hl) {
    CKLXDateTime dt = At(20240102);
    for (size_t i = 0; i < hl.size(); ++i, dt.ShiftDate(1, 0)) {
        const float h = hl[i].first, l = hl[i].second;
        // The low serves as open and the high as close, so the correction of new bars has nothing
        // to change. Bar numbers start at 1, while the tests below work with the index, which is
        // one less.
        mgr.AddBar(&dt, l, h, l, h, 1, static_cast<int>(i) + 1, 0);
    }
}

TEST(BCMPivots, PivotTestsWithStrictSides) {
    CBCM mgr;
    AddHL(mgr, {{5, 3}, {6, 2}, {8, 4}, {6, 2}, {7, 3}, {8, 1}});
    float v = 0;
    // A result of 1 is a pivot and 0 is none; -1 means that the candidate bar does not exist and
    // -2 that a bar is missing on its left.
    const struct {
        int index, direction, left, right, strictLeft, strictRight, result;
        float value;
    } cases[] = {
        {2, 1, 2, 2, 1, 1, 1, 8},    // a clear high
        {1, -1, 1, 1, 1, 1, 1, 2},   // a low
        {3, -1, 2, 1, 0, 0, 1, 2},   // an equal low to the left passes when not strict
        {3, -1, 2, 1, 1, 0, 0, 0},   // and fails when strict
        {1, -1, 2, 1, 0, 0, -2, 0},  // a missing bar on the left
        {5, -1, 1, 3, 0, 0, 1, 1},   // missing bars on the right are skipped
        {4, 1, 1, 1, 0, 0, 0, 0},    // not a high
        {9, 1, 1, 1, 0, 0, -1, 0},   // no candidate
    };
    for (const auto& c : cases) {
        // Cleared for each row so that a price from the row before cannot pass for a result.
        v = 0;
        EXPECT_EQ(c.result,
                  mgr.IsPivot(c.index, c.direction, c.left, c.right, &v, c.strictLeft, c.strictRight))
            << c.index << "/" << c.direction;
        EXPECT_EQ(c.value, v);
    }
}

TEST(BCMPivots, AHighAndALowOnOneBarAreBothKept) {
    CBCM mgr;
    // bar 2 is an outside bar: highest high and lowest low
    AddHL(mgr, {{5, 3}, {6, 3}, {9, 1}, {6, 3}, {5, 4}});
    // The first argument is the index of the newest bar. The candidate lies as many bars back as
    // the right side needs, 4 - 2 = 2, so a pivot is known only once those bars exist. With two
    // finds on one bar, the returned pointer is the high.
    CBarMgrPivot* p = mgr.CheckPivot(4, 2, 2);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(2, mgr.GetPivotCount());
    EXPECT_EQ(2, +mgr.GetPivot(0)->key);
    EXPECT_EQ(-1, +mgr.GetPivot(0)->direction);  // the low first
    EXPECT_EQ(1, +mgr.GetPivot(0)->value);
    EXPECT_EQ(1, +mgr.GetPivot(1)->direction);
    EXPECT_EQ(9, +mgr.GetPivot(1)->value);
    EXPECT_EQ(2, +mgr.GetPivot(1)->strength);
    EXPECT_EQ(p, mgr.GetPivot(1));
    EXPECT_EQ(nullptr, mgr.CheckPivot(3, 2, 2));
}

TEST(BCMPivots, AlternatingPivotsKeepOnlyAtLeastAsExtremeOnes) {
    for (int alternating = 0; alternating < 2; ++alternating) {
        CBCM mgr;
        mgr.m_options = alternating ? CBCM::kOptionAlternatingPivots : 0;
        AddHL(mgr, {{5, 4}, {9, 4}, {5, 4}, {8, 4}, {5, 4}, {10, 4}, {5, 4}});
        // Starts at 2 because the candidate is one bar back and needs a neighbour on each side;
        // the candidates are thus bars 1 to 5.
        for (int c = 2; c < 7; ++c) mgr.CheckPivot(c, 1, 1);
        // highs at 1 (9), 3 (8, lower than 9), 5 (10)
        std::vector<int> keys;
        // All lows are equal, which says nothing about the rule for highs, so only pivots of
        // direction 1 are compared.
        for (int i = 0; i < mgr.GetPivotCount(); ++i)
            if (mgr.GetPivot(i)->direction == 1) keys.push_back(mgr.GetPivot(i)->key);
        EXPECT_EQ(alternating ? std::vector<int>({1, 5}) : std::vector<int>({1, 3, 5}), keys);
    }
}

TEST(BCMPivots, RecordsStrengthLastOfADirectionAndMerging) {
    CBCM mgr;
    // Merging needs two pivots: -1 reports none and -2 a single one.
    EXPECT_EQ(-1, mgr.MergePivots());
    mgr.SetPivot(3, 10, 1, 2);
    EXPECT_EQ(-2, mgr.MergePivots());
    mgr.SetPivot(3, 11, 1, 1);  // weaker: left as it is
    EXPECT_EQ(10, +mgr.GetPivot(0)->value);
    // Key and direction identify a pivot, so this does not add a second one. Strength 3 beats the
    // stored 2, and the value changes to 12.
    mgr.SetPivot(3, 12, 1, 3);
    EXPECT_EQ(12, +mgr.GetPivot(0)->value);
    mgr.SetPivot(5, 4, -1, 2);
    // The last two pivots are a high and a low, so there is nothing to merge.
    EXPECT_EQ(0, mgr.MergePivots());
    EXPECT_EQ(mgr.GetPivot(0), mgr.FindLastPivot(1, 0));
    EXPECT_EQ(nullptr, mgr.FindLastPivot(1, 1));  // the latest is a low
    EXPECT_EQ(mgr.GetPivot(1), mgr.FindLastPivot(-1, 1));
    EXPECT_EQ(1, mgr.FindPivot(5, -1));
    EXPECT_EQ(-1, mgr.FindPivot(5, 1));
    // Now two lows follow each other, 4 at key 5 and 3 at key 7. Merging leaves one of them, the
    // later and lower, so the count falls back to 2.
    mgr.SetPivot(7, 3, -1, 2);
    EXPECT_EQ(1, mgr.MergePivots());
    ASSERT_EQ(2, mgr.GetPivotCount());
    EXPECT_EQ(7, +mgr.GetPivot(1)->key);
}

TEST(BCMPivots, ExtremesAmongNeighbours) {
    CBCM mgr;
    AddHL(mgr, {{5, 3}, {6, 2}, {9, 4}, {7, 3}, {6, 1}});
    float v = 0;
    // The second argument counts back from the newest bar, index 4, so 2 means bar 2. The first
    // argument is the number of neighbours to compare with.
    EXPECT_EQ(1, mgr.IsExtreme(2, 2, 1, &v, 0, 0));  // bar 2's high 9
    EXPECT_EQ(9, v);
    EXPECT_EQ(0, mgr.IsExtreme(2, 1, 1, &v, 0, 0));   // bar 3's high 7 < 9 before it
    EXPECT_EQ(1, mgr.IsExtreme(1, 0, -1, &v, 0, 0));  // the newest low 1
    EXPECT_EQ(1, v);
    EXPECT_EQ(1, mgr.IsExtreme(1, 1, 0, &v, 0, 0));  // direction 0 always passes
    EXPECT_EQ(0, mgr.IsExtreme(4, 1, 1, &v, 0, 0));  // too few bars
    // The last argument moves the test further back: 4 - 0 - 2 = 2, and three older neighbours
    // would reach index -1.
    EXPECT_EQ(0, mgr.IsExtreme(3, 0, 1, &v, 0, 2));  // a missing older bar
    // With the fifth argument at 1, the value in slot 0 is compared instead of the high or low.
    // Bars 1, 2 and 3 hold 3, 1 and 2, so bar 2 is the lowest.
    mgr.GetBar(2)->SetValue(0, 1);
    mgr.GetBar(1)->SetValue(0, 3);
    mgr.GetBar(3)->SetValue(0, 2);
    EXPECT_EQ(0, mgr.IsExtreme(1, 1, -1, &v, 1, 0));  // bar 3's value 2 is undercut by bar 2's 1
    EXPECT_EQ(1, mgr.IsExtreme(1, 1, -1, &v, 1, 1));  // bar 2's value 1
    EXPECT_EQ(1, v);
}

}  // namespace
