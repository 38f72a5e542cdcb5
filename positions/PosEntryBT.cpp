// The entry backtest's command, percentages and the replay of one position on daily bars.
#include "positions/PosEntryBT.h"

#include <climits>
#include <cmath>

#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "bars/BarMgr.h"
#include "positions/PosSet.h"

int ParseEntryBTCommand(const char* command, SEntryBTCommand& out, CTxt& msg) {
    const char* text = command ? command : "";
    CTxt word;
    strfldTxt(text, '/', 1, 1, word);
    word.Trim();
    if (StrCmpNoCase(word, "ITM", 1) != 0) {
        msg.Format("Unknown Command '%s' in: %s", static_cast<const char*>(word), text);
        return PosEntryBT::kUnknownCommand;
    }
    out.inSpan = strfldDbl(text, '/', 2);
    out.inSteps = strfldInt(text, '/', 3);
    out.outSpan = strfldDbl(text, '/', 4);
    out.outSteps = strfldInt(text, '/', 5);
    // A step count of 0 would divide the span by zero, a negative one would run nothing while the
    // run still announced its permutations.
    if (out.inSteps < 1 || out.outSteps < 1) {
        msg.Format("Invalid step counts in: %s (ITM/in span/in steps/out span/out steps, each step count 1 or more)",
                   text);
        return PosEntryBT::kBadSteps;
    }
    const long long permutations = (static_cast<long long>(out.inSteps) + 1) * (static_cast<long long>(out.outSteps) + 1);
    if (permutations > INT_MAX) {
        msg.Format("Too many permutations (%lld) in: %s", permutations, text);
        return PosEntryBT::kBadSteps;
    }
    return 0;
}

std::vector<double> EntryBTPercents(double span, int steps) {
    std::vector<double> percents;
    if (steps < 1) return percents;
    const double step = span / steps;
    percents.reserve(static_cast<size_t>(steps) + 1);
    double value = -step;
    for (int i = 0; i <= steps; ++i) {
        value += step;
        percents.push_back(value);
    }
    return percents;
}

namespace {
bool Fills(const CBarMgrData& bar, float price) { return bar.low <= price && price <= bar.high; }
}  // namespace

bool FindEntryBTTrade(const CBarMgr& bars, int startBar, float entryPrice, float exitPrice, int32_t volume,
                      double inPercent, double outPercent, SEntryBTTrade& trade) {
    trade = SEntryBTTrade();
    const float limit = static_cast<float>(entryPrice * (1.0 + inPercent * 0.01));
    // A limit of 0 or below (or no number) is no price: the stake could not buy a share count.
    if (!(limit > 0) || !std::isfinite(limit) || startBar < 0) return false;
    const float target =
        outPercent > 0 ? static_cast<float>(limit * (1.0 + outPercent * 0.01)) : exitPrice;

    const int n = bars.GetSize();
    int entryBar = -1;
    for (int i = startBar; i < n; ++i) {
        const CBarMgrData* bar = bars.GetBar(i);
        if (!bar) continue;
        if (entryBar < 0) {
            if (Fills(*bar, limit))
                entryBar = i;
            else if (i - startBar >= kEntryBTFillWindow)
                return false;
            continue;  // the target is never looked for on the bar that filled the entry
        }
        if (!Fills(*bar, target)) continue;
        const double shares = std::trunc(kEntryBTStake / limit);
        const int32_t count = shares > INT32_MAX ? INT32_MAX : static_cast<int32_t>(shares);
        const bool isShort = volume < 0;
        trade.entryBar = entryBar;
        trade.exitBar = i;
        trade.entryLimit = limit;
        trade.target = target;
        trade.shares = isShort ? -count : count;
        const double profit = (static_cast<double>(target) - limit) * count;
        trade.profit = static_cast<float>(isShort ? -profit : profit);
        return true;
    }
    return false;
}
