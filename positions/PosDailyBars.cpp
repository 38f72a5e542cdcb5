/*
 * Brings a symbol's daily bars into memory and tells whether they can serve a position. The local
 * file is loaded whatever the download gave; the other two functions compare the loaded bars with
 * a position's days and put their range into words.
 */
#include "positions/PosDailyBars.h"

#include "Core/Txt.h"
#include "bars/BarMgr.h"
#include "bars/BarMgrSet.h"
#include "bars/BarType.h"
#include "bars/SymInfo.h"
#include "positions/PosRec.h"

int LoadPositionDailyBars(CBarMgrSet& quotes, int google, const char* folder, const CTxt& symbol, CBarMgr& bars,
                          CTxt& msg) {
    CSymInfo info(symbol);
    const int downloaded = google == 1 ? quotes.LoadDailyGoogle(&info, msg, 0) : quotes.LoadDailyYahoo(&info, msg, 0);
    bars.SetDataFolderPath(folder);
    bars.SetFlag(CBarMgr::kFlagNoProgress, 1);
    // A separate text keeps the load's message from replacing the download's reason in msg.
    CTxt loadMsg;
    const int loaded = bars.LoadSymbol(symbol, kBarDaily, 1, loadMsg);
    if (downloaded >= 0) return PosDailyBars::kDownloaded;
    return loaded > 0 && bars.GetSize() > 0 ? PosDailyBars::kLocalOnly : downloaded;
}

bool DailyBarsCoverPosition(const CBarMgr& bars, const CPosRec& pos) {
    const CBarMgrData* first = bars.GetBar(0);
    if (!first || bars.GetSize() < 1) return false;
    // Only the first and last bar are compared with the position, so the bars must be in date
    // order.
    return first->dt.GetDate(0) <= pos.entry.GetDate(0) && bars.GetLastBarDT().GetDate(0) >= pos.exit.GetDate(0);
}

void DescribeLocalDailyBars(const CBarMgr& bars, const CTxt& why, CTxt& out) {
    const CBarMgrData* first = bars.GetBar(0);
    out.Format("%s\r\nLocal daily bars: %d to %d", static_cast<const char*>(why), first ? first->dt.GetDate(0) : 0,
               bars.GetLastBarDT().GetDate(0));
}
