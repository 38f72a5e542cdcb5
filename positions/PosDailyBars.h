#pragma once
// The daily bars that a position is replayed on or drawn over (the entry backtest, the daily
// position chart): brought up to date from the quote service, and when that download cannot run
// (no service set, no answer) the bars already in the local daily file are used, for the positions
// they cover.
class CBarMgr;
class CBarMgrSet;
class CPosRec;
class CTxt;

namespace PosDailyBars {
enum : int {
    kDownloaded = 0,  // up to date (or current already) and loaded
    kLocalOnly = 1,   // the download failed; the local file's bars are loaded
};
}

// Downloads the symbol's daily bars through quotes (the second service when google is 1, else the
// first) into folder and loads the daily file into bars. PosDailyBars::kDownloaded, or
// kLocalOnly with the download's reason in msg, or the download's negative result with its reason
// when there are no local bars either.
int LoadPositionDailyBars(CBarMgrSet& quotes, int google, const char* folder, const CTxt& symbol, CBarMgr& bars,
                          CTxt& msg);

// True when bars run from the position's entry day (or before) to its exit day (or after).
bool DailyBarsCoverPosition(const CBarMgr& bars, const CPosRec& pos);

// The reason a position cannot use the local bars loaded: why (the download's text), then the
// days they hold ("Local daily bars: %d to %d").
void DescribeLocalDailyBars(const CBarMgr& bars, const CTxt& why, CTxt& out);
