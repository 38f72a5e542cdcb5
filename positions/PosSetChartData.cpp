// The position set as the chart's data object: the markers at the statistics' key dates, the
// colours of the equity line, the price bars of the single-position chart, tooltips, the mouse
// gestures that filter or reopen the set, and the price chart's popup menu.
#include <cstring>

#include "Core/Graph/KLXChart.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "bars/BarMgrData.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosViewBars.h"
#include "positions/PosViewHooks.h"
#include "positions/PosViewResults.h"

namespace {

// Serves a chart that shows the position set: it marks the key dates of the equity line, colours
// its values, draws price bars, fills tooltips and answers menu commands and mouse gestures. The
// price track is recognised by comparison with LivePriceTrack, and only its values are read as bar
// records. Menu choices are kept in the ini, from which the menu texts are made too. The equity
// colouring keeps a running high and low between DrawValue calls, so each track has to start with
// a call without a colour and then pass its values in order.
constexpr KlxColorRef kGreen = 0x00B000;
// Colour values hold red in the lowest byte and blue in the highest of the three.
constexpr KlxColorRef kRed = 0x0000FF;
constexpr KlxColorRef kBlue = 0xFF0000;

struct MarkerSpec {
    int date;
    int vertical;
    // Divisors of the plot's width and height, so markers grow with the window. In a plot of 500
    // by 300, 50 and 25 give 10 and 12, while 80 and 40 give 6 and 7: a larger divisor means a
    // smaller marker.
    int lengthDiv, widthDiv;
    KlxColorRef fill, pen;
};
constexpr MarkerSpec kMarkers[] = {
    {PosDate::kMaxEqu, 1, 50, 25, 0xC0FFC0, 0x008000},
    {PosDate::kMinEqu, -1, 50, 25, 0xC0C0FF, 0x0000FF},
    {PosDate::kMaxDD, -1, 80, 40, 0xC0C0FF, 0x0000FF},
    {PosDate::kMaxDU, 1, 80, 40, 0xC0FFC0, 0x008000},
};

// Relies on the date types lying without a gap between kYear and kDaily; a type inserted there
// counts as a date type.
bool IsDateGroupType(int type) { return type >= PosGroupType::kYear && type <= PosGroupType::kDaily; }

// The bar record attached to value i of the price track (its date-time is the record's first field).
const CBarMgrData* BarOf(const CKLXChartTrack* track, int i) {
    // The cast holds for the price track only, so callers compare the track with LivePriceTrack
    // first and then test the result for null.
    return reinterpret_cast<const CBarMgrData*>(track->GetTime(i));
}

}  // namespace

int CPosSet::BeginLayer(int layer) {
    if (layer != 0 || !chart) return 0;
    // Done before the view is checked, so that changing to a distribution or a date grouping also
    // clears the markers of the view before.
    chart->RemoveTriangles();
    if (!(flags & kFlagViewSwitch) || distributionAmount || distributionPercent || IsDateGroupType(shownGroupType))
        return 0;
    // With a group shown, the dates and the index come from the group's own statistics, because
    // that index is then used on the chart's first track.
    CPosStats& st = currentGroup ? currentGroup->stats : m_stats;
    const int gridLines = IniGetInt("Vostrel", "MaxGridLines", 20);
    for (const MarkerSpec& marker : kMarkers) {
        const int i = st.FindPositionAtTime(st.GetDate(0, marker.date), 0);
        if (i < 0) continue;
        // ValueToPoint below depends on the scale, so it is calculated before the marker's place
        // is.
        chart->CalcScale(gridLines);
        CKLXChartTrack* first = chart->GetTrack(0);
        if (!first) continue;
        const float y = first->GetValue(i);
        if (y == EMPTY_VALUE) continue;
        CKLXChartPoint point;
        // The x axis counts from 1: the value at index 0 stands at x = 1.
        chart->ValueToPoint(static_cast<float>(i + 1), y, &point);
        const KlxChartRect& plot = chart->GetPlotRect();
        const int w = plot.right - plot.left, h = plot.bottom - plot.top;
        auto* triangle = new CKLXChartTriangle;
        triangle->SetTriangle(point.x, point.y, 0, marker.vertical, w / marker.lengthDiv, h / marker.widthDiv);
        triangle->fillColour = marker.fill;
        triangle->penColour = marker.pen;
        chart->AddTriangle(triangle, 0);
    }
    return 0;
}

int CPosSet::EndLayer(int) { return 0; }

int CPosSet::OnResize(int) { return 0; }

// Builds one of two texts: the full bar details with the position, or a general one with label,
// caption and values. The price track falls back to the general one when its tooltips are off or
// no record is attached. Without a track, an owner or a target, the text stays untouched.
int CPosSet::GetTipText(CKLXChartTrack* track, int i, float x, float y, CTxt* text) {
    if (!track || !text || !track->owner) return 0;
    CKLXChart& c = *track->owner;
    const CBarMgrData* bar = track == LivePriceTrack() ? BarOf(track, i) : nullptr;
    if (bar && showTooltips == 1 && c.contextRecord) {
        const CPosRec& p = *static_cast<const CPosRec*>(c.contextRecord);
        const int decimals = p.SymbolLen() == 6 ? 6 : 4;
        CTxt symbol, date, time, posText;
        symbol.ReadFromRam(p.symbol, p.SymbolLen());
        bar->dt.GetTxt(date, 6);
        bar->dt.GetTxt(time, 5);
        p.GetTxt(posText, 2, decimals);
        const float open = bar->open, high = bar->high, low = bar->low, close = bar->close, volume = bar->volume;
        text->Format("Sym=%s\r\nDate=%s\r\nTime=%s\r\nPrice=%.*f\r\nOpen=%.*f\r\nHigh=%.*f\r\nLow =%.*f\r\nClose=%.*f\r\n"
                     "Vol =%.0f\r\nBar#=%d(%d)\r\n\r\n%s",
                     static_cast<const char*>(symbol), static_cast<const char*>(date), static_cast<const char*>(time),
                     decimals, static_cast<double>(y), decimals, static_cast<double>(open), decimals,
                     static_cast<double>(high), decimals, static_cast<double>(low), decimals,
                     static_cast<double>(close), static_cast<double>(volume), static_cast<int>(bar->barNo), i,
                     static_cast<const char*>(posText));
        return 0;
    }
    const char* format = c.GetYLabelFormat().IsFilled() ? static_cast<const char*>(c.GetYLabelFormat()) : "%.2f";
    char number[96];
    CTxt out;
    out.Format("[%.0f]", static_cast<double>(x));
    if (const char* label = c.GetLabel(i)) {
        out += "=";
        out += label;
    }
    out += "\r\n";
    out += c.yCaption;
    out += "=";
    // The track's stored value comes first; the y passed in follows in brackets, in the same
    // format.
    std::snprintf(number, sizeof number, format, static_cast<double>(track->GetValue(i)));
    out += number;
    out += " (";
    std::snprintf(number, sizeof number, format, static_cast<double>(y));
    out += number;
    out += ")";
    // An index without a position simply ends the text here.
    if (const CPosRec* p = GetPos(i)) {
        CTxt tip;
        p->GetTipTxt(tip);
        out += "\r\n";
        out += tip;
    }
    *text = out;
    return 0;
}

void CPosSet::GetPriceChartMenu(std::vector<std::pair<int, CTxt>>& items) const {
    items.clear();
    items.emplace_back(PosView::kMenuBars20, "20 Bars Buffer");
    items.emplace_back(PosView::kMenuBars50, "50 Bars Buffer");
    items.emplace_back(PosView::kMenuBars100, "100 Bars Buffer");
    items.emplace_back(PosView::kMenuBars200, "200 Bars Buffer");
    items.emplace_back(0, "");
    // The entry names what a click will bring, not what is shown: with ShowCand on it offers OHLC
    // bars. OnChartEvent toggles the same key with the same default, so text and effect agree.
    items.emplace_back(PosView::kMenuCandles,
                       IniGetBool("ShowPos", "ShowCand", 1) ? "Show Bar OHLC" : "Show Bar Candle");
    items.emplace_back(PosView::kMenuDates, IniGetBool("ShowPos", "ShowDate", 1) ? "Show Bar Distance on X Axis"
                                                                                 : "Show Date on X Axis");
    items.emplace_back(0, "");
    items.emplace_back(PosView::kMenuTooltips, IniGetBool("ShowPos", "ShowTT", 1) ? "Hide Bar Detail Tooltip"
                                                                                  : "Show Bar Detail Tooltip");
}

int CPosSet::OnChartEvent(CKLXChart* eventChart, int message, float x, float, KlxChartMousePoint*, int extra) {
    if (!singlePosChartShown) return 0;  // gestures start once a single-position chart was shown
    const int a = static_cast<int>(x);
    // Events may come from a chart other than the set's own; that one then supplies the window for
    // messages and menus.
    CKLXChart* c = eventChart ? eventChart : chart;
    void* window = c ? c->GetWindowHandle() : nullptr;
    switch (message) {
    case KLX_CHART_MSG_COMMAND: {
        static const int kBuffers[] = {20, 50, 100, 200};
        // Needs the four menu ids to be consecutive and in the order of kBuffers: kMenuBars100
        // gives index 2 and so 100 bars, set before the entry and after the exit alike.
        if (extra >= PosView::kMenuBars20 && extra <= PosView::kMenuBars200) {
            const int bars = kBuffers[extra - PosView::kMenuBars20];
            IniSetInt("ShowPos", "BarsBeforeEntry", bars);
            IniSetInt("ShowPos", "BarsAfterExit", bars);
        } else if (extra == PosView::kMenuTooltips) {
            showTooltips = !IniGetBool("ShowPos", "ShowTT", 1);
            IniSetBool("ShowPos", "ShowTT", showTooltips);
        } else if (extra == PosView::kMenuCandles) {
            showCandles = !IniGetBool("ShowPos", "ShowCand", 1);
            IniSetBool("ShowPos", "ShowCand", showCandles);
            if (CKLXChartTrack* track = LivePriceTrack()) {
                // Both flags are cleared first so that just one is set afterwards. DrawValue reads
                // KLX_TRACK_BARS to choose between candle and bar.
                track->flags &= ~(KLX_TRACK_BARS | KLX_TRACK_REF_SCALED);
                track->flags |= IniGetBool("ShowPos", "ShowCand", 1) ? KLX_TRACK_BARS : KLX_TRACK_REF_SCALED;
            }
        } else if (extra == PosView::kMenuDates) {
            showDates = !IniGetBool("ShowPos", "ShowDate", 1);
            IniSetBool("ShowPos", "ShowDate", showDates);
        }
        CTxt error;
        // A view that cannot be shown again leaves its message for the next command: the chart
        // paints on and nothing waits on a box inside the chart's command handler.
        RefreshView(&error);
        return 0;
    }
    case KLX_CHART_MSG_LBUTTONDOWN:
        dragStartIndex = a;
        return 0;
    case KLX_CHART_MSG_LBUTTONUP: {
        int start = dragStartIndex, end = a;
        // A drag to the left selects the same range as one to the right.
        if (end < start) std::swap(start, end);
        if (!equityChart) return 0;
        CTxt error;
        // A span of 3 or more is a selection: from 10 to 40 the filter is "*10,40". A shorter one
        // counts as a click and reopens the current file.
        if (end - start >= 3) {
            CTxt filter;
            filter.Format("*%d,%d", start, end);
            if (Filter(filter, error) < 0) {
                KlxMsgBox(window, error, "Trading Vostrel", KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST);
                return 0;
            }
        } else if (Open(currentFile, error, 0) < 0) {
            KlxMsgBox(window, error, "Trading Vostrel", KLX_MB_OK);
        }
        // Not reached after a failed filter, which returns above and leaves the window as it is.
        PosSendWindowCommand(window, PosView::kRebuildCommand);
        return 0;
    }
    case KLX_CHART_MSG_RBUTTONDOWN: {
        std::vector<std::pair<int, CTxt>> items;
        GetPriceChartMenu(items);
        popupMenuCreated = 1;
        PosShowPopupMenu(ViewBars(), window, items);
        return 0;
    }
    default:
        return 0;
    }
}

// Has three uses: without a colour it resets the colouring, for the price track it draws the bar
// itself and returns -1, and otherwise it chooses the value's colour. There 1 reports a new high
// or a distribution value, 2 a new low and 0 the rest.
int CPosSet::DrawValue(CKLXChartTrack* track, int index, KlxColorRef* colour, float, float y, int, int,
                       int* drawFlag, KlxDrawContext* dc) {
    if (!colour) {  // before a track: the equity colouring starts again
        colourFirstPending = 1;
        colourHighest = colourLowest = 0;
        return 1;
    }
    if (index == KLX_CHART_DRAW_FRAME) return 0;
    if (drawFlag && track && track == LivePriceTrack()) {
        const CBarMgrData* bar = BarOf(track, index);
        if (!bar || !track->owner) return -1;
        const CKLXChart& c = *track->owner;
        float entry = 0;
        int mode = 2;
        if (c.contextRecord) {
            entry = static_cast<const CPosRec*>(c.contextRecord)->entryPrice;
            mode = priceScaleMode;
            // The percent formula below divides by the entry price, so a zero entry must not reach
            // it.
            if (mode == 1 && entry == 0) mode = 2;  // as the chart was built: plain prices
        }
        // Bar prices are raw while the track is plotted in the chosen mode, so each one is
        // converted alike. With entry 50, price 52 and a pointValue of 1, mode 0 gives 2, mode 1
        // gives 4 percent and mode 2 leaves 52.
        auto scale = [&](float v) {
            if (mode == 0) return (v - entry) * pointValue;
            if (mode == 1) return (v - entry) * pointValue * 100 / entry;
            return v;
        };
        CKLXChartPoint own, o, h, l, cl;
        track->GetPoint(index, &own);
        const float x = track->GetX(index);
        c.ValueToPoint(x, scale(bar->open), &o);
        c.ValueToPoint(x, scale(bar->high), &h);
        c.ValueToPoint(x, scale(bar->low), &l);
        c.ValueToPoint(x, scale(bar->close), &cl);
        PosPriceBarShape shape;
        shape.x = own.x;
        shape.open = o.y;
        shape.high = h.y;
        shape.low = l.y;
        shape.close = cl.y;
        shape.candle = (track->flags & KLX_TRACK_BARS) != 0;
        // Compares the raw prices; a bar that closes where it opened counts as up.
        shape.up = bar->close >= bar->open;
        PosDrawPriceBar(dc, shape);
        return -1;
    }
    if (drawFlag) *drawFlag = 0;
    if (!(flags & kFlagViewSwitch) || (track && (track->flags & KLX_TRACK_NO_MARKERS))) return 0;
    // The first value only sets both extremes. For 5, 8, 6, 3 the 5 keeps its colour, 8 is a new
    // high and green, 6 lies between and is blue, and 3 is a new low and red.
    if (colourFirstPending) {
        colourFirstPending = 0;
        colourHighest = colourLowest = y;
        return 0;
    }
    if (y > colourHighest) {
        colourHighest = y;
        *colour = kGreen;
        if (drawFlag) *drawFlag = 1;
        return 1;
    }
    // Returns before the test for a new low, so these values go by their sign, with zero shown
    // red.
    if (distributionAmount || distributionPercent) {
        *colour = y > 0 ? kGreen : kRed;
        return 1;
    }
    // Both tests are strict: a value that only equals the high or low so far stays blue.
    if (y < colourLowest) {
        colourLowest = y;
        *colour = kRed;
        if (drawFlag) *drawFlag = 1;
        return 2;
    }
    *colour = kBlue;
    return 0;
}
