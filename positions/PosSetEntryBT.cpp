// The entry backtest over the positions: each position replayed on its symbol's daily bars with a
// limit entry and a target shifted by percentages, one walk-forward run ("ITMEntry", inputs
// PercentIn and PercentOut) with an entry and an exit event per trade.
//
// The positions stay as they are: the start bar of each position is kept in a table of this run,
// never in the position's label (a label is the user's text, and a label that happens to be a
// number must not be taken for a bar index).
#include <new>
#include <unordered_map>
#include <vector>

#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/ProgressFeed.h"
#include "bars/BCM.h"
#include "bars/BTRunCtx.h"
#include "bars/BarMgrSet.h"
#include "bars/BarType.h"
#include "positions/PosDailyBars.h"
#include "positions/PosEntryBT.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosViewHooks.h"

namespace {

constexpr int kDailyStartDate = 20010101;  // first day of a download for a symbol without bars
constexpr float kRunCosts = 2.0f;          // the run's first cost amount, carried by every event

// A position's start bar in this run: not looked for yet, or no bar to start from.
constexpr int kStartUnknown = -1;
constexpr int kNoStart = -2;

class CEntryBTRun {
public:
    CEntryBTRun(int positions, const char* folder) : m_folder(folder) {
        m_startBars.assign(static_cast<size_t>(positions), kStartUnknown);
        m_bars.SetDataFolder(folder);
        m_bars.SetStartDate(kDailyStartDate);
        // One try per symbol and run: a failed download is not asked again for its other positions.
        m_bars.SetSkipFailedDownloads(1);
        m_bars.GetLastTradingDay();
    }

    // The daily bars of the position's symbol and its start bar (kNoStart when there is none).
    int StartBar(int index, const CPosRec& pos, CBarMgr*& bars) {
        CTxt symbol;
        symbol.ReadFromRam(pos.symbol, pos.SymbolLen());
        bars = m_bars.GetBarMgr(symbol, 0);
        if (!bars) return kNoStart;
        int& start = m_startBars[static_cast<size_t>(index)];
        if (start != kStartUnknown) return start;
        start = kNoStart;
        if (!Load(*bars, symbol, index, pos)) return start;
        const int found = bars->FindBar(&pos.entry, 0);
        if (found >= 0) start = found;
        return start;
    }

    // The positions left out for want of daily bars, as "Position#%d SYMBOL" each (the first ten,
    // then " and %d more"), and the reason of the first.
    void NotRun(CTxt& out) const {
        out = m_notRun;
        if (m_notRunCount <= kNotRunNamed) return;
        CTxt more;
        more.Format(" and %d more", m_notRunCount - kNotRunNamed);
        out += more;
    }
    const CTxt& FirstReason() const { return m_firstReason; }

private:
    // Brings the symbol's daily bars up to date and loads them, once per symbol and run; when the
    // download cannot run, the local daily file serves the positions it covers. false when the
    // position has no bars to run on (logged, and named once in the run's result).
    bool Load(CBarMgr& bars, const CTxt& symbol, int index, const CPosRec& pos) {
        auto tried = m_loads.find(&bars);
        if (tried == m_loads.end()) {
            CTxt msg;
            const int result = LoadPositionDailyBars(m_bars, 0, m_folder, symbol, bars, msg);
            // Loading names the manager after its file ("AAA_Daily"): the set must go on finding
            // it by the symbol, or every later position and permutation would get an empty one.
            bars.SetID(symbol);
            tried = m_loads.emplace(&bars, LoadResult{result, msg}).first;
        }
        const LoadResult& load = tried->second;
        if (load.result == PosDailyBars::kDownloaded ||
            (load.result == PosDailyBars::kLocalOnly && DailyBarsCoverPosition(bars, pos)))
            return true;
        CTxt why;
        if (load.result == PosDailyBars::kLocalOnly)
            DescribeLocalDailyBars(bars, load.msg, why);
        else
            why = load.msg;
        LOGTRACE("RunBT", 1, "Cannot load Daily Data for %s (%s)- Position#%d", static_cast<const char*>(symbol),
                 static_cast<const char*>(why), index + 1);
        if (++m_notRunCount <= kNotRunNamed) {
            CTxt name;
            name.Format("%sPosition#%d %s", m_notRun.IsEmpty() ? "" : ", ", index + 1, static_cast<const char*>(symbol));
            m_notRun += name;
        }
        if (m_firstReason.IsEmpty()) m_firstReason = why;
        return false;
    }

    struct LoadResult {
        int result;
        CTxt msg;
    };

    CTxt m_folder;
    CBarMgrSet m_bars;
    std::vector<int> m_startBars;  // per position index
    std::unordered_map<const CBarMgr*, LoadResult> m_loads;
    static constexpr int kNotRunNamed = 10;  // positions named in the result; the rest are counted
    CTxt m_notRun, m_firstReason;
    int m_notRunCount = 0;
};

// The entry and the exit event of one trade, through the run context's first record. Both carry
// the entry bar's number (bar number x 100 + 2 inputs). The result of the last write.
int WriteTrade(CBTRunCtx& ctx, const CBarMgr& bars, const SEntryBTTrade& trade) {
    const CBarMgrData* entryBar = bars.GetBar(trade.entryBar);
    const CBarMgrData* exitBar = bars.GetBar(trade.exitBar);
    CBTEventRec& rec = ctx.m_entryRec;
    rec.dt = entryBar->dt;
    rec.volume = trade.shares;
    rec.entryPrice = trade.entryLimit;
    rec.exitPrice = 0;
    rec.profit = 0;
    rec.kind = 1.0f;
    rec.result2 = 0;
    rec.checkWord = CBTRunCtx::kCheckWordBacktest;
    rec.cost = kRunCosts;
    const int written = ctx.PutEvent(rec, entryBar->barNo);
    if (written < 0) return written;
    rec.dt = exitBar->dt;
    rec.volume = 0;
    rec.exitPrice = trade.target;
    rec.profit = trade.profit;
    rec.kind = 2.0f;
    return ctx.PutEvent(rec, entryBar->barNo);
}

}  // namespace

int CPosSet::RunBT(const char* command, CTxt& msg) {
    SEntryBTCommand cmd;
    if (const int refused = ParseEntryBTCommand(command, cmd, msg); refused != 0) return refused;
    try {
        CBCM manager;
        manager.m_intervalType = kBarDaily;
        manager.m_costA = kRunCosts;
        CBTRunCtx ctx;
        ctx.StartRun(&manager);
        ctx.m_strategy = "ITMEntry";
        // The positions' symbols are many: the run lies in the MULTI folder of the strategy.
        ctx.m_multiSymbol = 1;
        CStratInputs* percentIn = ctx.m_inputs.AddSpec("11/PercentIn|30,40", msg);
        CStratInputs* percentOut = ctx.m_inputs.AddSpec("12/PercentOut|50,60", msg);
        if (!percentIn || !percentOut || ctx.WriteWFODef(msg, 0) != 0) return PosEntryBT::kRunFilesFailed;

        CTxt folder;
        GetPosChartDataFolder(folder);
        viewText = folder;
        MakeDirs(folder, 0);
        CEntryBTRun run(GetPosCount(), folder);

        const std::vector<double> ins = EntryBTPercents(cmd.inSpan, cmd.inSteps);
        const std::vector<double> outs = EntryBTPercents(cmd.outSpan, cmd.outSteps);
        const int permutations = cmd.Permutations();
        const int positions = GetPosCount();
        int permutation = 0;
        int trades = 0;
        for (const double in : ins) {
            for (const double out : outs) {
                CTxt text;
                text.Format("In%%=%.2f%%, Out%%=%.2f", in, out);
                TirvaloUpdate(text, permutation++, permutations);
                percentIn->SetCurrent(static_cast<float>(in));
                percentOut->SetCurrent(static_cast<float>(out));
                for (int i = 0; i < positions; ++i) {
                    const CPosRec* pos = GetPos(i);
                    if (!pos) continue;
                    CBarMgr* bars = nullptr;
                    const int start = run.StartBar(i, *pos, bars);
                    SEntryBTTrade trade;
                    if (start < 0 || !FindEntryBTTrade(*bars, start, pos->entryPrice, pos->exitPrice, pos->volume, in,
                                                       out, trade))
                        continue;
                    if (WriteTrade(ctx, *bars, trade) < 0) {
                        TirvaloClose();
                        msg.Format("Cannot write %s", static_cast<const char*>(ctx.m_eventPath));
                        return PosEntryBT::kRunFilesFailed;
                    }
                    ++trades;
                }
            }
        }
        TirvaloClose();
        if (ctx.m_eventFile.Close('R') < 0) {
            msg.Format("Cannot write %s", static_cast<const char*>(ctx.m_eventPath));
            return PosEntryBT::kRunFilesFailed;
        }
        LOGTRACE("RunBT", 1, "Processed %d Permutations for %s (%s)", permutations, command,
                 static_cast<const char*>(ctx.m_eventPath));
        if (trades == 0)
            msg.Format("No trade replayed in %d Permutations for %s", permutations, command);
        else
            msg.Format("Processed %d Permutations for %s", permutations, command);
        CTxt notRun;
        run.NotRun(notRun);
        if (notRun.IsFilled()) {
            msg += "\r\nNot run for want of daily bars: ";
            msg += notRun;
            msg += "\r\n";
            msg += run.FirstReason();
        }
        return trades == 0 ? PosEntryBT::kNoTrades : PosEntryBT::kFinished;
    } catch (const std::bad_alloc&) {
        TirvaloClose();
        msg.Format("Out of memory in the entry backtest (%s)", command);
        return PosEntryBT::kRunFilesFailed;
    }
}
