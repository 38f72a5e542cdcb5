#include "positions/PosMonteCarlo.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "Core/ProgressFeed.h"
#include "Core/Random.h"
#include "Core/Txt.h"
#include "positions/PosSet.h"
#include "positions/PosRec.h"

void ShuffleIndexes(std::vector<int>& indexes) {
    // The arrays' shuffle takes the drawn position out of a tree of the remaining ones: right for a
    // single shuffle, but a thousand runs over many positions want the plain in-place pass.
    for (size_t i = indexes.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(KlxRandomBelow(static_cast<int>(i)));
        std::swap(indexes[i - 1], indexes[j]);
    }
}

SMonteCarloRun MonteCarloRunOf(const std::vector<float>& profits, const std::vector<int>& order,
                               float startingCapital) {
    // As CPosStats::Accumulate keeps column 0: the profit summed in double precision, the peak
    // starting at the starting equity, the drawdown percent taken at each new deepest drawdown.
    const double start = startingCapital;
    double net = 0, peak = start, deepest = 0, deepestPercent = 0;
    for (const int i : order) {
        net += profits[static_cast<size_t>(i)];
        const double equity = net + start;
        if (peak < equity) peak = equity;
        const double drawdown = equity - peak;
        if (drawdown < deepest) {
            deepest = drawdown;
            deepestPercent = peak != 0 ? drawdown * 100 / peak : 0;
        }
    }
    SMonteCarloRun run;
    run.maxDrawdownPercent = static_cast<float>(deepestPercent);
    run.rateOfReturn = startingCapital != 0 ? static_cast<float>(net * 100 / startingCapital) : 0.0f;
    return run;
}

std::vector<SMonteCarloRun> RunMonteCarlo(const CPosSet& set, int runs, float startingCapital, int progress) {
    std::vector<SMonteCarloRun> results;
    if (runs <= 0) return results;
    results.reserve(static_cast<size_t>(runs));

    std::vector<float> profits;  // a missing position is skipped
    profits.reserve(static_cast<size_t>(set.GetPosCount()));
    for (int i = 0; i < set.GetPosCount(); ++i)
        if (const CPosRec* p = set.GetPos(i)) profits.push_back(p->profit);
    std::vector<int> order(profits.size());
    CTxt text;
    for (int r = 0; r < runs; ++r) {
        std::iota(order.begin(), order.end(), 0);
        ShuffleIndexes(order);
        results.push_back(MonteCarloRunOf(profits, order, startingCapital));
        if (progress) {
            text.Format("Monte Carlo Run %d of %d", r + 1, runs);
            TirvaloUpdate(text, r, runs);
        }
    }
    return results;
}

void SortMonteCarloRuns(std::vector<SMonteCarloRun>& runs) {
    std::stable_sort(runs.begin(), runs.end(), [](const SMonteCarloRun& a, const SMonteCarloRun& b) {
        return a.maxDrawdownPercent > b.maxDrawdownPercent;
    });
}
