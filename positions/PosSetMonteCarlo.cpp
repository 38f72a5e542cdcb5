// The Monte Carlo table of a set (or, with [Vostrel] RunEntryBT set, the entry backtest).
#include <cstdio>

#include "Core/Ini.h"
#include "Core/ProgressFeed.h"
#include "Core/ReplaceFile.h"
#include "positions/PosMonteCarlo.h"
#include "positions/PosSet.h"
#include "positions/PosSetOutputPath.h"

int CPosSet::MonteCarlo(CTxt& msg, const char* path, int) {
    CTxt command;
    IniReadTxt("Vostrel", "RunEntryBT", "", command);
    command.Trim();
    if (!command.IsEmpty()) return RunBT(command, msg);

    static constexpr const char* kColumns = "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n";
    const auto kept = [this](const char* candidate, CTxt& why) {
        return IsKeptFromOutput(*this, candidate, kColumns, why);
    };
    CTxt outPath(path ? path : "");
    if (outPath.IsEmpty()) {
        filePath.GetFileTxt(6, outPath);
        outPath += ".csv";
        // "<name>.csv" is often the trade list the set came from: the table then takes a name of its own.
        if (!ChooseOutputPath(outPath, "MonteCarlo", kept, msg)) return PosMonteCarlo::kOpenFailed;
    } else if (kept(outPath, msg)) {
        return PosMonteCarlo::kOpenFailed;
    }

    CReplaceFile file;  // the old table stays until the new one is complete
    if (file.Open(outPath) != 0) {
        msg.Format("Cannot open %s (%s)", static_cast<const char*>(outPath), file.Reason().c_str());
        TirvaloClose();
        return PosMonteCarlo::kOpenFailed;
    }

    const int runs = IniGetInt("Vostrel", "MonteCarloMax", 1000);
    std::vector<SMonteCarloRun> results = RunMonteCarlo(*this, runs, startingCapital, 1);
    SortMonteCarloRuns(results);

    std::FILE* out = file.Stream();
    std::fputs(kColumns, out);
    const double count = static_cast<double>(results.size());
    for (size_t k = 0; k < results.size(); ++k)
        std::fprintf(out, "%.0f,%.2f,%.2f\r\n", static_cast<double>(k) * 100 / count,
                     static_cast<double>(results[k].maxDrawdownPercent), static_cast<double>(results[k].rateOfReturn));
    TirvaloClose();
    if (file.Commit() != 0) {
        msg.Format("Cannot write %s (%s)", static_cast<const char*>(outPath), file.Reason().c_str());
        return PosMonteCarlo::kWriteFailed;
    }
    msg = outPath;
    return 0;
}
