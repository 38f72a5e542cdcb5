// Painting the portfolio window: notice and sort line, totals, and per position its tile with
// the symbol, the size and profit line, the range bar, the scale, the current-price bar and the
// cursor line. Colours, pens and fonts come from CKLXGraph by name.
#include "ui/Portfolio.h"
#include "Core/Ini.h"
#include "ui/ChartTriangleDraw.h"
#include "ui/DoubleBufferDC.h"
#include "ui/GraphObjects.h"
#include <cmath>
#include <cstring>

namespace {
const char kBuiltInNotice[] = "KLX Portfolio";

// The result depends on the font selected in dc, so callers must select the font they will draw
// with before measuring. If the call fails the size stays zero.
SIZE TextSize(HDC dc, const char* text) {
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    return size;
}

void TextAt(HDC dc, int x, int y, const char* text) { TextOutA(dc, x, y, text, static_cast<int>(strlen(text))); }

// DT_NOPREFIX keeps an '&' in the text visible instead of underlining the next letter, and
// DT_NOCLIP lets text wider than the box run on.
void TextIn(HDC dc, const char* text, RECT box, UINT format) {
    DrawTextA(dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// Text centred on x with its top at y.
void TextCentred(HDC dc, int x, int y, const char* text) {
    const SIZE size = TextSize(dc, text);
    TextAt(dc, x - size.cx / 2, y, text);
}

// LineTo leaves out the end point: a line from y 4 to y 12 colours rows 4 to 11.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void Fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT r = {left, top, right, bottom};
    if (brush) FillRect(dc, &r, brush);
}

const char* SortKeyText(int key) {
    switch (key) {
        case KLX_PCMD_SORT_AMOUNT_UP:
            return "Profit Amount($) - Ascending";
        case KLX_PCMD_SORT_PERCENT_UP:
            return "Profit Percent(%) - Ascending";
        case KLX_PCMD_SORT_SYMBOL_UP:
            return "Symbol - Ascending";
        case KLX_PCMD_SORT_AMOUNT_DOWN:
            return "Profit Amount($) - Desceding";
        case KLX_PCMD_SORT_SYMBOL_DOWN:
            return "Symbol - Desceding";
        // Covers descending percent, which is also the sort key a new model starts with.
        default:
            return "Profit Percent(%) - Desceding";
    }
}
}  // namespace

bool CKLXPortfolio::OnPaint() {
    // paint must be declared before buffer: locals are destroyed in reverse order, so the buffer
    // is finished while the paint DC is still valid.
    CScopedPaint paint(m_hWnd);
    const RECT client = GetClientRect();
    CDoubleBufferDC buffer(paint, m_paintBuffer, SIZE{client.right - client.left, client.bottom - client.top});
    Paint(buffer, client);
    return true;
}

void CKLXPortfolio::OnDestroy() { m_paintBuffer.Free(); }

bool CKLXPortfolio::OnEraseBkgnd(HDC) { return true; }  // the paint covers the whole client area

void CKLXPortfolio::Paint(HDC dc, const RECT& client) {
    FillRect(dc, &client, m_background);
    // DrawPortfolio shrinks m_area for the text rows, so it must start from the full client area
    // on each paint or the tiles would get smaller every time.
    m_area = client;
    {
        CScopedDCState state(dc);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
    }
    DrawPortfolio(dc);
}

void CKLXPortfolio::DrawPortfolio(HDC dc) {
    // Paint has already drawn the framed background, so an empty frame is what shows in the
    // meantime.
    if (busy || closing) return;
    // The drawing methods called from here select fonts, pens and brushes without putting the old
    // ones back; this one scope restores them all at the end.
    CScopedDCState state(dc);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, m_backgroundColour);

    // The notice at the bottom right; the sort line beside it.
    SelectObject(dc, NamedFont("FontCR"));
    SetTextColor(dc, NamedColour("ColorCR"));
    const char* noticeText = notice.IsEmpty() ? kBuiltInNotice : static_cast<const char*>(notice);
    const SIZE noticeSize = TextSize(dc, noticeText);
    // Computed from the full area, before the two adjustments below; the sort line later reuses
    // this row.
    const RECT noticeRow = {m_area.right - noticeSize.cx - 10, m_area.bottom - noticeSize.cy - 4, m_area.right - 10,
                            m_area.bottom - 4};
    TextIn(dc, noticeText, noticeRow, DT_CENTER);
    // Reserves a strip at the top for the totals and scale labels and one at the bottom for the
    // notice. A text height of 16 in a client area 600 high leaves rows 39 to 571 for the tiles.
    m_area.top += noticeSize.cy + 23;
    m_area.bottom -= noticeSize.cy + 13;

    // Must return before DrawHeader, which divides by the number of positions.
    if (GetCount() == 0) {
        DrawEmpty(dc);
        return;
    }
    CTxt sortLine;
    sortLine.Format("Sort by %s", SortKeyText(GetSortKey()));
    TextIn(dc, sortLine, RECT{m_area.left + 10, noticeRow.top, noticeRow.left, noticeRow.bottom}, DT_LEFT);

    DrawHeader(dc);

    KlxPortfolioFrame frame;
    frame.area = {m_area.left, m_area.top, m_area.right, m_area.bottom};
    frame.gap = m_gap;
    frame.count = GetCount();
    frame.refMode = refMode;
    // DrawHeader leaves another font selected. The sample has to be measured in FontPrc because
    // the scale and price labels are drawn in it.
    SelectObject(dc, NamedFont("FontPrc"));
    const SIZE size99 = TextSize(dc, "+99.99");
    frame.w99 = size99.cx;
    frame.h99 = size99.cy;
    // A separate pass, since the first tile can only be laid out once the maxima of all positions
    // are known. The first position seeds both maxima.
    for (int i = 0; i < GetCount(); ++i) {
        const double pct = GetPosition(i)->GetMaxPercent(), amount = GetPosition(i)->GetMaxAmount();
        if (i == 0 || pct > frame.maxPct) frame.maxPct = pct;
        if (i == 0 || amount > frame.maxAmt) frame.maxAmt = amount;
    }
    const bool scaleOn = IniGetBool("Portfolio", "ShowScale", 1) != 0;
    KlxPortfolioScale scale;
    for (int i = 0; i < GetCount(); ++i) {
        if (i == 0) {
            // Every tile has the same bar width: the scale is that of the first.
            CKLXPortfolioPos probe;
            // The layout writes into the position it is given, so a throwaway one is used; half
            // depends only on the frame.
            scale = PortfolioScale(frame, LayoutPortfolioTile(frame, 0, probe, 0).half);
        }
        DrawTile(dc, frame, scale, i, scaleOn);
    }
}

void CKLXPortfolio::DrawEmpty(HDC dc) {
    SelectObject(dc, NamedFont("FontSym"));
    SetTextColor(dc, NamedColour("ColorPosMid"));
    const char* first = "No positions!";
    TextAt(dc, 5, m_area.top + 10, first);
    SetTextColor(dc, NamedColour("ColorPosPos"));
    // The second line is placed by the measured height of the first: with the area's top at 39 and
    // text 27 high, they start at 49 and 86.
    TextAt(dc, 5, m_area.top + 10 + TextSize(dc, first).cy + 10, "right click and select \"Add new Position\" or import");
}

// Requires at least one position. The total percent is weighted by cost and is not the mean of the
// single percents: profits of 50 and -20 on costs of 1000 and 500 give 30 * 100 / 1500, that is
// 2%.
void CKLXPortfolio::DrawHeader(HDC dc) {
    double totalProfit = 0, totalCost = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CKLXPortfolioPos* position = GetPosition(i);
        totalProfit += position->GetProfitAt(position->currentPrice);
        totalCost += position->GetCost();
    }
    const int count = GetCount();
    // Positions without size have no cost: their profit gives no percent.
    const double percent = totalProfit != 0 && totalCost != 0 ? totalProfit * 100 / totalCost : 0;
    CTxt suffix, header;
    // m_cursorInBar is set by DrawTile, which runs after the header, so it tells where the cursor
    // was in the preceding paint.
    if (current && cursorPrice > 0 && m_cursorInBar == 1)
        suffix.Format(" - %s %.*f", static_cast<const char*>(current->symbol), current->decimals, cursorPrice);
    header.Format("Total PL %.2f$ Avg=%.2f$ %.2f%% (%d Positions, Cost %.2f$ Avg=%.2f$)%s", totalProfit,
                  totalProfit / count, percent, count, totalCost, totalCost / count, static_cast<const char*>(suffix));
    SelectObject(dc, NamedFont("FontPos"));
    TextAt(dc, m_area.left + 10, 10, header);
}

// Draws gains to the right and losses to the left of the entry in one pass. Marks and labels
// appear once, above the first tile; the lines inside the bar are repeated for each tile, cut to
// its own stop and target.
void CKLXPortfolio::DrawScale(HDC dc, const KlxPortfolioFrame& frame, const KlxPortfolioScale& scale,
                              const KlxPortfolioTile& tile, bool firstTile) {
    const int c = tile.centre;
    SelectObject(dc, NamedFont("FontPrc"));
    // The loop includes both ends, so a scale with 0 ticks still draws the entry tick.
    for (int j = 0; j <= scale.ticks; ++j) {
        const int d = scale.TickOffset(j);
        const double value = j * scale.step;
        if (firstTile) {
            SelectObject(dc, NamedPen("PenPosRect"));
            Line(dc, c + d, frame.area.top + 4, c + d, frame.area.top + 12);
            Line(dc, c - d, frame.area.top + 4, c - d, frame.area.top + 12);
            CTxt label;
            GetScaleLabel(frame.refMode, j, value, scale.range, &label);
            // Places the label's lower edge where the tick mark begins: with the area's top at 39
            // and text 16 high, the label covers 27 to 43 and the mark starts at 43.
            const int labelTop = frame.area.top + 12 - TextSize(dc, label).cy - 8;
            SetTextColor(dc, NamedColour(j == 0 ? "ColorPosMid" : "ColorPosPos"));
            TextCentred(dc, c + d, labelTop, label);
            // At the entry both sides fall on the same pixel, so the mirrored label is left out
            // there. Elsewhere the gain label is reused with its sign swapped, "+5%" becoming
            // "-5%".
            if (j >= 1) {
                label.Replace('+', '-');
                SetTextColor(dc, NamedColour("ColorPosNeg"));
                TextCentred(dc, c - d, labelTop, label);
            }
        }
        if (j >= 1) {
            SelectObject(dc, NamedPen("PenPosRect"));
            // The limits carry signs and the units of the scale. For target 6, stop -3 and step 2,
            // lines appear at 2, 4 and 6 on the right but only at -2 on the left, as -4 lies
            // beyond the stop.
            if (value <= tile.targetLimit) Line(dc, c + d, tile.bar.top + 5, c + d, tile.bar.bottom - 5);
            if (-value >= tile.stopLimit) Line(dc, c - d, tile.bar.top + 5, c - d, tile.bar.bottom - 5);
        }
    }
}

// Later steps paint over earlier ones, so their order matters: tile, range, scale lines,
// current-price bar, texts and last the cursor line.
void CKLXPortfolio::DrawTile(HDC dc, const KlxPortfolioFrame& frame, const KlxPortfolioScale& scale, int i,
                             bool scaleOn) {
    CKLXPortfolioPos& pos = *GetPosition(i);
    const bool isCurrent = &pos == current;
    // Only the current position gets the cursor price, so no other tile shows a cursor line. The
    // call also refreshes the rectangles used to find the tile under the mouse, which therefore
    // match what is on screen.
    const KlxPortfolioTile t = LayoutPortfolioTile(frame, i, pos, isCurrent ? cursorPrice : 0);
    const int c = t.centre;

    SelectObject(dc, NamedBrush("ColorPosArea"));
    SelectObject(dc, NamedPen("PenPosFrame"));
    Rectangle(dc, t.tile.left, t.tile.top, t.tile.right, t.tile.bottom);

    SelectObject(dc, NamedPen("PenPosRect"));
    // Rectangle also fills with the selected brush, so the entry line has to be drawn after it.
    Rectangle(dc, t.rangeLeft, t.bar.top, t.rangeRight, t.bar.bottom);
    Line(dc, c, t.bar.top, c, t.bar.bottom);

    if (scaleOn) DrawScale(dc, frame, scale, t, i == 0);

    if (t.hasCurrent) {
        const char* brush = t.currentClass < 0 ? "ColorPosNeg" : (t.currentClass > 0 ? "ColorPosPos" : "ColorPosMid");
        Fill(dc, t.currentLeft, t.bar.top + 2, t.currentRight, t.bar.bottom - 2, NamedBrush(brush));
    }

    // Symbol, with a highlight or a triangle on the current position, and the name beside it.
    SelectObject(dc, NamedFont("FontSym"));
    const char* sym = pos.symbol;
    const SIZE symSize = TextSize(dc, sym);
    const bool triangle = IniGetBool("Portfolio", "ShowTriangle", 1) != 0;
    if (isCurrent && !triangle) {
        // The inner scope undoes the brush and pen choice. The box is filled, so it must come
        // before the symbol's text.
        CScopedDCState highlight(dc);
        SelectObject(dc, NamedBrush("ColorPosArea"));
        SelectObject(dc, NamedPen("PenPosFrame"));
        Rectangle(dc, 10 - 2, t.tile.top, 10 + symSize.cx + 4, t.tile.top + symSize.cy - 2);
    }
    SetTextColor(dc, NamedColour("ColorPosSym"));
    TextAt(dc, 10, t.tile.top, sym);
    SelectObject(dc, NamedFont("FontPos"));
    int nameWidth = 0;
    if (pos.name.IsFilled()) {
        CTxt name;
        name.Format("(%s)", static_cast<const char*>(pos.name));
        // Symbol and name use different fonts, so the name is centred on the symbol's height: 28
        // against 18 moves it down by 5 pixels.
        const SIZE nameSize = TextSize(dc, name);
        nameWidth = nameSize.cx;
        TextAt(dc, 10 + symSize.cx + 3, t.tile.top + (symSize.cy - nameSize.cy) / 2, name);
    }
    if (isCurrent && triangle) {
        CKLXChartTriangle marker;
        // Without a name the marker sits right at the symbol's end. A name 60 pixels wide starts 3
        // pixels after the symbol and puts the marker 62 pixels after it, at the name's end.
        const int x = 10 + symSize.cx + 4 + (nameWidth ? nameWidth - 2 : -4);
        marker.SetTriangle(x, t.tile.top + 2, -1, 0, symSize.cy - 5, symSize.cy - 2);
        DrawChartTriangle(dc, marker);
    }

    CTxt line;
    pos.GetText(&line, KLX_PTXT_TILE, 0);
    SetTextColor(dc, NamedColour("ColorPosMid"));
    TextAt(dc, 10, t.tile.top + symSize.cy - 4, line);

    // Stop, entry and target prices over the bar.
    SelectObject(dc, NamedFont("FontPrc"));
    CTxt stop, entry, target;
    stop.Format("%.*f(%.2f%%)", pos.decimals, pos.stopPrice, pos.GetStopPercent());
    entry.Format("%.*f", pos.decimals, pos.entryPrice);
    target.Format("%.*f(%.2f%%)", pos.decimals, pos.targetPrice, pos.GetTargetPercent());
    // The three labels share one font and one row, so the height of one serves for all.
    const int labelTop = t.bar.top - TextSize(dc, entry).cy + 1;
    // Stop and target labels are tied to the ends of the bar and not to the range, so they stay in
    // place when the range is short.
    TextAt(dc, t.bar.left, labelTop, stop);
    TextCentred(dc, c, labelTop, entry);
    TextAt(dc, t.bar.right - TextSize(dc, target).cx, labelTop, target);

    if (isCurrent && cursorPrice > 0 && t.hasCursor) {
        // The cast cannot overflow because LayoutPortfolioTile limits the offset to a million
        // pixels either way.
        const int x = c + static_cast<int>(std::trunc(t.cursorOffset));
        // The mouse can be inside the tile but beside the bar; then no line is drawn and the flag
        // makes the next header omit the price.
        if (x < t.bar.left || x > t.bar.right) {
            m_cursorInBar = 0;
        } else {
            m_cursorInBar = 1;
            SelectObject(dc, NamedBrush("ColorPosArea"));
            SelectObject(dc, NamedPen("PenPosFrame"));
            Line(dc, x, t.bar.top + 5, x, t.bar.bottom - 5);
        }
    }
}
