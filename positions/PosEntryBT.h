#pragma once
// The pieces of the entry backtest over a set's positions (CPosSet::RunBT): its command, the
// percentages of its permutations and the replay of one position on daily bars. They keep no
// state and touch neither the set nor any file.
#include <cstdint>
#include <vector>

class CBarMgr;
class CTxt;

// "ITM/inSpan/inSteps/outSpan/outSteps": spans in percent, step counts of 1 or more.
struct SEntryBTCommand {
    double inSpan = 0;
    int inSteps = 0;
    double outSpan = 0;
    int outSteps = 0;

    // (inSteps + 1) x (outSteps + 1).
    int Permutations() const { return (inSteps + 1) * (outSteps + 1); }
};

// Reads the command. Field 1, blanks trimmed, must be the word ITM in any case; a missing field
// reads as 0. 0; PosEntryBT::kUnknownCommand with "Unknown Command '%s' in: %s"; PosEntryBT::kBadSteps
// when a step count is below 1 or the permutations would not fit in an int.
int ParseEntryBTCommand(const char* command, SEntryBTCommand& out, CTxt& msg);

// The steps + 1 percentages 0 .. span, each made from the one before by adding span / steps (the
// first from minus one step), as the walk-forward manager expects them. Empty for steps below 1.
std::vector<double> EntryBTPercents(double span, int steps);

// One replayed trade: the bars (indexes) of its fill and of its target, the prices and the size.
struct SEntryBTTrade {
    int entryBar = -1;
    int exitBar = -1;
    float entryLimit = 0;  // the position's entry price raised by the in percentage
    float target = 0;      // the position's exit price, or the limit raised by the out percentage
    int32_t shares = 0;    // 5000 / limit, truncated; negative for a short position
    float profit = 0;      // (target - limit) x |shares|, negated for a short position
};

// Bars after the start bar within which the entry limit must fill (so 30 bars in all).
constexpr int kEntryBTFillWindow = 29;
// Money put into each replayed trade.
constexpr double kEntryBTStake = 5000.0;

// Replays a position entered at entryPrice and left at exitPrice (volume: its sign tells a short
// one) on the bars from startBar on. A bar fills a price when its low <= price <= high. The limit
// must fill on the start bar or one of the 29 bars after it; the target is looked for from the
// bar after the fill on, without limit. An out percentage of 0 keeps the position's exit price
// as the target. true with the trade when the target was reached; false when the limit is not a
// price above 0, or the limit or the target did not fill before the bars ran out.
bool FindEntryBTTrade(const CBarMgr& bars, int startBar, float entryPrice, float exitPrice, int32_t volume,
                      double inPercent, double outPercent, SEntryBTTrade& trade);
