// Generated positions for the benchmarks of sets: entries one after another from a first entry,
// held for a while, long and short, winners and losers, of a few symbols. Each benchmark picks the
// gaps, holding times and sizes that give its own mix; a mix with the same seed gives the same
// positions on every run and machine (the project's own generator).
#pragma once

#include <cstdint>
#include <vector>

#include "Core/Random.h"
#include "positions/PosRec.h"

struct PositionMix {
    unsigned seed = 1;
    int count = 0;
    int firstDate = 20100104, firstTime = 93000;  // YYYYMMDD, HHMMSS
    std::vector<const char*> symbols;
    int gapBase = 60, gapStep = 1, gapRange = 600;       // seconds to the next entry: base + step * [0, range)
    int jitterSeconds = 0;                              // entries moved by up to this many seconds either way
    int holdBase = 60, holdStep = 60, holdRange = 1440;  // seconds held: base + step * [0, range)
    int maxVolume = 500;                                // shares or contracts, 1 to this, long or short
    bool randomFee = false;                             // 0.00 to 4.99 when set, else fixedFee
    float fixedFee = 0;
};

inline std::vector<CPosRec> GeneratePositions(const PositionMix& mix) {
    std::vector<CPosRec> list(static_cast<size_t>(mix.count));
    KlxSeedRandom(mix.seed);
    CKLXDateTime entry;
    entry.SetDT(mix.firstDate, mix.firstTime);
    const int symbolCount = static_cast<int>(mix.symbols.size());
    for (int i = 0; i < mix.count; ++i) {
        CPosRec& p = list[static_cast<size_t>(i)];
        entry.ShiftTime(mix.gapBase + mix.gapStep * KlxRandomBelow(mix.gapRange));
        p.SetSymbol(mix.symbols[static_cast<size_t>(KlxRandomBelow(symbolCount))]);
        p.entry = entry;
        if (mix.jitterSeconds > 0)
            p.entry.ShiftTime(KlxRandomBelow(2 * mix.jitterSeconds + 1) - mix.jitterSeconds);
        p.exit = p.entry;
        p.exit.ShiftTime(mix.holdBase + mix.holdStep * KlxRandomBelow(mix.holdRange));
        p.volume = (1 + KlxRandomBelow(mix.maxVolume)) * (KlxRandomBelow(2) ? 1 : -1);
        p.entryPrice = 10 + static_cast<float>(KlxRandomBelow(19000)) / 100;
        p.profit = static_cast<float>(KlxRandomBelow(20001) - 9500) / 10;
        p.exitPrice = p.entryPrice + p.profit / static_cast<float>(p.volume);
        p.fee = mix.randomFee ? static_cast<float>(KlxRandomBelow(500)) / 100 : mix.fixedFee;
        p.barNumber = static_cast<uint16_t>(i);
    }
    return list;
}
