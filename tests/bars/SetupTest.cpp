// Trade setups driven bar by bar through a scripted session: entries, stops, targets, trailing,
// partial exits, values, ranking, sibling termination and the event records. Tick 0.25, point
// value 50; prices worked out by hand in each case.
#include <cstring>

#include "Core/KlxDefs.h"
#include "bars/BGM.h"
#include "bars/BTRunCtx.h"
#include "tests/bars/SetupTestSupport.h"

namespace {

// The fields stand in the order open, high, low, close, because the case tables fill them by
// position; a reordered field would still compile and silently change the bars.
struct Prices {
    float o, h, l, c;
};

using SetupEntry = SessionTest;

// State 10 is a setup still waiting and 11 one that has entered. With exact 0 a limit takes the
// better open (wanted 100, open 99.5: filled at 99.5); with exact 1 it is filled at 100 on a like
// bar. With cross set, a low of 100 leaves a long limit at 100 waiting, and a low one tick deeper,
// 99.75, fills it. A stop entry needs its price to be reached: a high of 100.75 misses 101. A
// wanted price of 0 is a market entry at the open.
TEST_F(SetupEntry, LimitStopAndMarketEntriesOnOneBar) {
    const struct {
        const char* name;
        int direction;
        float wanted;
        int stopEntry, exact, cross;
        Prices bar;
        int state;
        float entry;
    } cases[] = {
        {"long limit, better open", 1, 100, 0, 0, 0, {99.5f, 100.5f, 99.25f, 100}, 11, 99.5f},
        {"long limit, exact", 1, 100, 0, 1, 0, {99.5f, 100.5f, 99.75f, 100}, 11, 100},
        {"long limit, must cross, low at the limit", 1, 100, 0, 1, 1, {100.5f, 101, 100, 100.5f}, 10, 0},
        {"long limit, must cross, traded through", 1, 100, 0, 1, 1, {100.5f, 101, 99.75f, 100.5f}, 11, 100},
        {"long limit, above the low", 1, 100, 0, 0, 0, {101, 102, 100.25f, 101.5f}, 10, 0},
        {"long stop, below the high", 1, 101, 1, 0, 0, {100, 100.75f, 99.5f, 100.5f}, 10, 0},
        {"long stop, reached", 1, 101, 1, 0, 0, {100, 101, 99.5f, 100.75f}, 11, 101},
        {"long stop, wanted price rounded to the tick", 1, 100.1f, 1, 0, 0, {99, 100, 98.5f, 99.5f}, 11, 100},
        {"short stop, above the low", -1, 50, 1, 0, 0, {50.5f, 51, 50.25f, 50.75f}, 10, 0},
        {"short stop, reached", -1, 50, 1, 0, 0, {50.5f, 51, 50, 50.25f}, 11, 50},
        {"short limit, better open", -1, 100, 0, 0, 0, {100.5f, 101, 100, 100.25f}, 11, 100.5f},
        {"short limit, exact", -1, 100, 0, 1, 0, {99.5f, 100.25f, 99, 99.75f}, 11, 100},
        {"short limit, must cross, high at the limit", -1, 100, 0, 1, 1, {99.5f, 100, 99, 99.75f}, 10, 0},
        {"market", 1, 0, 0, 0, 0, {98.75f, 99.5f, 98.5f, 99}, 11, 98.75f},
    };
    for (const auto& c : cases) {
        // The session outlives the case, so both switches are written every time. Left over from
        // the fourth row, exact 1 would turn the better open of the short limit, 100.5, into a
        // fill at 100.
        session.m_entryExact = c.exact;
        session.m_entryShouldCross = c.cross;
        // Stop and target distance are 0, so no exit can follow the entry on the same bar and hide
        // state 11.
        CSetup* s = session.Arm(c.direction, c.wanted, 0, 0, 1, c.stopEntry);
        EXPECT_EQ(0, Step(s, 1, c.bar.o, c.bar.h, c.bar.l, c.bar.c)) << c.name;  // index of the copy
        EXPECT_EQ(c.state, s->m_state) << c.name;
        // Prices on quarter ticks are exact in binary, so plain equality holds for floats. The row
        // with 100.1 passes just because the setup rounds it to 100; a setup still waiting has an
        // entry price of 0.
        EXPECT_EQ(c.entry, s->m_entryPrice) << c.name;
        if (c.state == 11) {
            EXPECT_EQ(1, s->m_entryBar) << c.name;
            EXPECT_EQ(current.bar.dt.GetDT(), s->m_entryTime.GetDT()) << c.name;
        }
    }
}

// One setup made by hand goes through the whole sequence, so each refused call must leave it as it
// was: the Arm with direction 0 and the two AddSetupBar calls may not use up the single step out
// of the inactive state.
TEST_F(SetupEntry, DirectionZeroInactiveBarsAndMissingBars) {
    CSetup s(&mgr, &session, 7);
    EXPECT_EQ(CSetup::kNoDirection, s.Arm(0, 100, 0, 0, 1, 0, DT(20240102, 93000)));
    EXPECT_EQ(kSetupInactive, s.m_state);
    CBCMBar bar;
    SetBar(bar, 1, 100, 101, 99, 100);
    EXPECT_EQ(0, s.AddSetupBar(&bar, nullptr));  // kept, but nothing happens while inactive
    EXPECT_EQ(1, s.GetBarCount());
    // The bar number is taken over even while the setup is inactive, so m_curBar is 1 before
    // anything is armed.
    EXPECT_EQ(1, s.m_curBar);
    LogRecorder log;
    EXPECT_EQ(-1, s.AddSetupBar(nullptr, nullptr));
    EXPECT_TRUE(log.Contains("KLXTRD|1|SetupL#007 AddSetupBar ERROR - No bar"));
    // A successful Arm returns the new state, 10. The second call is refused since a setup can be
    // armed from the inactive state and not while it waits.
    EXPECT_EQ(10, s.Arm(1, 100, 0, 0, 1, 0, DT(20240102, 93000)));
    EXPECT_EQ(CSetup::kNotInactive, s.Arm(1, 100, 0, 0, 1, 0, DT(20240102, 93000)));
}

// The distances are points from the entry price, and 0 means no such exit. marketExit asks the
// test to request an exit after bar 1, which cannot be said through the distances.
struct ExitCase {
    const char* name;
    int direction;
    float stopDistance, targetDistance;
    int shouldCross, onEntryBar, marketExit;
    std::vector<Prices> bars;  // bar 1 enters at its open
    int exitBar;
    float exitPrice;
};

// The tolerance is half a tick, 0.125. A long stop at 98 counts as hit by a low of 98.125 and a
// target at 105 by a high of 104.875, and both fill at their own price. With shouldCross the
// target needs 105.125, so a high of 105 on bar 2 is not enough. An open beyond the stop is the
// fill: stop 96, open 95, exit 95. When one bar spans both 99 and 101, the stop wins over the
// target.
TEST_F(SetupEntry, StopsTargetsAndMarketExits) {
    const ExitCase cases[] = {
        {"long stop gapped through: the open", 1, 4, 0, 0, 0, 0,
         {{100, 100.5f, 99.5f, 100}, {95, 96, 94, 95.5f}}, 2, 95},
        {"short stop gapped through: the open", -1, 2, 0, 0, 0, 0,
         {{100, 100.5f, 99.5f, 100}, {103, 103.5f, 102.5f, 103}}, 2, 103},
        {"long stop within half a tick", 1, 2, 0, 0, 0, 0,
         {{100, 100.5f, 99.5f, 100}, {99, 99.5f, 98.125f, 98.5f}}, 2, 98},
        {"long target must be crossed by half a tick", 1, 0, 5, 1, 0, 0,
         {{100, 100.5f, 99.5f, 100}, {103, 105, 102.5f, 104.5f}, {104.5f, 105.125f, 104, 105}}, 3, 105},
        {"long target within half a tick", 1, 0, 5, 0, 0, 0,
         {{100, 100.5f, 99.5f, 100}, {103, 104.875f, 102.5f, 104.5f}}, 2, 105},
        {"short target", -1, 0, 3, 0, 0, 0, {{100, 100.5f, 99.5f, 100}, {98, 98.5f, 97, 97.5f}}, 2, 97},
        {"no exit on the entry bar", 1, 1, 0, 0, 0, 0,
         {{100, 100.5f, 98, 99}, {99.5f, 100, 99.25f, 99.75f}, {99.5f, 99.75f, 99, 99.25f}}, 3, 99},
        {"exits on the entry bar", 1, 1, 0, 0, 1, 0, {{100, 100.5f, 98, 99}}, 1, 99},
        {"stop before target on one bar", 1, 1, 1, 0, 0, 0,
         {{100, 100.5f, 99.5f, 100}, {100, 101.5f, 98.5f, 100}}, 2, 99},
        {"market exit at the next open", 1, 0, 0, 0, 0, 1,
         {{100, 100.5f, 99.5f, 100}, {101, 102, 100.5f, 101.5f}}, 2, 101},
    };
    for (const ExitCase& c : cases) {
        // Both switches are rewritten for each case, as the session keeps them; exits on the entry
        // bar left on would close the one-bar case and any later one too early.
        session.m_exitShouldCross = c.shouldCross;
        session.m_exitsOnEntryBar = c.onEntryBar;
        CSetup* s = session.Arm(c.direction, 0, c.stopDistance, c.targetDistance);
        int barNo = 0;
        for (const Prices& p : c.bars) {
            Step(s, ++barNo, p.o, p.h, p.l, p.c);
            if (barNo == 1 && c.marketExit) {
                // A target of -1 is no price but a request to leave at the market. It is placed
                // once bar 1 is done, so the fill is the open of bar 2, 101.
                EXPECT_EQ(1, s->SetTarget(-1, nullptr));
            }
        }
        EXPECT_EQ(kSetupClosed, s->m_state) << c.name;
        EXPECT_EQ(c.exitBar, s->m_exitBar) << c.name;
        EXPECT_EQ(c.exitPrice, s->m_exitPrice) << c.name;
        // Every case enters at 100, so the move follows from the exit price and the direction
        // alone. Times the point value 50 it gives the result, with no costs set: the long stop
        // filled at 95 loses 5 points, -250.
        const float move = c.direction > 0 ? c.exitPrice - 100 : 100 - c.exitPrice;
        EXPECT_EQ(50 * move, s->m_result) << c.name;
        EXPECT_EQ(1, s->m_main.m_exitedSize) << c.name;
        // In every case the exit falls on the last bar listed, and the bar that closes the setup
        // is itself kept, so the count equals the bars fed.
        EXPECT_EQ(barNo, s->GetBarCount()) << c.name;
    }
}

// CheckExit is called on loose frames that belong to no setup's list and take the entry and
// direction from m_owner. The owner has neither stop nor target, so nothing but the frame under
// test can decide the result.
TEST_F(SetupEntry, FrameResultsOfOneBar) {
    CSetup* s = session.Arm(1, 0, 0, 0);
    Step(s, 1, 100, 100.5f, 99.5f, 100);
    CTxt msg;
    CBarMgrData b = current.bar;
    // The copy is numbered 2, and the owner's current bar is set to 2 below, so the rule that
    // holds exits back on the entry bar, bar 1, does not come into play.
    b.barNo = 2;
    const struct {
        float stop, target;
        Prices bar;
        int result;
    } cases[] = {
        {96, 0, {97, 98, 96.25f, 97}, 0},
        {96, 0, {97, 98, 96.125f, 97}, CSetupExit::kStopped},
        {0, 105, {104, 104.875f, 103, 104}, CSetupExit::kTargetReached},
        {0, -1, {104, 104.5f, 103, 104}, CSetupExit::kMarketExit},
    };
    for (const auto& c : cases) {
        // A new frame for each row, since a frame that has exited answers kAlreadyExited from then
        // on.
        CSetupExit f;
        f.m_owner = s;
        f.m_size = 1;
        f.m_stop = c.stop;
        f.m_target = c.target;
        s->m_curBar = 2;
        b.open = c.bar.o, b.high = c.bar.h, b.low = c.bar.l, b.close = c.bar.c;
        EXPECT_EQ(c.result, f.CheckExit(&b, msg, nullptr)) << c.stop << "/" << c.target;
    }
    // An exited size equal to the size is what marks a frame as done. A frame without size is
    // refused before its prices matter, in the exit check as in the trailing update.
    CSetupExit exited;
    exited.m_owner = s;
    exited.m_size = 1;
    exited.m_exitedSize = 1;
    EXPECT_EQ(CSetupExit::kAlreadyExited, exited.CheckExit(&b, msg, nullptr));
    CSetupExit empty;
    empty.m_owner = s;
    EXPECT_EQ(CSetupExit::kNoSize, empty.CheckExit(&b, msg, nullptr));
    EXPECT_EQ(-1, empty.UpdateTrailing(&b));
}

// While a setup waits, the minimum distance is measured from the wanted price: 8 ticks of 0.25 are
// 2 points, so around 200 a stop at 199 is moved to 198 and a target at 201 to 202. SetStop
// returns 0 when the stop is taken, -2 when it would loosen an existing one without force and -1
// for a price of 0; SetTarget returns 1 or -1.
TEST_F(SetupEntry, StopAndTargetChangesWithTheMinimumDistance) {
    mgr.m_verbose = 1;
    session.m_minStopTicks = 8;
    session.m_minTargetTicks = 8;
    CSetup* s = session.Arm(1, 200, 0, 0);
    EXPECT_EQ(0, s->SetStop(199, 0, "Armed"));  // 4 ticks from the wanted price: 8 needed
    EXPECT_EQ(198, s->m_main.m_stop);
    EXPECT_EQ(-2, s->SetStop(197, 0, nullptr));  // a long stop only rises
    EXPECT_EQ(198, s->m_main.m_stop);
    EXPECT_EQ(0, s->SetStop(197, 1, nullptr));   // unless forced
    EXPECT_EQ(-1, s->SetStop(0, 1, nullptr));
    EXPECT_EQ(1, s->SetTarget(201, nullptr));
    EXPECT_EQ(202, s->m_main.m_target);
    EXPECT_EQ(-1, s->SetTarget(0, nullptr));
    EXPECT_EQ(1, s->SetTarget(203.1f, "Wider"));  // rounded to the tick
    EXPECT_EQ(203, s->m_main.m_target);
    const char* expected[] = {
        "000000|Changed Stop 0.00 -> 198.00 (Armed) - Stop too tight - adjusting 199.00 -> 198.00 (MinEntryDistTicks=8)",
        "000000|Changed Stop 198.00 -> 197.00",
        "000000|Set Target 0.00(NotYetSet) -> (202.00) - Target too tight - adjusting 201.00 -> 202.00 (MinEntryDistTicks=8)",
        "000000|Changed Target 202.00 -> 203.00 (Wider)",
    };
    // Seven calls were made and four of them changed something: refused calls leave no line. The
    // number in front is the setup's current bar, still 0 because no bar has arrived.
    ASSERT_EQ(4, s->GetLogCount());
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(expected[i], s->GetLog(i));
    EXPECT_EQ(4, session.m_logCount);

    // A short's first stop is taken (no stop yet), later ones only when they fall.
    CSetup* shortSetup = session.Arm(-1, 0, 0, 0);
    // A stop of 0 means none rather than a price; compared as a number, 105 would be a rise from 0
    // and the short would refuse its first stop.
    EXPECT_EQ(0, shortSetup->SetStop(105, 0, nullptr));
    EXPECT_EQ(-2, shortSetup->SetStop(106, 0, nullptr));
    EXPECT_EQ(0, shortSetup->SetStop(104, 0, nullptr));

    // A market entry has no wanted price to measure a minimum distance from: its stop distance holds.
    CSetup* market = session.Arm(1, 0, 1, 2);
    // The stop at 99 is 4 ticks from the fill at 100, half of the 8 demanded, and still is not
    // widened.
    Step(market, 1, 100, 100.5f, 99.5f, 100);
    EXPECT_EQ(99, market->m_main.m_stop);
    EXPECT_EQ(102, market->m_main.m_target);
    // After the entry the minimum distance no longer applies.
    EXPECT_EQ(0, market->SetStop(99.5f, 0, nullptr));
    EXPECT_EQ(99.5f, market->m_main.m_stop);
}

// The level is raised after the bar has been checked for exits, so a new stop works from the next
// bar on. Bar 2 shows it: its high 102 lifts the stop to 101, above its own low of 100.25, and the
// setup stays open. Bar 3 opens at 101.5, trades down to 100.5 and is stopped at 101. Measured
// from the close, the levels are 99 and 100.75.
TEST_F(SetupEntry, TrailingStopFollowsTheHighAndStopsOut) {
    mgr.m_verbose = 1;
    for (int onClose : {0, 1}) {
        session.m_trailOnClose = onClose;
        CSetup* s = session.Arm(1, 0, 4, 0);
        s->m_main.m_trailTicks = 4;  // one point
        Step(s, 1, 100, 100.5f, 99.5f, 100);
        // Entry bar: the level (high - 1, or close - 1) replaces the stop 96 at once.
        EXPECT_EQ(onClose ? 99 : 99.5f, s->m_main.m_stop);
        Step(s, 2, 100.5f, 102, 100.25f, 101.75f);
        EXPECT_EQ(onClose ? 100.75f : 101, s->m_main.m_stop);
        EXPECT_EQ(kSetupEntered, s->m_state);
        Step(s, 3, 101.5f, 101.75f, 100.5f, 100.75f);
        EXPECT_EQ(onClose ? 100.75f : 101, s->m_main.m_trailStop);  // the lower high leaves the level
        EXPECT_EQ(kSetupClosed, s->m_state);
        EXPECT_EQ(onClose ? 100.75f : 101, s->m_exitPrice);
        // The expected texts name the high and the levels 99.50 and 101.00, which hold only when
        // the trail follows the high.
        if (!onClose) {
            EXPECT_STREQ("000002|Updated Trailing Stop#0 to 101.00 from 99.50 (4 Ticks away H=102.00))", s->GetLog(4));
            EXPECT_STREQ("000002|Updated Stop to 101.00 from 99.50 (from trailing stop)", s->GetLog(5));
        }
    }
    // A short trails above the lows.
    session.m_trailOnClose = 0;
    // This short is armed without a stop, so the first trailing level becomes the stop: low 99.5
    // plus 2 ticks is 100. Bar 2 reaches only 99.75, more than half a tick below it, and its low
    // of 98 pulls the stop down to 98.5.
    CSetup* s = session.Arm(-1, 0, 0, 0);
    s->m_main.m_trailTicks = 2;
    Step(s, 1, 100, 100.5f, 99.5f, 100);
    EXPECT_EQ(100, s->m_main.m_stop);
    Step(s, 2, 99.5f, 99.75f, 98, 98.5f);
    EXPECT_EQ(98.5f, s->m_main.m_stop);
}

// The setup has size 2, so the main frame is cut to 1 before the entry and the added frame holds
// the other 1. AddFrame takes size, stop and target and returns the index of the frame; the main
// frame is 0.
TEST_F(SetupEntry, PartialFramesExitOneByOneAndTheLastClosesTheSetup) {
    CSetup* s = session.Arm(1, 0, 0, 0, 2);
    s->m_main.m_size = 1;
    EXPECT_EQ(1, s->AddFrame(1, 0, 104, 0));
    Step(s, 1, 100, 100.5f, 99.5f, 100);
    // SetTarget works on the main frame, so the added frame keeps its 104 and the high of 102.25
    // takes out just one of the two.
    s->SetTarget(102, nullptr);
    float values[40];
    Step(s, 2, 101, 102.25f, 100.75f, 102);
    EXPECT_EQ(kSetupEntered, s->m_state);
    EXPECT_EQ(1, s->CountOpenFrames());
    EXPECT_STREQ("000002|Partial Exit @ 102.00 (Size=1, Bar=2, ID=0)", s->GetLog(s->GetLogCount() - 1));
    // The block has 10 fixed values plus 3 for each extra frame, here 13. A reader can tell the
    // longer form by the negative ID.
    ASSERT_EQ(13, s->WriteBarState(values));
    // direction, -ID (extra frames), state, minutes, value at the close, main stop and target (exited),
    // wanted, main size, frames, then size, stop and target of frame 1.
    const float expected[] = {1, -1, 11, 10, 100, 0, 0, 0, 1, 2, 1, 0, 104};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(expected[i], values[i]) << i;

    // The setup closes with its last frame. Its exit bar is then 3, although its exit price stays
    // that of the main frame on bar 2; the added frame's fill has to be read from the frame.
    Step(s, 3, 102, 104.5f, 101.75f, 104);
    EXPECT_EQ(kSetupClosed, s->m_state);
    EXPECT_EQ(0, s->CountOpenFrames());
    EXPECT_EQ(102, s->m_exitPrice);  // the main frame's fill
    EXPECT_EQ(3, s->m_exitBar);
    EXPECT_EQ(104, s->GetFrame(1)->m_exitPrice);
    EXPECT_EQ(nullptr, s->GetFrame(2));
    // Counted from the bar that closed the setup, 4 - 3, not from the partial exit on bar 2.
    EXPECT_EQ(1, s->BarsSinceLastExit(4));
}

// Costs are charged for both sides of the trade: 2 x (2 + 3) = 10. In points the size of 100 does
// not enter the value, (102 - 100) x 50 - 10 = 90; in stock mode it replaces the point value.
TEST_F(SetupEntry, TradeValueInPointsAndInStockMode) {
    mgr.m_costA = 2;
    mgr.m_costB = 3;
    CSetup* s = session.Arm(1, 0, 0, 0, 100);
    EXPECT_EQ(0, s->GetTradeValue(102));  // not entered
    Step(s, 1, 100, 100.5f, 99.5f, 100);
    EXPECT_EQ(90, s->GetTradeValue(102));  // 2 x 50 - 10
    mgr.m_stockMode = 1;
    EXPECT_EQ(190, s->GetTradeValue(102));  // 2 x 100 shares - 10
    mgr.m_stockMode = 0;
    CSetup* shortSetup = session.Arm(-1, 0, 0, 0);
    Step(shortSetup, 1, 100, 100.5f, 99.5f, 100);
    EXPECT_EQ(90, shortSetup->GetTradeValue(98));
    shortSetup->Exit(&current.bar, "Done", nullptr, 0);
    // Once closed, the price passed in no longer counts: at 90 an open short would show 500 - 10,
    // while the stored result is 0 points less the costs.
    EXPECT_EQ(-10, shortSetup->GetTradeValue(90));  // closed at the close 100: the stored result
}

// The setup reads the switch through the manager's pool at the moment it closes, so the pool is
// attached before Exit. IsClosed accepts both closing states, and code that compares with
// kSetupClosed alone would miss this one.
TEST_F(SetupEntry, ClosedStateFollowsThePoolSwitch) {
    CBGM pool;
    pool.m_closedSetupState = 1;
    mgr.m_pool = &pool;
    CSetup* s = session.Arm(1, 0, 0, 0);
    Step(s, 1, 100, 100.5f, 99.5f, 100);
    s->Exit(&current.bar, nullptr, nullptr, 0);
    EXPECT_EQ(kSetupClosedAlt, s->m_state);
    EXPECT_TRUE(s->IsClosed());
    EXPECT_EQ(0, s->SetState(kSetupClosed, nullptr));  // never lowered
    // The pool is local to the test and ends before the fixture does, so the manager must not keep
    // pointing to it.
    mgr.m_pool = nullptr;
}

// The start times 9:25, 9:30 and 9:35 decide who goes along: the middle setup reaches its target
// and closes the later one, but not the earlier one. The terminated setup never saw bar 2 itself,
// so its log line still carries bar 1 while its exit price is the close of bar 2.
TEST_F(SetupEntry, SiblingsThatStartedLaterEndWithTheFirstToClose) {
    mgr.m_verbose = 1;
    CSetup* early = session.Arm(1, 0, 0, 0, 1, 0, 92500);
    CSetup* first = session.Arm(1, 0, 0, 1, 1, 0, 93000);
    CSetup* later = session.Arm(1, 0, 0, 0, 1, 0, 93500);
    for (CSetup* s : {early, first, later}) Step(s, 1, 100, 100.5f, 99.5f, 100);
    Step(first, 2, 100.5f, 101.25f, 100.25f, 100.75f);  // target 101 reached
    EXPECT_TRUE(first->IsClosed());
    EXPECT_TRUE(later->IsClosed());
    EXPECT_EQ(100.75f, later->m_exitPrice);  // at the close of the bar
    EXPECT_EQ(100.75f, later->m_main.m_exitPrice);
    EXPECT_STREQ("000001|Sibling Termination from SetupID 2", later->GetLog(later->GetLogCount() - 1));
    EXPECT_FALSE(early->IsClosed());
    EXPECT_EQ(0, session.m_firstOpenSetup);  // the oldest is still open

    // With the no-termination option siblings are only counted.
    session.m_noTermination = 1;
    CSetup* another = session.Arm(1, 0, 0, 0, 1, 0, 94000);
    Step(another, 2, 100.5f, 101.25f, 100.25f, 100.75f);
    // The count takes in the caller and the setups already closed, so it is no count of open
    // siblings.
    EXPECT_EQ(4, session.TerminateSiblings(&current.bar, early));  // early, first, later, another
    EXPECT_FALSE(another->IsClosed());
    session.m_noTermination = 0;
    // The oldest setup started before all others, so its close ends the 9:40 one as well. With
    // nothing left open the index rests on the last setup, 3, and does not run on to 4.
    early->Exit(&current.bar, nullptr, nullptr, 1);
    EXPECT_TRUE(another->IsClosed());
    EXPECT_EQ(3, session.m_firstOpenSetup);
}

// A positive result puts the first setup ahead and a negative one the second; the size of the
// number tells which rule decided. Distance is that of the wanted price from the current price,
// 100: 99.5 beats 98, 0.5 against 2. Ranking mode 1 looks at the start time first, so for the same
// two setups the earlier one wins, -12.
TEST_F(SetupEntry, RankingComparisons) {
    CBGM pool;
    session.m_pool = &pool;
    SetBar(current, 1, 100, 101, 99, 100);
    session.m_currentBar = &current;
    // The setups are filled in by hand and not armed, so that any pair of state, size and prices
    // can be set up without playing the bars that lead there.
    auto make = [&](int state, int size, float wanted, float entry, uint32_t hms) {
        auto* s = new CSetup(&mgr, &session, session.GetSetupCount() + 1);
        s->m_direction = 1;
        s->m_state = state;
        s->m_size = size;
        s->m_wantedPrice = wanted;
        s->m_entryPrice = entry;
        s->m_startTime = DT(20240102, hms);
        session.AddSetup(s);
        return s;
    };
    const struct {
        const char* name;
        int mode;
        int stateA, sizeA;
        float wantedA, entryA;
        uint32_t startA;
        int stateB, sizeB;
        float wantedB, entryB;
        uint32_t startB;
        int result;
    } cases[] = {
        {"active against inactive", 0, 10, 1, 99, 0, 93000, 5, 1, 99, 0, 93000, 4},
        {"closed against inactive", 0, 20, 1, 99, 99, 93000, 5, 1, 99, 0, 93000, 5},
        {"entered, nearer wanted price", 0, 11, 1, 99.5f, 99.5f, 93500, 11, 1, 98, 98, 93000, 1},
        {"entered, same distance, earlier", 0, 11, 1, 99, 99, 93000, 11, 1, 101, 101, 93500, 2},
        {"entered, same distance, later", 0, 11, 1, 99, 99, 93500, 11, 1, 101, 101, 93000, -1},
        {"entered, by time", 1, 11, 1, 99.5f, 99.5f, 93500, 11, 1, 98, 98, 93000, -12},
        {"not entered against entered", 0, 10, 1, 99, 0, 93000, 11, 1, 99, 99, 93000, -1},
        {"entered against pending", 0, 11, 1, 99, 99, 93500, 10, 1, 99, 0, 93000, 2},
        {"higher state without size", 0, 10, 0, 99, 0, 93000, 5, 0, 99, 0, 93000, 6},
        {"both pending, nearer", 0, 10, 1, 101, 0, 93500, 10, 1, 102, 0, 93000, 8},
        {"market entry counts as distance 0", 0, 10, 1, 0, 0, 93500, 10, 1, 100.5f, 0, 93000, 8},
        {"same rank, earlier", 0, 10, 1, 101, 0, 93000, 10, 1, 99, 0, 93500, -7},
        {"same rank, earlier, by time", 1, 10, 1, 101, 0, 93000, 10, 1, 99, 0, 93500, 7},
    };
    for (const auto& c : cases) {
        pool.m_setupRanking = c.mode;
        CSetup* a = make(c.stateA, c.sizeA, c.wantedA, c.entryA, c.startA);
        CSetup* b = make(c.stateB, c.sizeB, c.wantedB, c.entryB, c.startB);
        EXPECT_EQ(c.result, a->Compare(b)) << c.name;
        // Just these two rules are checked both ways round. Others answer with another number when
        // the sides are swapped, such as 2 for the earlier and -1 for the later of two equally
        // distant entered setups, so only the sign can be relied on.
        if (c.result == 4 || c.result == 5) {
            EXPECT_EQ(-c.result, b->Compare(a)) << c.name;
        }
    }
}

// The pending limit at 98 stays above the reach of the low, 99.5, and so loses to the entered
// setup. The winner's state block is copied to the caller: 10 values, as it has no extra frames,
// with a positive ID. The idle setup is listed on the bar although it is no candidate.
TEST_F(SetupEntry, RankingPicksTheBestCandidateAndMarksTheBar) {
    CKLXDateTime dt = DT(20240102, 93500);
    mgr.AddBar(&dt, 100, 101, 99, 100, 10, 1, 0);
    SetBar(current, 1, 100, 101, 99, 100);
    session.m_currentBar = &current;
    CSetup* pending = session.Arm(1, 98, 0, 0);
    CSetup* entered = session.Arm(1, 0, 0, 0);
    CSetup* idle = new CSetup(&mgr, &session, 3);
    session.AddSetup(idle);
    float values[40] = {};
    Step(pending, 1, 100, 101, 99.5f, 100);  // not reached
    Step(entered, 1, 100, 101, 99.5f, 100);
    pending->WriteBarState(nullptr);
    entered->WriteBarState(nullptr);
    EXPECT_EQ(10, session.RankSetups(values));
    EXPECT_EQ(entered, session.m_rankedSetup);
    EXPECT_EQ(kSetupEntered, session.m_rankedState);
    EXPECT_EQ(2, mgr.GetBar(0)->activeSetup);
    EXPECT_EQ(3, mgr.GetBar(0)->setups.GetSize());
    // The mark goes to the setup's own copy of the bar too, which is separate from the manager's
    // bar.
    EXPECT_EQ(2, entered->GetLastBar()->activeSetup);
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(2, values[1]);
    EXPECT_EQ(11, values[2]);

    // With no setup to rank, the session's stored value count comes back instead of 0.
    CBTSession empty;
    empty.m_valueCount = 5;
    EXPECT_EQ(5, empty.RankSetups(values));
}

// An entry and an exit record of a setup with one listed input (30) and one input of list 2 (2).
class SetupEvents : public SessionTest {
protected:
    // The base fixture is set up first and its manager then adjusted. The run context is handed to
    // the session last, when the inputs have their current values and the event file is open,
    // since a change of state can write to it from then on.
    void SetUp() override {
        SessionTest::SetUp();
        mgr.m_costA = 2.5f;
        mgr.m_costB = 1.25f;
        mgr.m_options = CBCM::kOptionCursor;  // records as the setups change state
        CTxt msg;
        CStratInputs* len = ctx.m_inputs.AddSpec("11/Len|30,40", msg);
        CStratInputs* mode = ctx.m_inputs2.AddSpec("12/Mode|2", msg);
        ASSERT_TRUE(len && mode);
        len->SetCurrent(30);
        mode->SetCurrent(2);
        // Only the first input is listed; the one from list 2 is expected in the records without
        // being added here.
        ctx.m_listed.Add(len);
        path = folder.File("events.vntr2");
        ASSERT_EQ(0, ctx.m_eventFile.OpenRF(path.c_str(), msg, 0, 0));
        session.m_runCtx = &ctx;
    }
    // The file is closed before it is read, so the comparison sees the finished file. This ends
    // the recording, so a test calls it once, last.
    std::string Close() {
        ctx.m_eventFile.Close('R');
        return ReadBytes(path);
    }
    TempFolder folder;
    std::string path;
    CBTRunCtx ctx;
};

// Two digits make one byte, and a single digit left at the end is dropped. The result is built as
// a std::string byte by byte because the records contain zero bytes, at which a C string would
// end.
std::string Hex(const char* hex) {
    std::string out;
    for (const char* p = hex; p[0] && p[1]; p += 2) out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return out;
}

TEST_F(SetupEvents, EntryAndExitRecordsByteForByte) {
    const struct {
        int direction;
        Prices exitBar;
        const char* volume;
        const char* exitPrice;
        const char* kind;
    } cases[] = {
        {1, {100.75f, 101.75f, 100.5f, 101.5f}, "02000000", "0000CB42", "00002041"},   // 101.5, code 10
        {-1, {100.25f, 100.5f, 99.5f, 99.75f}, "FEFFFFFF", "0000C742", "00003041"},  // 99.5, code 11
    };
    // Both cases write to the same file, so the expected bytes of the long and the short trade are
    // collected and compared once, after closing.
    std::string expected;
    for (const auto& c : cases) {
        CSetup* s = session.Arm(c.direction, 0, 0, 1, 2);
        Step(s, 1, 100.5f, 101, 100.25f, 100.75f);  // entered at 100.5, 9:35
        // The entry makes the setup the pending one of the run, and the exit clears it, so the
        // next case starts with the place free.
        EXPECT_EQ(s, ctx.m_pendingSetup);
        Step(s, 2, c.exitBar.o, c.exitBar.h, c.exitBar.l, c.exitBar.c);  // target 1 point away, 9:40
        EXPECT_EQ(nullptr, ctx.m_pendingSetup);
        // Result 50 x 1 - 2 x (2.5 + 1.25) = 42.5 either way.
        expected += Hex("FFFE" "7C0102092300");  // 2024-01-02 09:35
        expected += Hex(c.volume);
        expected += Hex("0000C942"   // entry 100.5
                        "00000000"   // exit price
                        "00000000"   // result
                        "0000803F"   // code 1.0
                        "00000000"   // second result
                        "A7034E56"   // check word: 935 + 0x564E0000
                        "00002040"   // cost A 2.5
                        "0000CA42"   // high 101
                        "0080C842"   // low 100.25
                        "65000000"   // bar 1 x 100 + 1 listed input
                        "0000F041"   // listed input 30
                        "00000040"); // list-2 input 2
        // The exit record has 0 for volume and entry price; these stand only in the entry record
        // in front of it, so the two must stay together and in this order.
        expected += Hex("FFFE" "7C0102092800"  // 09:40
                        "00000000"            // volume
                        "00000000");          // entry price
        expected += Hex(c.exitPrice);
        expected += Hex("00002A42");  // result 42.5
        expected += Hex(c.kind);
        expected += Hex("00002A42"    // second result
                        "AC034E56"    // 940 + 0x564E0000
                        "00002040");
        // High and low are those of the exit bar alone, not of the whole trade: the long shows
        // 100.5 as its low although the entry bar went down to 100.25.
        expected += c.direction > 0 ? Hex("0080CB42" "0000C942") : Hex("0000C942" "0000C742");  // high, low
        expected += Hex("C9000000" "0000F041" "00000040");  // bar 2 x 100 + 1, inputs
    }
    const std::string bytes = Close();
    // The length is checked first, so that a missing or extra record shows as a plain number and
    // not just as a difference in bytes.
    EXPECT_EQ(240u, bytes.size());  // four records of 52 + 2 x 4 bytes
    EXPECT_EQ(expected, bytes);
}

// The file ends up empty, without even the entry record: an entry is held back through
// m_pendingSetup and reaches the file only with its exit. A setup that has lost the place
// therefore writes neither, so no exit can stand behind the entry of another trade.
TEST_F(SetupEvents, NoExitRecordWithoutItsPendingEntry) {
    CSetup* s = session.Arm(1, 0, 0, 1);
    Step(s, 1, 100.5f, 101, 100.25f, 100.75f);
    ctx.m_pendingSetup = nullptr;  // another setup's entry took its place
    Step(s, 2, 101, 101.75f, 100.5f, 101.5f);
    EXPECT_TRUE(s->IsClosed());
    // The return value tells only that a run context was given: it is 1 here although nothing is
    // written.
    EXPECT_EQ(1, s->WriteRunEvent(&ctx));
    EXPECT_EQ(0, s->WriteRunEvent(nullptr));
    EXPECT_EQ("", Close());
}

}  // namespace
