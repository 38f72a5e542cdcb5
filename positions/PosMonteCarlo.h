#pragma once
// The Monte Carlo replays of a set: the positions added to scratch statistics in a new random
// order per run, with each run's maximum drawdown and rate of return. The set and its own
// statistics are not touched. The order comes from the process-wide generator (Core/Random.h),
// going on from its current state.
#include <vector>

class CPosSet;

struct SMonteCarloRun {
    float rateOfReturn;     // net profit in percent of the starting capital
    float maxDrawdownPercent;  // 0 or negative
};

// The positions' indexes 0 .. count-1 in a random order: one Fisher-Yates pass over the whole
// list, one draw per place, for any count.
void ShuffleIndexes(std::vector<int>& indexes);

// One replay: the profits taken in the given order, from startingCapital. The same running
// equity, peak and drawdown as the set's statistics (CPosStats::Add) give in that order, without
// the values the table does not show, over a compact list of profits instead of the records.
SMonteCarloRun MonteCarloRunOf(const std::vector<float>& profits, const std::vector<int>& order,
                               float startingCapital);

// runs replays of the set's positions. Every run starts at startingCapital, so the drawdown percent
// is measured against the starting capital plus the peak the equity had reached (as the equity
// chart measures it when its curve starts at zero): a curve starting at 0 has no peak of 0 to
// divide by. The rate of return is 0 for a starting capital of 0. progress 1 reports each run to
// the progress window.
std::vector<SMonteCarloRun> RunMonteCarlo(const CPosSet& set, int runs, float startingCapital, int progress);

// Sorts the runs by drawdown percent, the mildest (largest) first; runs of equal drawdown keep
// their order.
void SortMonteCarloRuns(std::vector<SMonteCarloRun>& runs);
