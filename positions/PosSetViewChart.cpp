// The view builder's charts: the tracks of the equity views, the common end with the zero line,
// and the daily price chart around one position.
#include "Core/FileUtil.h"
#include "Core/Graph/KLXChart.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "bars/BarType.h"
#include "positions/PosDailyBars.h"
#include "positions/PosRec.h"
#include "positions/PosViewBars.h"
#include "positions/PosViewHooks.h"
#include "positions/PosViewResults.h"
#include "positions/PosViewRun.h"

namespace {
// Builds the parts that equity charts share and the daily price chart around a single position.
// BeginEquityTracks clears the chart and adds the main track and bands before a builder plots;
// FinishChart adds the zero line and scales once all points are in. ShowPosChart first finds the
// position and loads its bars, and replaces the old tracks only when both worked. It then scales
// prices relative to the entry and plots a window of bars around the trade. The position copy and
// the bars are held in the set's CPosViewBars, because the chart refers to them after the call.
constexpr char kVersionText[] = "1.3a9";
constexpr int kDownloadStartDate = 20010101;

// A price of the single-position chart in the scale mode: 0 points, 1 percent, 2 the price itself.
struct PriceScale {
    // With an entry at 50 and a point value of 1, a price of 55 gives 5 in mode 0, 10 in mode 1
    // and 55 in mode 2. The sign follows the price and is not turned round for a short.
    int mode = 2;
    float entry = 0;
    float pointValue = 1;
    float operator()(float v) const {
        if (mode == 0) return (v - entry) * pointValue;
        // Divides by the entry price, so the caller must not choose this mode for an entry at 0.
        if (mode == 1) return (v - entry) * pointValue * 100 / entry;
        return v;
    }
};
}  // namespace

CPosViewBars& CPosSet::ViewBars() {
    // Created on first use and then kept, so bars and position copy outlast the call that filled
    // them.
    if (!m_viewBars) m_viewBars = std::make_shared<CPosViewBars>();
    return *m_viewBars;
}

// The stored pointer may belong to a track that another view has removed. It is therefore only
// compared with the chart's present tracks and not followed until one matches.
CKLXChartTrack* CPosSet::LivePriceTrack() const {
    if (!priceTrack || !chart) return nullptr;
    for (int i = 0; i < chart->GetTrackCount(); ++i)
        if (chart->GetTrack(i) == priceTrack) return priceTrack;
    return nullptr;
}

void CPosSet::AddBollingerTracks(int length, PosEquityTracks& tracks) {
    if (!bollinger || !chart) return;
    const uint32_t dev = CKLXGraph::GetColorRef(bbColorDev);
    tracks.up = PosAddTrack(*chart, "BollingerUp", dev, 0, bbWidth, KLX_TRACK_NO_MARKERS, 0);
    tracks.down = PosAddTrack(*chart, "BollingerDn", dev, 0, bbWidth, KLX_TRACK_NO_MARKERS, 0);
    tracks.middle = PosAddTrack(*chart, "BollingerMed", CKLXGraph::GetColorRef(bbColorAvg), 2, bbWidth,
                                KLX_TRACK_NO_MARKERS, 0);
    // All three or none: AddBollinger tests just the middle track and then writes to the upper and
    // lower ones as well.
    if (!tracks.up || !tracks.down || !tracks.middle) {
        tracks.up = tracks.down = tracks.middle = nullptr;
        return;
    }
    // The lower limit is repeated here, so it holds for each caller whatever length it passes.
    tracks.length = length < 5 ? 5 : length;
    tracks.deviations = bbStdDev;
    tracks.stack.Init(tracks.length);
}

void CPosSet::BeginEquityTracks(ViewRun&, const char* name, int bollingerLength, bool bollingerAllowed,
                                PosEquityTracks& tracks) {
    CKLXChart& c = *chart;
    // Pointers to the earlier tracks are no longer valid from here on. The chart must exist, as it
    // is not tested.
    c.RemoveTracks();
    c.RemoveLabels();
    c.xLabelMode = 0;
    c.indexXAxis = 0;
    if (equityChart) {
        tracks.main = PosAddTrack(c, name, 0xFF0000, 0, lineWidth, 0, 1);
        flags |= kFlagViewSwitch;
    } else {
        uint32_t trackFlags = KLX_TRACK_NO_MARKERS;
        if (drawDownHistogram) trackFlags |= KLX_TRACK_BARS;
        tracks.main = PosAddTrack(c, name, 0xFF, 0, lineWidth, trackFlags, 1);
        // Tells FinishChart that this is a drawdown: its zero line goes to 0 and not to the
        // starting capital.
        flags &= ~kFlagViewSwitch;
        c.yCaption = drawdownPercent ? "Down draw (%)" : "Down draw ($)";
    }
    if (equityChart && bollingerAllowed) AddBollingerTracks(bollingerLength, tracks);
}

// Runs after the builder has plotted its points. An equity chart always gets the base line, at the
// starting capital or at 0 when the equity counts from zero. Other charts get it at 0, and only if
// they have values below that; for a position chart this means prices under the entry in the
// distance modes.
void CPosSet::FinishChart(ViewRun& run) {
    CKLXChart& c = *chart;
    const bool equity = (flags & kFlagViewSwitch) != 0;
    // Both ranges are read before the zero track gets its points, since that track counts for the
    // ranges too. EMPTY_VALUE means there are no points yet; it must not be taken for a real
    // minimum.
    const float lowest = c.GetRange('Y', 0);
    if (equity || (lowest != EMPTY_VALUE && lowest < 0)) {
        const float y0 = equity && !(flags & kFlagEquityFromZero) ? startingCapital : 0.0f;
        const float xMax = c.GetRange('X', 1);
        if (CKLXChartTrack* zero = PosAddTrack(c, "Zero", 0, 0, IniGetInt("CHART", "ZeroWidth", 4), 0, 0)) {
            c.AddValueToTrack(zero, 1, y0, nullptr);
            c.AddValueToTrack(zero, xMax == EMPTY_VALUE ? 1.0f : xMax, y0, nullptr);
        }
    }
    // Comes last so that the scale takes in the zero line.
    c.CalcScale(run.maxGridLines);
}

// Position numbers count from 1. The failing paths return before the old tracks are removed, so
// the chart shown before stays visible.
int CPosSet::ShowPosChart(ViewRun& run) {
    ClearGrid();
    const CPosRec* p = GetPos(run.n - 1);
    CTxt text;
    if (!p) {
        text.Format("Cannot find Position#%d", run.n);
        run.Fail(text);
        return PosView::kNotFound;
    }
    if (!chart) {
        text.Format("Chart area not initialized - Position#%d", run.n);
        run.Fail(text);
        return PosView::kNoChart;
    }
    // Forgotten at once, so LivePriceTrack finds nothing until the new price track exists, also
    // when loading fails.
    priceTrack = nullptr;
    CPosViewBars& view = ViewBars();
    const CTxt symbol = [&] {
        CTxt s;
        s.ReadFromRam(p->symbol, p->SymbolLen());
        return s;
    }();

    // Daily bars: brought up to date from the quote service, then loaded (when the download
    // cannot run, the local bars that cover the position). The bars of the chart shown now stay
    // alive until its tracks are gone.
    CTxt folder, msg;
    GetPosChartDataFolder(folder);
    MakeDirs(folder, 0);
    view.barSet.SetDataFolder(folder);
    view.barSet.SetStartDate(kDownloadStartDate);
    view.barSet.GetLastTradingDay();
    auto bars = std::make_unique<CBarMgr>();  // downloaded but empty: an empty price track
    const int loaded = LoadPositionDailyBars(view.barSet, 1, folder, symbol, *bars, msg);
    // Bars that are only local are accepted if they cover the position; otherwise the message also
    // describes what the local data holds.
    if (loaded < 0 || (loaded == PosDailyBars::kLocalOnly && !DailyBarsCoverPosition(*bars, *p))) {
        CTxt why = msg;
        if (loaded == PosDailyBars::kLocalOnly) DescribeLocalDailyBars(*bars, msg, why);
        text.Format("Cannot load Daily Data for %s (%s)- Position#%d", static_cast<const char*>(symbol),
                    static_cast<const char*>(why), run.n);
        run.Fail(text);
        return PosView::kNoDailyBars;
    }

    run.kind = ViewRun::kPosChart;
    pointValue = 1.0f;
    tickSize = 0.01f;
    // Asking for the same position again steps through the scales: percent (1), price (2), points
    // (0) and back to percent. Another position starts with percent.
    if (run.n == shownPosIndex) {
        priceScaleMode = (priceScaleMode + 1) % 3;
    } else {
        shownPosIndex = run.n;
        priceScaleMode = 1;
    }
    flags &= ~kFlagViewSwitch;
    // The chart keeps a pointer to this copy as its context record, so it does not depend on the
    // set's own record.
    view.shownPos = *p;
    const CPosRec& pos = view.shownPos;
    // Only the local mode is changed for an entry at 0; priceScaleMode keeps its value, so the
    // next call still moves on by one step.
    PriceScale scale;
    // a position entered at a price of 0 has no distance in percent: plain prices
    scale.mode = priceScaleMode == 1 && pos.entryPrice == 0 ? 2 : priceScaleMode;
    scale.entry = pos.entryPrice;
    scale.pointValue = pointValue;

    CKLXChart& c = *chart;
    if (scale.mode == 0)
        c.yCaption.Format("Distance from Entry %.4f (Points $)", static_cast<double>(pos.entryPrice));
    else if (scale.mode == 1)
        c.yCaption.Format("Distance from Entry %.4f (Percent %%)", static_cast<double>(pos.entryPrice));
    else
        c.yCaption.Format("Price (%s)", static_cast<const char*>(symbol));
    c.backgroundColour = 0xC0FFC0;
    c.xLabelMode = 1;
    c.indexXAxis = 1;
    showDates = IniGetBool("ShowPos", "ShowDate", 1);
    // The caption names what the labels under the axis show: the bars' dates or their distances.
    c.xCaption = showDates ? "Date (Daily Bars)" : "Distance from Position Entry (Bars)";
    pos.GetTxt(text, 1, m_priceDecimals);
    c.title.Format("Pos#%05d %s", run.n, static_cast<const char*>(text));
    c.footnote.Format("%s (%s)", static_cast<const char*>(m_chartFooter), kVersionText);
    c.RemoveTracks();
    c.RemoveLabels();
    view.bars = std::move(bars);  // the old bars go with the old tracks
    CBarMgr& mgr = *view.bars;

    const int w = IniGetInt("ShowPos", "LineWidth", 2);
    const bool isShort = pos.IsShort();
    const uint32_t olive = CKLXGraph::GetColorRef("Olive"), red = CKLXGraph::GetColorRef("Red");
    CKLXChartTrack* priceBars = PosAddTrack(c, "BarPosBar", CKLXGraph::GetColorRef("Blue"), 0, w, KLX_TRACK_NO_MARKERS, 1);
    if (priceBars) {
        priceBars->flags |= IniGetBool("ShowPos", "ShowCand", 1) ? KLX_TRACK_BARS : KLX_TRACK_REF_SCALED;
        priceTrack = priceBars;
    }
    // Red marks the side that runs against the position: the low for a long, the high for a short.
    CKLXChartTrack* high = PosAddTrack(c, "BarPosHigh", isShort ? red : olive, 0, w, KLX_TRACK_NO_MARKERS, 0);
    CKLXChartTrack* low = PosAddTrack(c, "BarPosLow", isShort ? olive : red, 0, w, KLX_TRACK_NO_MARKERS, 0);
    CKLXChartTrack* avg1 = PosAddTrack(c, "Avg1", CKLXGraph::GetColorRef("Cyan"), 0, w, KLX_TRACK_NO_MARKERS, 0);
    CKLXChartTrack* avg2 = PosAddTrack(c, "Avg2", CKLXGraph::GetColorRef("Blue"), 0, w, KLX_TRACK_NO_MARKERS, 0);
    CKLXChartTrack* avg3 = PosAddTrack(c, "Avg3", CKLXGraph::GetColorRef("Magenta"), 0, w, KLX_TRACK_NO_MARKERS, 0);
    c.contextRecord = &view.shownPos;
    singlePosChartShown = 1;

    const int entryBar = mgr.FindBar(&pos.entry, 0);
    const int exitBar = mgr.FindBar(&pos.exit, 0);
    int entryK = -1, exitK = -1;
    // Without a bar for both entry and exit no prices are plotted, and only the entry line below
    // remains.
    if (entryBar >= 0 && exitBar >= 0) {
        // Both margins are at least 10 bars. With the entry at bar 100, the exit at 110 and
        // margins of 50, the bars 50 to 160 are drawn, 111 in all.
        int before = IniGetInt("ShowPos", "BarsBeforeEntry", 50);
        if (before <= 10) before = 10;
        int after = IniGetInt("ShowPos", "BarsAfterExit", 50);
        if (after < 10) after = 10;
        CalcPack ma20, ma50, ma200;
        ma20.Init(20);
        ma50.Init(50);
        ma200.Init(200);
        float highest = 0, lowest = 0;
        bool sinceEntry = false;
        int k = 0;
        CTxt label;
        for (int i = 0; i < mgr.GetSize(); ++i) {
            CBarMgrData* bar = mgr.GetBar(i);
            const float barClose = bar->close, barHigh = bar->high, barLow = bar->low;
            // A close below the bar's low cannot be right, so the middle of the bar is used: high
            // 12, low 10 and close 0 give 11.
            const float v = scale(barClose < barLow ? (barHigh + barLow) * 0.5f : barClose);
            // The averages take each bar from the first one on, also those outside the window.
            // Otherwise the 200-bar average would start from nothing at the left edge.
            ma20.AddMa(v);
            ma50.AddMa(v);
            ma200.AddMa(v);
            if (c.verbose)
                LOGTRACE("Test", 1, "%4d: %10.4f (Avg=%10.4f)", i, static_cast<double>(v),
                         static_cast<double>(ma200.GetResult()));
            // Has to stand after the averages and before k is counted, so that x runs without gaps
            // from 0 over the drawn bars.
            if (i < entryBar - before || i > exitBar + after) continue;
            // Only each fifth bar gets a text, to keep the axis readable.
            if (k % 5 == 0) {
                if (showDates)
                    bar->dt.GetStr(label, 26);
                else
                    label.Format("%d", k - before);
            } else {
                label = "";
            }
            if (priceBars) {
                const int index = c.AddValueToTrack(priceBars, static_cast<float>(k), v, label);
                priceBars->SetTime(index, &bar->dt);
            }
            if (avg1) c.AddValueToTrack(avg1, static_cast<float>(k), ma20.GetResult(), nullptr);
            if (avg2) c.AddValueToTrack(avg2, static_cast<float>(k), ma50.GetResult(), nullptr);
            if (avg3) c.AddValueToTrack(avg3, static_cast<float>(k), ma200.GetResult(), nullptr);
            // The extremes start with the entry bar's own high and low and go on to the end of the
            // window, past the exit. They are kept as raw prices and scaled only when plotted.
            if (i == entryBar) {
                sinceEntry = true;
                highest = barHigh;
                lowest = barLow;
                entryK = k;
            }
            if (i == exitBar) exitK = k;
            if (sinceEntry) {
                if (barHigh > highest) highest = barHigh;
                if (barLow < lowest) lowest = barLow;
                if (high) c.AddValueToTrack(high, static_cast<float>(k), scale(highest), nullptr);
                if (low) c.AddValueToTrack(low, static_cast<float>(k), scale(lowest), nullptr);
            }
            ++k;
        }
    }
    const int zeroWidth = IniGetInt("CHART", "ZeroWidth", 4);
    const float entryY = scale(pos.entryPrice);
    if (CKLXChartTrack* entryLine = PosAddTrack(c, "BarPosEntry", 0xFF0000, 0, zeroWidth, KLX_TRACK_NO_MARKERS, 0)) {
        // Read before the line adds its own points. With no bars drawn, both ends fall on x = 0.
        const float xMax = c.GetRange('X', 1);
        c.AddValueToTrack(entryLine, 0, entryY, nullptr);
        c.AddValueToTrack(entryLine, xMax == EMPTY_VALUE ? 0.0f : xMax, entryY, nullptr);
    }
    // An exit price of 0 means there is no exit to draw. The line goes straight from the entry bar
    // at the entry price to the exit bar at the exit price, both in the chosen scale.
    if (pos.exitPrice > 0 && entryK >= 0 && exitK >= 0) {
        if (CKLXChartTrack* exitLine = PosAddTrack(c, "BarPosExit", 0xFF0000, 0, zeroWidth, KLX_TRACK_NO_MARKERS, 0)) {
            c.AddValueToTrack(exitLine, static_cast<float>(entryK), entryY, nullptr);
            c.AddValueToTrack(exitLine, static_cast<float>(exitK), scale(pos.exitPrice), nullptr);
        }
    }
    c.CalcScale(run.maxGridLines);
    return 0;
}
