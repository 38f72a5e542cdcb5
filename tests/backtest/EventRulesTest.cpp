/*
 * Feeds made-up bars to the event rules and checks which records come out, with what kinds,
 * volumes, prices and times. Each test fills a few bars and passes them to Run, which turns every
 * bar into a full float record, prepares a call from it and applies the rules. One position state
 * lives through the whole run, so a bar's outcome depends on the bars before it. The records go
 * through a RAM file to a temporary path and are parsed back from its bytes, so the tests check
 * the written format too. The pending exit must be set before Run, and the event count is valid
 * only after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/RamFile.h"
#include "Core/TempFolder.h"
#include "backtest/BtRecorderCommon.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "Core/FileBytes.h"

namespace {

// One bar of a scenario: the record entries that the rules read.
struct Bar {
    // Everything defaults to 0, so a test names only the entries that matter to its rule and a
    // plain Bar stands for a flat bar.
    float pos = 0, second = 0, avg = 0, exit = 0, signed23 = 0, x1 = 0;
    float entry3 = 0, value22 = 0, reversalExit = 0;
};

// Holds what must outlive a single Run: the folder for the output, the exit price handed to the
// state at the start and the count taken from it at the end.
class EventRules : public ::testing::Test {
protected:
    // Runs the bars (dated 2024-01-02 from 09:31 one minute apart, close 50 + i, open 40 + i) and
    // returns the records written.
    std::vector<bttest::Event> Run(const std::vector<Bar>& bars, int runKind = 0,
                                   int barVolume = SYSTEM_MARKER) {
        const std::string path = temp.File("events.vntr2");
        CRamFile file;
        CTxt msg;
        EXPECT_EQ(file.OpenRF(path.c_str(), msg, 0, 0), 0);
        // Declared outside the loop because the rules compare each bar with what the state kept
        // from earlier ones. A state made per bar would see no position changes.
        CBTPosState state;
        state.pendingExit = pendingExit;
        for (size_t i = 0; i < bars.size(); ++i) {
            const Bar& b = bars[i];
            // Cleared for each bar, so entries not set below read as 0 and nothing leaks from the
            // bar before.
            float rec[BT_RECORD_SIZE] = {};
            rec[BT_POS_VOLUME] = b.pos;
            rec[BT_SECOND_VOLUME] = b.second;
            rec[BT_AVG_ENTRY] = b.avg;
            rec[BT_ENTRY_PRICE3] = b.entry3;
            rec[BT_EXIT_PRICE] = b.exit;
            rec[BT_VALUE6] = 6.5f;
            rec[BT_VALUE7] = 7.5f;
            rec[BT_BAR_NUMBER] = static_cast<float>(i + 1);
            rec[BT_BAR_TYPE] = 1;
            rec[BT_BAR_INTERVAL] = 1;
            // The date is (year - 1900) * 10000 + month * 100 + day, so 2024-01-02 gives 1240102.
            rec[BT_DATE] = 1240102;
            // Plain addition to an HHMM number holds only within the hour: bar index 28 gives 959,
            // but index 29 would give 960, which is no time. Keep scenarios shorter than 30 bars.
            rec[BT_TIME] = static_cast<float>(931 + i);
            rec[BT_OPEN] = 40.0f + static_cast<float>(i);
            rec[BT_HIGH] = 60.0f;
            rec[BT_LOW] = 30.0f;
            rec[BT_CLOSE] = 50.0f + static_cast<float>(i);
            rec[BT_X1] = b.x1;
            rec[BT_VALUE22] = b.value22;
            rec[BT_SIGNED23] = b.signed23;
            rec[BT_REVERSAL_EXIT] = b.reversalExit;
            // The number of inputs appears three times: here, in the call below and in
            // ParseEvents. All must agree, or the parser would cut the records at the wrong
            // places.
            const float inputs[2] = {3.0f, 4.0f};
            CBTBarCall call;
            EXPECT_EQ(BtPrepareCall(call, "T", "SYM", "Strat", "A/B", runKind, 2, inputs, rec), 0);
            CBTEventOut out;
            out.file = &file;
            out.write = true;
            BtApplyEventRules(state, call, barVolume, out);
        }
        // The file must be closed before its path is read back below.
        file.Close('R');
        // The state is local to this function, so the count is copied to the fixture for the
        // tests.
        eventCount = state.eventCount;
        bool ok = false;
        auto events = bttest::ParseEvents(ReadFileBytes(path), 2, &ok);
        EXPECT_TRUE(ok);
        return events;
    }
    // Reduces the records to their kinds, so one comparison checks both their number and their
    // order. Tests assert this before they index into the records.
    std::vector<int> Kinds(const std::vector<bttest::Event>& events) {
        std::vector<int> k;
        for (const auto& e : events) k.push_back(static_cast<int>(e.kind));
        return k;
    }

    TempFolder temp;
    float pendingExit = 0;
    int eventCount = 0;
};

// Only changes of position are recorded: the second bar at 2 writes nothing, so four bars give two
// records. The entry carries its own bar's time, 09:32, while the exit seen on the 09:34 bar is
// stamped 09:33.
TEST_F(EventRules, EntryAndFlatExitOfALongPosition) {
    Bar flat, longTwo, out;
    longTwo.pos = 2;
    longTwo.avg = 41.5f;
    out.exit = 55.0f;
    const auto ev = Run({flat, longTwo, longTwo, out});
    ASSERT_EQ(Kinds(ev), (std::vector<int>{1, 10}));
    EXPECT_EQ(ev[0].volume, 2);
    EXPECT_EQ(ev[0].entry, 41.5f);
    EXPECT_EQ(ev[0].time, 93200);
    // Two inputs give 2 + 100 * 2 = 202.
    EXPECT_EQ(ev[0].inputField, 2 + 100 * 2);
    EXPECT_EQ(ev[0].value6, 6.5f);
    EXPECT_EQ(ev[0].value7, 7.5f);
    EXPECT_EQ(ev[0].high, 60.0f);
    EXPECT_EQ(ev[0].low, 30.0f);
    EXPECT_EQ(ev[0].zero, 0);
    EXPECT_EQ(ev[0].check, BtCheckWord(0, 93200));
    EXPECT_EQ(ev[0].inputs, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(ev[1].exit, 55.0f);
    EXPECT_EQ(ev[1].volume, 0);
    EXPECT_EQ(ev[1].time, 93300);  // the previous bar's date-time
    EXPECT_EQ(eventCount, 2);
}

// Going from 2 to -1 writes kinds 5 and 9, and from -1 to 3 writes 4 and 8: first the exit from
// the old side, then the entry on the new one. The five records give an event count of 3, one for
// the opening entry and one for each reversal.
TEST_F(EventRules, ReversalsWriteTwoRecords) {
    Bar longTwo, shortOne, longThree;
    longTwo.pos = 2;
    longTwo.avg = 41.5f;
    shortOne.pos = -1;
    shortOne.avg = 0;  // no average: the second record takes the exit price
    shortOne.exit = 44.0f;
    longThree.pos = 3;
    longThree.avg = 42.0f;
    longThree.exit = 43.0f;
    const auto ev = Run({longTwo, shortOne, longThree});
    ASSERT_EQ(Kinds(ev), (std::vector<int>{1, 5, 9, 4, 8}));
    EXPECT_EQ(ev[1].exit, 44.0f);
    EXPECT_EQ(ev[2].volume, -1);
    EXPECT_EQ(ev[2].entry, 44.0f);
    EXPECT_EQ(ev[2].exit, 0.0f);
    EXPECT_EQ(ev[4].volume, 3);
    EXPECT_EQ(ev[4].entry, 42.0f);
    EXPECT_EQ(eventCount, 3);
}

// A short entry has the same kind 1 as a long one, but its exit to flat is kind 11 where a long
// gives 10.
TEST_F(EventRules, ShortToFlatAndScalingIn) {
    Bar shortTwo, shortThree, flat;
    shortTwo.pos = -2;
    shortThree.pos = -3;  // same side: no record
    flat.exit = 47.0f;
    EXPECT_EQ(Kinds(Run({shortTwo, shortThree, flat})), (std::vector<int>{1, 11}));
}

// The step from 0 to 2 on the first bar and the unchanged last bar write nothing. In both recorded
// steps the value falls by 1, from 2 to 1 and from -2 to -3, hence volume 1. The pending exit of
// 49 replaces the second bar's close of 51; the later record falls back to its own close, 50 + 3.
TEST_F(EventRules, ChangesOfTheSignedValue) {
    Bar a, b, c, d, e;
    a.signed23 = 2;
    b.signed23 = 1;   // both positive: kind 6, volume 2 - 1, exit = close
    c.signed23 = -2;  // sign change: nothing
    d.signed23 = -3;  // both negative: kind 7
    e.signed23 = -3;
    pendingExit = 49.0f;  // used once, then cleared
    const auto ev = Run({a, b, c, d, e});
    ASSERT_EQ(Kinds(ev), (std::vector<int>{6, 7}));
    EXPECT_EQ(ev[0].volume, 1);
    EXPECT_EQ(ev[0].exit, 49.0f);
    EXPECT_EQ(ev[1].volume, 1);
    EXPECT_EQ(ev[1].exit, 53.0f);  // close of the fourth bar
}

TEST_F(EventRules, TheX1Rule) {
    Bar armed, fires, reentry;
    armed.second = 1;  // no average, second volume appears, X1 0: the flag is set
    armed.x1 = 1;
    fires.x1 = 0;  // X1 falls to 0 with the flag set: kind 2
    fires.exit = 45.0f;
    // The copy also brings the exit price 45, which the kind 3 record repeats next to its entry
    // price.
    reentry = fires;  // flag still set (X1 was 0): kind 3 when entry 22 is 0 and prices are there
    reentry.entry3 = 46.0f;
    reentry.second = 2;
    const auto ev = Run({armed, fires, reentry});
    ASSERT_EQ(Kinds(ev), (std::vector<int>{2, 3}));
    EXPECT_EQ(ev[0].exit, 45.0f);
    EXPECT_EQ(ev[1].volume, 2);
    EXPECT_EQ(ev[1].entry, 46.0f);
    EXPECT_EQ(ev[1].exit, 45.0f);
}

// One bar can write both records. Kind 2 takes the reversal exit 44.5 although the bar also has an
// exit price of 45, and the pair adds only one to the event count.
TEST_F(EventRules, ReentryAfterASignedValueWritesKindTwoFirst) {
    Bar a, b;
    a.signed23 = 1;
    a.x1 = 1;  // the flag follows X1: set on this bar, it fires when X1 falls to 0
    b.signed23 = 1;
    b.x1 = 0;
    b.entry3 = 46.0f;
    b.exit = 45.0f;
    b.reversalExit = 44.5f;
    b.second = 1;
    const auto ev = Run({a, b});
    ASSERT_EQ(Kinds(ev), (std::vector<int>{2, 3}));
    EXPECT_EQ(ev[0].exit, 44.5f);
    EXPECT_EQ(ev[1].entry, 46.0f);
    EXPECT_EQ(ev[1].volume, 1);
    EXPECT_EQ(eventCount, 1);
}

// A bar volume of 7 or a run kind of 3 makes each bar a kind 99 record, even where the position of
// 7 appears for the first time. The entry is the bar's open, 40 + 2 on the third bar.
TEST_F(EventRules, AllBarRunsRecordEveryBar) {
    Bar all;
    all.pos = 7;
    const auto ev = Run({all, all, all}, 0, 7);
    ASSERT_EQ(Kinds(ev), (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(ev[2].entry, 42.0f);  // the open
    Bar plain;
    // This run reuses the same path, and only its own two records are found there. The earlier
    // records were already parsed into ev.
    EXPECT_EQ(Kinds(Run({plain, plain}, 3)), (std::vector<int>{99, 99}));  // run kind 3
}

}  // namespace
