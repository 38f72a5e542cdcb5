#include "positions/PosMonteCarlo.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "Core/ProgressFeed.h"
#include "Core/Random.h"
#include "Core/Txt.h"
#include "positions/PosSet.h"
#include "positions/PosStats.h"

void ShuffleIndexes(std::vector<int>& indexes) {
    // The arrays' shuffle takes the drawn position out of a tree of the remaining ones: right for a
    // single shuffle, but a thousand runs over many positions want the plain in-place pass.
    for (size_t i = indexes.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(KlxRandomBelow(static_cast<int>(i)));
        std::swap(indexes[i - 1], indexes[j]);
    }
}

std::vector<SMonteCarloRun> RunMonteCarlo(const CPosSet& set, int runs, float startingCapital, int progress) {
    const int n = set.GetPosCount();
    std::vector<SMonteCarloRun> results;
    if (runs <= 0) return results;
    results.reserve(static_cast<size_t>(runs));

    CPosStats scratch(startingCapital, set.GetStats().GetBaseRate());
    std::vector<int> order(static_cast<size_t>(n));
    CTxt text;
    for (int r = 0; r < runs; ++r) {
        std::iota(order.begin(), order.end(), 0);
        ShuffleIndexes(order);
        scratch.Reset(startingCapital);
        scratch.Reserve(n);
        for (const int i : order) scratch.Add(set.GetPos(i), 0, 0);  // a missing position is skipped
        scratch.DeriveColumn(0);

        SMonteCarloRun run;
        run.maxDrawdownPercent = static_cast<float>(scratch.GetVal(0, PosVal::kMaxDDPer));
        run.rateOfReturn =
            startingCapital != 0 ? static_cast<float>(scratch.GetVal(0, PosVal::kPL) * 100 / startingCapital) : 0.0f;
        results.push_back(run);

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
