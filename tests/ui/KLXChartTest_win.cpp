// The chart window painted into memory bitmaps and checked by the colours of known pixels, its
// calls to the data interface while painting, and mouse, tooltip and popup-menu events through a
// real window.
#include "FakeChartData.h"
#include "HostWindow.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/Random.h"
#include "ui/DoubleBufferDC.h"
#include "ui/KLXChartWnd.h"
#include "ui/MemoryBitmap.h"
#include "ui/PaintBuffer.h"
#include "ui/WinApp.h"
#include "win/WinTestSupport.h"
#include <algorithm>
#include <commctrl.h>
#include <objbase.h>
#include <cstring>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

using namespace uitest;

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kAxis = RGB(0, 0, 255);
const COLORREF kText = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kMagenta = RGB(255, 0, 255);
const int kWidth = 400, kHeight = 300;

// The right and bottom edges of the area are exclusive, as usual for a RECT. Text is checked by
// such counts because the exact pixels of a letter depend on the fonts of the system.
int CountPixels(const CMemoryBitmap& bitmap, COLORREF colour, RECT area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (bitmap.Pixel(x, y) == colour) ++n;
    return n;
}

class ChartWindow : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        // The program's chart defaults (white background), then colours the checks can tell apart.
        IniWriteString("COLOR", "1", "Default|Black");
        // The graph object is shared by the whole process, so it is released before it is set up
        // again. Otherwise colours and pens from an earlier test could still be in it.
        CKLXGraph::Release(1);
        CKLXGraph* graph = CKLXGraph::Instance();
        graph->InitIniCharts(GRAPH_WHITE, 1);
        graph->InitObjects(1);
        // These calls have to come after the two initialisations, since they replace the default
        // entries of the same names.
        graph->AddColor("ChartBackground", kWhite);
        graph->AddColor("Grid", kText);
        graph->AddPen("Axis Marks", kAxis, 1, 0);
        graph->AddPen("Axis Line", kAxis, 1, 0);
    }
    void TearDown() override {
        // The chart goes before the shared graph object whose colours and pens it paints with, and
        // both go before the base class cleans up.
        chart.reset();
        CKLXGraph::Release(1);
        WindowTest::TearDown();
    }

    // Values 0..10 rising by 10 with labels "L0".."L10", scaled for a kWidth x kHeight client.
    CKLXChartWnd& MakeChart() {
        chart = std::make_unique<CKLXChartWnd>();
        chart->AddTrack("Equity", kRed, 0, 1);
        for (int i = 0; i <= 10; ++i) {
            char label[8];
            snprintf(label, sizeof(label), "L%d", i);
            chart->AddValue("Equity", static_cast<float>(i), static_cast<float>(i * 10), label);
        }
        Scale();
        return *chart;
    }
    // PixelOf and the value conversions work with the last scale calculated, so a test that adds
    // tracks or values after MakeChart has to call this again before it asks for pixels.
    void Scale() {
        chart->SetChartRect({-1, -1, kWidth, kHeight});  // as the paint sets it
        chart->CalcScale(0);
    }
    void Paint(CMemoryBitmap& bitmap, POINT mouse = {-100, -100}) {
        // The chart paints nothing in this colour, so a pixel that still has it after the paint
        // was not painted. The default mouse position lies outside the chart, which sends the
        // readout to the top right corner.
        bitmap.Fill(RGB(1, 2, 3));
        chart->Paint(bitmap.GetHdc(), RECT{0, 0, kWidth, kHeight}, mouse);
    }
    CKLXChartPoint PixelOf(float x, float y) const {
        CKLXChartPoint p;
        chart->ValueToPoint(x, y, &p);
        return p;
    }

    std::unique_ptr<CKLXChartWnd> chart;
};
}  // namespace

TEST_F(ChartWindow, AxesGridTracksMarkersTrianglesAndReadout) {
    MakeChart();
    chart->AddTrack("Marks", kMagenta, 0, 1);
    CKLXChartTrack* marks = chart->GetTrack(1);
    marks->pointMarkers = 1;
    marks->flags = KLX_TRACK_SQUARES;
    chart->AddValue("Marks", 2, 80, nullptr);
    chart->AddValue("Marks", 8, 20, nullptr);
    auto* triangle = new CKLXChartTriangle;
    triangle->fillColour = kGreen;
    // The corners are pixels and not chart values. They span columns 200 to 240 and rows 215 to
    // 245, well away from the tracks, so that the green pixel tested below can come from nothing
    // but the triangle.
    triangle->corners[0] = {200, 245};
    triangle->corners[1] = {240, 245};
    triangle->corners[2] = {220, 215};
    chart->AddTriangle(triangle, 2);
    // MakeChart calculated the scale before the second track and its values were there, so it has
    // to be done again.
    Scale();
    CMemoryBitmap bitmap(kWidth, kHeight);
    ASSERT_TRUE(bitmap.IsValid());
    Paint(bitmap);

    const KlxChartRect plot = chart->GetPlotRect();
    EXPECT_EQ((KlxChartRect{79, 49, 330, 260}), plot);
    EXPECT_EQ(kWhite, bitmap.Pixel(390, 150)) << "background";
    const CKLXChartPoint low = PixelOf(0, chart->GetYAxisMin()), high = PixelOf(10, chart->GetYAxisMax());
    const int middle = (low.y + high.y) / 2;
    EXPECT_EQ(kAxis, bitmap.Pixel(low.x, middle)) << "frame, left";
    EXPECT_EQ(kAxis, bitmap.Pixel(high.x, middle)) << "frame, right";
    EXPECT_EQ(kAxis, bitmap.Pixel(150, high.y)) << "frame, top";
    // A horizontal grid line at the Y tick below the maximum, between two vertical ones.
    const int row = PixelOf(0, chart->GetYAxisMax() - chart->GetYStep()).y;
    EXPECT_EQ(kAxis, bitmap.Pixel(165, row));
    EXPECT_EQ(kAxis, bitmap.Pixel(PixelOf(1, 0).x, middle)) << "vertical grid line";
    // Value 1.5 lies between the vertical lines of 1 and 2, and the three rows added keep the
    // pixel off a horizontal grid line that might run through the middle.
    EXPECT_EQ(kWhite, bitmap.Pixel(PixelOf(1.5f, 0).x, middle + 3));
    // Y tick marks cross the Y axis.
    EXPECT_EQ(kAxis, bitmap.Pixel(low.x - 3, row));
    // The track and its markers.
    for (int i : {1, 3, 6, 9}) {
        const CKLXChartPoint* p = chart->GetTrack(0)->GetPointPtr(i);
        EXPECT_EQ(kRed, bitmap.Pixel(p->x, p->y)) << "value " << i;
    }
    for (int i : {0, 1}) {
        const CKLXChartPoint* p = marks->GetPointPtr(i);
        // One pixel right and below and two pixels left and above the value's point must all
        // belong to the square, which a line one pixel wide through the point would not cover.
        EXPECT_EQ(kMagenta, bitmap.Pixel(p->x + 1, p->y + 1)) << "square marker " << i;
        EXPECT_EQ(kMagenta, bitmap.Pixel(p->x - 2, p->y - 2)) << "square marker " << i;
    }
    EXPECT_EQ(kGreen, bitmap.Pixel(220, 238)) << "triangle of layer 2";
    // Labels of both axes and the readout above the plot's right end, in the "Grid" colour.
    EXPECT_GT(CountPixels(bitmap, kText, RECT{0, plot.top, plot.left - 4, plot.bottom}), 20) << "Y labels";
    EXPECT_GT(CountPixels(bitmap, kText, RECT{plot.left - 10, plot.bottom + 5, plot.right + 10, plot.bottom + 25}), 20)
        << "X labels";
    EXPECT_GT(CountPixels(bitmap, kText, RECT{plot.right - 150, plot.top - 25, plot.right + 1, plot.top - 1}), 20)
        << "readout";
    EXPECT_EQ(0, CountPixels(bitmap, RGB(1, 2, 3), RECT{0, 0, kWidth, kHeight})) << "every pixel painted";
}

TEST_F(ChartWindow, ReadoutTextAtTheCursorOrTheTopRightCorner) {
    MakeChart();
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    const KlxChartRect plot = chart->GetPlotRect();
    // The expected text is calculated from the pixel and not from the value asked for, because
    // PixelOf rounds to whole pixels. At x 4.6 the position prints as 5 while the index is
    // trunc(4.6 - 0.5) = 4, so the text begins with "[5]=L4" and shows the value 40.0.
    auto expected = [&](CKLXChartPoint at) {
        float x = 0, y = 0;
        chart->PointToValue(&at, &x, &y);
        const int i = static_cast<int>(std::trunc(x - 0.5f));
        char text[200];
        snprintf(text, sizeof(text), "[%.0f]=L%d,   Y=%.1f (%.1f)", x, i, i * 10.0, y);
        return std::string(text);
    };
    CKLXChartPoint inside = PixelOf(4.6f, 20);
    EXPECT_EQ(expected(inside), std::string(chart->ReadoutText(inside)));
    EXPECT_EQ(expected({plot.right - 1, plot.top + 1}), std::string(chart->ReadoutText({plot.right - 1, plot.top + 1})));
    chart->yCaption = "Equity";
    chart->cursorText = "Fixed";
    // A cursor text that is not empty replaces the whole readout, whatever the mouse points at.
    EXPECT_STREQ("Fixed", chart->ReadoutText(inside));
    // Left of the first value the index is negative: no label, no value.
    chart->cursorText = "";
    chart->RemoveTracks();
    chart->AddTrack("Neg", kRed, 0, 1);
    chart->AddValue("Neg", -5, 1, nullptr);
    chart->AddValue("Neg", 5, 2, nullptr);
    Scale();
    // No paint follows the new values here, and it is the paint that otherwise maps them to their
    // points.
    chart->UpdatePoints();
    CKLXChartPoint left = PixelOf(-4, 1);
    CTxt text = chart->ReadoutText(left);
    // At x -4 the index is trunc(-4.5) = -4, which no value has, so the label and the value drop
    // out of the text. The caption set above takes the place of the "Y". The 16 characters
    // compared end before the number in brackets, which depends on rounding to pixels.
    EXPECT_EQ(0, strncmp(text, "[-4],   Equity (", 16)) << text;
}

TEST_F(ChartWindow, IndexAxisTicksAndGridOnlyWhereALabelIs) {
    chart = std::make_unique<CKLXChartWnd>();
    chart->AddTrack("Flat", kRed, 0, 1);
    for (int x = 1; x <= 20; ++x) {
        char label[8] = "";
        // Position 7 keeps an empty label, so the value is there and just its label is missing.
        // That separates a tick that follows the labels from one that follows the values.
        if (x != 7) snprintf(label, sizeof(label), "D%d", x);
        chart->AddValue("Flat", static_cast<float>(x), 50, label);
    }
    chart->indexXAxis = 1;
    chart->xLabelMode = 1;
    Scale();
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    const int axisRow = PixelOf(1, chart->GetYAxisMin()).y;
    // The label of position x is the one of the value at x (index x - 1): position 7 has none.
    for (int x = 2; x <= 19; ++x) {
        const int column = PixelOf(static_cast<float>(x), 0).x;
        const bool labelled = x != 7;
        // Two rows below the axis lies the tick mark and six rows above it the grid line. Both
        // must be there with a label and both be missing without one.
        EXPECT_EQ(labelled, bitmap.Pixel(column, axisRow + 2) == kAxis) << "tick at " << x;
        EXPECT_EQ(labelled, bitmap.Pixel(column, axisRow - 6) == kAxis) << "grid line at " << x;
    }
}

// A title wider than the chart is shortened at its end: it starts at the chart's left edge and
// nothing of it is drawn outside the chart (painted here into the middle of a wider bitmap; the
// etched edge lies one pixel left of the client area, as always).
TEST_F(ChartWindow, TitleWiderThanTheChartIsShortenedAtItsEnd) {
    MakeChart();
    chart->title =
        "Pos#00001 PL=120.00$ 1.20%, Sym=AAPL, Vol=100 Long, Entry=01/02/2024 09:30(150.00), "
        "Exit=01/10/2024 15:30(152.50), Dur=8.25, Bar#=7(Daily)";
    // The chart takes columns 400 to 799 of a bitmap 1200 wide, so there is room on both sides for
    // text that runs out of it to be seen.
    const RECT client = {kWidth, 0, 2 * kWidth, kHeight};
    chart->SetChartRect({client.left - 1, -1, client.right, kHeight});
    chart->CalcScale(0);
    CMemoryBitmap bitmap(3 * kWidth, kHeight);
    const COLORREF outside = RGB(1, 2, 3);
    bitmap.Fill(outside);
    chart->Paint(bitmap.GetHdc(), client, POINT{-100, -100});
    int drawnOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((x < client.left - 1 || x >= client.right) && bitmap.Pixel(x, y) != outside) ++drawnOutside;
    EXPECT_EQ(0, drawnOutside);
    // The search starts at the right edge and its inner limit shrinks with each hit, so the result
    // is the leftmost text pixel above the plot. If no title is drawn the value stays at the right
    // edge and the check fails.
    int firstInk = client.right;
    for (int y = 0; y < chart->GetPlotRect().top - 2; ++y)
        for (int x = client.left; x < firstInk; ++x)
            if (bitmap.Pixel(x, y) == kText) firstInk = x;
    EXPECT_LE(firstInk, client.left + 12) << "the title starts at the left";
}

TEST_F(ChartWindow, SingleValueChartShowsBackgroundAndEdgeOnly) {
    const COLORREF kCream = RGB(255, 250, 200);
    // Adding a colour under a name that exists is expected to replace it, as the cream background
    // below shows.
    CKLXGraph::Instance()->AddColor("ChartBackground", kCream);
    chart = std::make_unique<CKLXChartWnd>();
    chart->AddTrack("One", kRed, 0, 1);
    chart->AddValue("One", 1, 1, nullptr);
    FakeChartData data;
    chart->dataInterface = &data;
    Scale();
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    EXPECT_EQ(kCream, bitmap.Pixel(200, 150));
    EXPECT_EQ(0, CountPixels(bitmap, kAxis, RECT{0, 0, kWidth, kHeight}));
    EXPECT_EQ(0, CountPixels(bitmap, kRed, RECT{0, 0, kWidth, kHeight}));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), bitmap.Pixel(0, 150)) << "the etched edge on the left";
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), bitmap.Pixel(200, 0)) << "and on the top";
    // One value gives no range to scale, so the paint ends after the background and the edge, and
    // the data source is not asked for anything.
    EXPECT_TRUE(data.calls.empty()) << "no layer, frame or track calls";
}

TEST_F(ChartWindow, DataInterfaceCallsWhilePainting) {
    MakeChart();
    chart->AddTrack("Hidden", kMagenta, 0, 1);
    chart->AddValue("Hidden", 0, 200, nullptr);  // counts for the ranges although not drawn
    chart->AddValue("Hidden", 10, 150, nullptr);
    chart->AddTrack("Dot", kGreen, 0, 1);
    chart->AddValue("Dot", 5, 5, nullptr);
    chart->AddTrack("Gone", kGreen, 0, 1);
    chart->AddValue("Gone", 1, 60, nullptr);
    chart->AddValue("Gone", 9, 60, nullptr);
    // The scale is calculated before the data interface is attached, so the tracks refused later
    // still count for the axis range.
    Scale();
    FakeChartData data;
    // A track answer of -1 refuses the whole track: no value calls and no pixels. An answer of 1
    // lets the chart ask for the values one by one.
    data.trackAnswer = [](const std::string& track) { return track == "Hidden" ? -1 : 1; };
    // An answer of -1 for a value tells the chart that the source has drawn it, so no line is
    // added. For "Equity" the colour is written once, at index 5.
    data.valueAnswer = [](const std::string& track, int index, KlxColorRef* colour, int*) {
        if (track == "Gone") return -1;  // drawn by the data source
        if (track == "Equity" && index == 5) *colour = kGreen;
        return 0;
    };
    chart->dataInterface = &data;
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);

    EXPECT_EQ(200.0f, chart->GetRange('Y', 1));
    // The source gets the address of the chart's own field, so a colour written there reaches the
    // chart without a copy.
    EXPECT_EQ(&chart->backgroundColour, data.frameColour);
    EXPECT_TRUE(data.frameHadContext);
    // The strings give the order of a paint: frame, layers 0 and 1, the tracks in the order they
    // were added, and layer 2 last, so what belongs to layer 2 lies over the tracks.
    std::vector<std::string> expected = {"Frame", "Begin0", "End0", "Begin1", "End1", "Track Equity"};
    for (int i = 0; i <= 10; ++i) expected.push_back(std::string("Value Equity ") + std::to_string(i));
    expected.push_back("Track Hidden");
    expected.push_back("Track Dot");  // a single value: its square, no value call
    expected.push_back("Track Gone");
    expected.push_back("Value Gone 0");
    expected.push_back("Value Gone 1");
    expected.push_back("Begin2");
    expected.push_back("End2");
    EXPECT_EQ(expected, data.calls);

    const CKLXChartTrack* equity = chart->GetTrack(0);
    for (int i : {1, 3}) EXPECT_EQ(kRed, bitmap.Pixel(equity->GetPointPtr(i)->x, equity->GetPointPtr(i)->y)) << i;
    // The colour set at index 5 stays in force for the later values, although the source does not
    // write it again.
    for (int i : {5, 7, 9}) EXPECT_EQ(kGreen, bitmap.Pixel(equity->GetPointPtr(i)->x, equity->GetPointPtr(i)->y)) << i;
    EXPECT_EQ(0, CountPixels(bitmap, kMagenta, RECT{0, 0, kWidth, kHeight})) << "the refused track";
    const CKLXChartPoint* dot = chart->GetTrack(2)->GetPointPtr(0);
    EXPECT_EQ(kGreen, bitmap.Pixel(dot->x + 1, dot->y + 1)) << "a single value's square";
    const CKLXChartPoint* gone = chart->GetTrack(3)->GetPointPtr(0);
    const CKLXChartPoint* gone2 = chart->GetTrack(3)->GetPointPtr(1);
    // Both values are 60, so a line between them would be level and would pass through this
    // midpoint.
    EXPECT_NE(kGreen, bitmap.Pixel((gone->x + gone2->x) / 2, gone->y)) << "no line of values drawn by the source";
}

TEST_F(ChartWindow, BarsFromZero) {
    chart = std::make_unique<CKLXChartWnd>();
    chart->AddTrack("Bars", kRed, 0, 1);
    chart->GetTrack(0)->flags = KLX_TRACK_BARS | KLX_TRACK_NO_LINE;
    chart->AddValue("Bars", 0, -20, nullptr);
    chart->AddValue("Bars", 5, 40, nullptr);
    chart->AddValue("Bars", 10, 10, nullptr);
    Scale();
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    const CKLXChartPoint zero = PixelOf(5, 0), top = PixelOf(5, 40);
    // The bar runs from zero to 40, so the pixel halfway up at the value 20 has to be filled.
    EXPECT_EQ(kRed, bitmap.Pixel(zero.x, (zero.y + top.y) / 2));
    // The line from (5, 40) to (10, 10) would pass through (7.5, 25), which makes this the pixel
    // where it would show.
    EXPECT_NE(kRed, bitmap.Pixel((zero.x + PixelOf(10, 0).x) / 2, PixelOf(7.5f, 25).y)) << "no line";
}

TEST_F(ChartWindow, MouseTooltipsButtonsAndCommandsReachTheDataInterface) {
    HostWindow host(RECT{40, 40, 40 + kWidth, 40 + kHeight});
    MakeChart();
    CKLXChartTrack* equity = chart->GetTrack(0);
    equity->pointMarkers = 1;
    RECT area = {0, 0, kWidth, kHeight};
    ASSERT_EQ(1, chart->Create(&area, host.GetHwnd(), 1999, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(chart->GetHwnd(), chart->GetWindowHandle());
    EXPECT_NE(nullptr, chart->GetToolTipHwnd());
    wchar_t className[64] = {};
    GetClassNameW(chart->GetHwnd(), className, 64);
    EXPECT_STREQ(L"KLX_Chart_Window", className);
    FakeChartData data;
    chart->dataInterface = &data;
    UpdateWindow(chart->GetHwnd());  // the paint maps the values to their points
    PumpMessages();

    const CKLXChartPoint p4 = *equity->GetPointPtr(4);
    const HWND window = chart->GetHwnd();
    // The first paint has already recorded its frame, layer and track calls. They are cleared so
    // that what the mouse causes can be compared alone.
    data.calls.clear();
    // One pixel left of the point is still near enough for the tooltip of value 4.
    SendMessageW(window, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(p4.x - 1, p4.y));
    ASSERT_EQ(1u, data.events.size());
    const ChartEvent move = data.events[0];
    EXPECT_EQ(KLX_CHART_MSG_MOUSEMOVE, move.message);
    EXPECT_TRUE(move.hasPoint);
    EXPECT_EQ(p4.x - 1, move.point.x);
    EXPECT_EQ(MK_SHIFT, move.extra);
    EXPECT_EQ(static_cast<CKLXChart*>(chart.get()), data.lastChart);
    float x = 0, y = 0;
    CKLXChartPoint at{p4.x - 1, p4.y};
    chart->PointToValue(&at, &x, &y);
    EXPECT_FLOAT_EQ(x, move.x);
    EXPECT_FLOAT_EQ(y, move.y);
    EXPECT_EQ(std::vector<std::string>{"Tip Equity 4"}, data.calls);
    // The chart's own text uses another index than the call to the source. A pixel is about 0.04
    // of a unit, so x is near 3.96 and trunc(3.96 - 0.5) = 3 gives "[3]=L3", although the source
    // was asked about value 4.
    const int i = static_cast<int>(std::trunc(x - 0.5f));
    char own[100];
    snprintf(own, sizeof(own), "[%d]=L%d,  Y (%.1f)", i, i, y);
    EXPECT_STREQ(own, chart->GetTipText()) << "the chart's own tooltip when the source leaves it empty";

    // The text is far longer than the limit, so both the chart's copy and the one held by the
    // tooltip window must be cut to KLX_CHART_TIP_MAX characters.
    data.tipText = std::string(2000, 'a');
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(p4.x - 1, p4.y));
    EXPECT_EQ(KLX_CHART_TIP_MAX, chart->GetTipText().GetLength());
    wchar_t shown[1100] = {};
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // The tooltip control finds a tool by its window and its id together, and here the id is the
    // window handle itself. With another id the text would come back empty.
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = shown;
    SendMessageW(chart->GetToolTipHwnd(), TTM_GETTEXTW, 1100, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(static_cast<size_t>(KLX_CHART_TIP_MAX), wcslen(shown));

    // Right of the last point: no event, no tooltip, still a repaint.
    data.events.clear();
    data.calls.clear();
    data.tipText = "never";
    // The update region is emptied first, so that a region found after the move can come from
    // nothing but that move.
    ValidateRect(window, nullptr);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(equity->GetPointPtr(10)->x + 5, p4.y));
    EXPECT_TRUE(data.events.empty());
    EXPECT_TRUE(data.calls.empty());
    RECT update = {};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE)) << "the whole window is to be painted again";

    // Buttons: values at the mouse inside the plot, 0 outside.
    struct Button {
        UINT message;
        // The numbers are the Windows message values themselves (WM_LBUTTONDOWN is 0x0201, or
        // 513), so the data source receives them unchanged.
        int expected;
    } buttons[] = {{WM_LBUTTONDOWN, 513}, {WM_LBUTTONUP, 514}, {WM_RBUTTONDOWN, 516}, {WM_RBUTTONUP, 517}};
    for (const Button& b : buttons) {
        data.events.clear();
        SendMessageW(window, b.message, MK_CONTROL, MAKELPARAM(p4.x, p4.y));
        ASSERT_EQ(1u, data.events.size()) << b.expected;
        EXPECT_EQ(b.expected, data.events[0].message);
        // The mouse can be placed to a whole pixel, which is about 0.04 of a unit here, so the
        // tolerance is a little more than one pixel.
        EXPECT_NEAR(4.0f, data.events[0].x, 0.05f);
        EXPECT_EQ(MK_CONTROL, data.events[0].extra);
        EXPECT_EQ(p4.y, data.events[0].point.y);
    }
    data.events.clear();
    // This point lies outside the plot. The event must still arrive, but with both values 0.
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    ASSERT_EQ(1u, data.events.size());
    EXPECT_EQ(0.0f, data.events[0].x);
    EXPECT_EQ(0.0f, data.events[0].y);

    // Popup-menu commands 64001..64099 only.
    data.events.clear();
    // The ids lie on both sides of each limit of the range, so 64001 and 64099 get through while
    // 64000 and 64100 do not. The id arrives as the extra value, without a point.
    for (unsigned id : {64000u, 64001u, 64099u, 64100u}) SendMessageW(window, WM_COMMAND, id, 0);
    ASSERT_EQ(2u, data.events.size());
    EXPECT_EQ(KLX_CHART_MSG_COMMAND, data.events[0].message);
    EXPECT_EQ(64001, data.events[0].extra);
    EXPECT_FALSE(data.events[0].hasPoint);
    EXPECT_EQ(0.0f, data.events[0].x);
    EXPECT_EQ(64099, data.events[1].extra);
}

// Windows sends a mouse move whenever a window appears or changes under a resting mouse: the
// readout is already drawn there, and a chart of a million values is not drawn again for it.
TEST_F(ChartWindow, AMouseMoveRepaintsOnlyWhereTheReadoutWasNotDrawn) {
    HostWindow host(RECT{40, 40, 40 + kWidth, 40 + kHeight});
    MakeChart();
    RECT area = {0, 0, kWidth, kHeight};
    ASSERT_EQ(1, chart->Create(&area, host.GetHwnd(), 1999, WS_CHILD | WS_VISIBLE));
    const HWND window = chart->GetHwnd();
    PumpMessages();
    auto paint = [window](const RECT* part) {
        InvalidateRect(window, part, FALSE);
        UpdateWindow(window);
    };
    // The chart's paint takes the mouse from the screen, so the test has to read the same position
    // to know where the readout was drawn.
    auto mouse = [window] {
        POINT p = {};
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        return p;
    };
    auto repaintsAfterMoveTo = [window](POINT p) {
        // What is still waiting to be painted is dropped first, so the answer tells about this one
        // move.
        ValidateRect(window, nullptr);
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        return GetUpdateRect(window, nullptr, FALSE) != FALSE;
    };
    const RECT corner = {0, 0, 10, 10};
    // A move of a single pixel in either direction must repaint, and so must a move to the very
    // point of a paint that covered just a corner, because the readout outside that corner was not
    // drawn for it.
    const struct {
        const char* name;
        const RECT* painted;  // nullptr: the whole chart
        int dx, dy;           // the move from the mouse of that paint
        bool repaints;
    } cases[] = {
        {"the point of the whole paint", nullptr, 0, 0, false},
        {"a pixel right of it", nullptr, 1, 0, true},
        {"a pixel below it", nullptr, 0, -1, true},
        {"the point of a paint of a corner only", &corner, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A corner painted with the mouse elsewhere than at the last whole paint.
        if (c.painted) {
            // The whole chart is painted at the old mouse position first. The corner painted after
            // the move then knows the new position, while the rest of the window still shows the
            // readout of the old one.
            paint(nullptr);
            const POINT before = mouse();
            POINT screen = {};
            GetCursorPos(&screen);
            SetCursorPos(screen.x + 7, screen.y + 5);  // the paint takes the mouse from the screen
            PumpMessages();
            ValidateRect(window, nullptr);  // the moves the pump handed on are not this case
            // Where the cursor cannot be moved, both paints would see the same position and the
            // case would prove nothing.
            if (mouse().x == before.x) GTEST_SKIP() << "the mouse cannot be moved here";
        }
        paint(c.painted);
        const POINT at = mouse();
        EXPECT_EQ(c.repaints, repaintsAfterMoveTo(POINT{at.x + c.dx, at.y + c.dy}));
    }
}

TEST_F(ChartWindow, TooltipsWithoutDataInterface) {
    HostWindow host(RECT{40, 40, 40 + kWidth, 40 + kHeight});
    MakeChart();
    chart->GetTrack(0)->pointMarkers = 1;
    RECT area = {0, 0, kWidth, kHeight};
    ASSERT_EQ(1, chart->Create(&area, host.GetHwnd(), 1999, WS_CHILD | WS_VISIBLE));
    UpdateWindow(chart->GetHwnd());
    const CKLXChartPoint p = *chart->GetTrack(0)->GetPointPtr(2);
    // A pixel left of value 2 is x 1.96 or so, and trunc(1.96 - 0.5) = 1, which is why the text
    // names L1.
    SendMessageW(chart->GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x - 1, p.y));
    EXPECT_EQ(0, strncmp(chart->GetTipText(), "[1]=L1,  Y (", 12)) << chart->GetTipText();
    SendMessageW(chart->GetHwnd(), WM_COMMAND, 64001, 0);  // nobody to tell: nothing happens
}

TEST_F(ChartWindow, ScreenshotOfAChartWindow) {
    HostWindow host(RECT{40, 40, 40 + 640, 40 + 420}, "KLX chart");
    chart = std::make_unique<CKLXChartWnd>();
    chart->title = "Equity";
    chart->subtitle = "All positions";
    chart->footnote = "Quonel";
    chart->xCaption = "Trade";
    chart->yCaption = "Profit";
    chart->crossHair = 1;
    chart->AddTrack("Equity", RGB(0, 0, 200), 0, 2);
    chart->AddTrack("Trades", kRed, 0, 1);
    chart->GetTrack(1)->flags = KLX_TRACK_BARS | KLX_TRACK_NO_LINE | KLX_TRACK_SQUARES;
    chart->GetTrack(1)->pointMarkers = 1;
    float equity = 0;
    for (int i = 1; i <= 40; ++i) {
        const float trade = static_cast<float>(std::sin(i * 0.7) * 60 + 15);
        equity += trade;
        chart->AddValue("Equity", static_cast<float>(i), equity, nullptr);
        chart->AddValue("Trades", static_cast<float>(i), trade, nullptr);
    }
    auto* peak = new CKLXChartTriangle;
    peak->fillColour = kGreen;
    RECT area = {0, 0, 640, 420};
    ASSERT_EQ(1, chart->Create(&area, host.GetHwnd(), 1999, WS_CHILD | WS_VISIBLE));
    // The triangle is placed in pixels, so the scale must be known before the window's paint sets
    // it. The rectangle is the same one pixel larger at the left and top as in Scale.
    chart->SetChartRect({-1, -1, 640, 420});
    chart->CalcScale(0);
    CKLXChartPoint top;
    chart->ValueToPoint(40, equity, &top);
    peak->SetTriangle(top.x, top.y - 4, 0, 1, 12, 10);
    chart->AddTriangle(peak, 2);
    // The triangle was added after the window appeared, so the whole window is marked and painted
    // again before its pixels are read.
    InvalidateRect(chart->GetHwnd(), nullptr, FALSE);
    UpdateWindow(chart->GetHwnd());
    PumpMessages();
    // What the window shows is what the paint drew.
    CMemoryBitmap shown(640, 420);
    CScopedWindowDC screen(chart->GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, 640, 420, screen, 0, 0, SRCCOPY);
    // The triangle is set 4 pixels above the last value, so 8 pixels above that value the green
    // must show.
    EXPECT_EQ(kGreen, shown.Pixel(top.x, top.y - 8));
    EXPECT_TRUE(wintest::SaveScreenshot("KLXChart"));
}

TEST(DoubleBuffer, CopiesBackOnlyTheClipBoxFilledWithTheBackground) {
    // The kept buffer lives outside the loop, so the third case finds the one made for 100 x 80.
    // Its given size of 40 x 40 is smaller than the clip box, which reaches to column 60 and row
    // 50, and the whole box must still be copied.
    CPaintBuffer kept;
    // A buffer of one paint, a window's kept buffer, and that buffer again at its next paint (the
    // window's size given smaller than the clip box's far corner the second time).
    const struct {
        const char* name;
        bool kept;
        SIZE client;
    } cases[] = {{"one paint", false, {}}, {"kept", true, {100, 80}}, {"kept again", true, {40, 40}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryBitmap target(100, 80);
        ASSERT_TRUE(target.IsValid());
        target.Fill(RGB(9, 9, 9));
        HDC dc = target.GetHdc();
        {
            // The clip box and background colour are set inside this scope, so the pixels are
            // checked after the state object has gone.
            CScopedDCState state(dc);
            IntersectClipRect(dc, 10, 20, 60, 50);
            SetBkColor(dc, kGreen);
            {
                // The optional lets the case choose a constructor while the buffer still ends with
                // the inner block. Its end is what copies the picture to the target, so the checks
                // of the result come after that block.
                std::optional<CDoubleBufferDC> buffer;
                if (c.kept)
                    buffer.emplace(dc, kept, c.client);
                else
                    buffer.emplace(dc);
                EXPECT_TRUE(buffer->IsBuffered());
                EXPECT_EQ(10, buffer->Area().left);
                EXPECT_EQ(50, buffer->Area().bottom);
                EXPECT_EQ(RGB(9, 9, 9), target.Pixel(30, 30)) << "nothing reaches the target before the end";
                CScopedBrush red(CreateSolidBrush(kRed));
                // The stripe is given in the target's coordinates and is larger than the clip box.
                // What arrives are rows 40 to 49 and columns 10 to 59, and the rest of the box
                // keeps the background colour.
                RECT stripe = {0, 40, 100, 80};
                FillRect(*buffer, &stripe, red);
            }
        }
        EXPECT_EQ(kGreen, target.Pixel(30, 30)) << "filled with the background colour";
        EXPECT_EQ(kRed, target.Pixel(30, 45));
        EXPECT_EQ(kRed, target.Pixel(10, 49));
        EXPECT_EQ(RGB(9, 9, 9), target.Pixel(5, 45)) << "outside the clip box";
        EXPECT_EQ(RGB(9, 9, 9), target.Pixel(30, 55));
        // The right edge of the clip box is exclusive, so column 60 is the first one outside.
        EXPECT_EQ(RGB(9, 9, 9), target.Pixel(60, 45));
    }
}

// The chart window keeps one off-screen buffer of its client size from paint to paint, makes it
// again when the window is resized and frees it with the window; what the window shows is what a
// paint into a bitmap of its size draws.
TEST_F(ChartWindow, KeepsOnePaintBufferUntilItsSizeChanges) {
    HostWindow host(RECT{40, 40, 40 + 640, 40 + 420}, "KLX chart");
    MakeChart();
    RECT area = {0, 0, kWidth, kHeight};
    ASSERT_EQ(1, chart->Create(&area, host.GetHwnd(), 1999, WS_CHILD | WS_VISIBLE));
    HWND window = chart->GetHwnd();
    auto repaint = [window] {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    };
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"as made", kWidth, kHeight}, {"grown", 520, 360}, {"narrower", 300, 360}, {"shrunk", 200, 150}};
    // The sizes all fit inside the host window, so no part of the chart is clipped when its pixels
    // are read. One step changes the width alone, so comparing just the height would not be enough
    // to notice it.
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        MoveWindow(window, 0, 0, s.width, s.height, TRUE);
        repaint();
        const HBITMAP kept = chart->GetPaintBuffer().GetBitmap();
        ASSERT_NE(kept, nullptr);
        BITMAP info = {};
        ASSERT_NE(0, GetObjectW(kept, sizeof(info), &info));
        EXPECT_EQ(s.width, info.bmWidth);
        EXPECT_EQ(s.height, info.bmHeight);
        repaint();
        // The second paint has the same size, so it has to find the same bitmap handle and not a
        // new one.
        EXPECT_EQ(kept, chart->GetPaintBuffer().GetBitmap()) << "the same buffer for the next paint";

        CMemoryBitmap shown(s.width, s.height), drawn(s.width, s.height);
        {
            CScopedWindowDC screen(window);
            BitBlt(shown.GetHdc(), 0, 0, s.width, s.height, screen, 0, 0, SRCCOPY);
        }
        // The readout depends on the mouse, so the comparison paint gets the position that the
        // window's own paint read from the screen.
        POINT mouse = {};
        GetCursorPos(&mouse);
        ScreenToClient(window, &mouse);
        chart->Paint(drawn.GetHdc(), RECT{0, 0, s.width, s.height}, mouse);
        bool same = true;
        // Both loops end at the first difference, which reports one pixel and not thousands.
        for (int y = 0; y < s.height && same; ++y)
            for (int x = 0; x < s.width && same; ++x)
                if (shown.Pixel(x, y) != drawn.Pixel(x, y)) {
                    same = false;
                    ADD_FAILURE() << "pixel " << x << "," << y << " differs";
                }
    }
    chart->DestroyWindow();
    // The chart object is still alive here, so the buffer must have been freed with the window and
    // not by the chart's destructor.
    EXPECT_EQ(nullptr, chart->GetPaintBuffer().GetBitmap()) << "freed with the window";
}

TEST(ApplicationObject, InitialisesOleForItsThread) {
    CWinApp app;
    EXPECT_TRUE(app.IsOleInitialized());
    // A second initialisation of the same kind only counts up.
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CoUninitialize();
}

// A long track is drawn in runs of reduced polylines: the pixels must be those of a line to every
// value, with the colours and markers the data interface gives value by value.
TEST_F(ChartWindow, ManyValuesDrawTheSamePixelsAsALineToEachValue) {
    // The plot is about 250 pixels wide, so some 80 values share each column and the reduction has
    // much to leave out.
    const int values = 20000;
    chart = std::make_unique<CKLXChartWnd>();
    chart->AddTrack("Equity", kRed, 0, 2);
    chart->AddTrack("Plain", kMagenta, 0, 1);
    chart->AddTrack("Wide", kAxis, 0, 3);
    chart->AddTrack("Dotted", kText, PS_DOT, 1);  // its dots start again at each value's line
    chart->GetTrack(0)->pointMarkers = 1;
    chart->GetTrack(2)->flags = KLX_TRACK_NO_MARKERS;
    // A fixed seed gives the same values on each run, so a difference can be found again.
    KlxSeedRandom(51);
    float equity = 0;
    for (int i = 0; i < values; ++i) {
        // Rising, with new highs and lows, flat stretches and runs of new highs within one pixel.
        const int kind = KlxRandomBelow(6);
        equity += kind == 0   ? 0.0f
                  : kind == 1 ? 0.001f
                              : static_cast<float>(KlxRandomBelow(2001) - 950) / 100;
        chart->AddValue("Equity", static_cast<float>(i), equity, nullptr);
        chart->AddValue("Plain", static_cast<float>(i), equity * 0.5f - 100, nullptr);
        chart->AddValue("Wide", static_cast<float>(i), -equity * 0.3f + 100, nullptr);
        chart->AddValue("Dotted", static_cast<float>(i), equity * 0.2f + 50, nullptr);
    }
    Scale();
    // The equity colouring: green with a marker at a new high, red with one at a new low, else blue.
    FakeChartData data;
    float highest = 0, lowest = 0;
    data.trackAnswer = [&](const std::string& track) {
        // Each track's drawing starts with this call, so the highest and lowest values are reset
        // here, before the first value of the track is asked for.
        highest = lowest = chart->GetTrack(0)->GetY(0);
        return track == "Plain" ? 0 : 1;
    };
    // The data source and the comparison drawing share this rule. It carries the highest and
    // lowest value from call to call, so it must run once for each value in rising order. A value
    // equal to the highest so far counts as no new high and stays blue.
    auto colourOf = [&](int index, KlxColorRef* colour, int* drawFlag) {
        const float y = chart->GetTrack(0)->GetY(index);
        *drawFlag = 0;
        if (y > highest)
            highest = y, *colour = kGreen, *drawFlag = 1;
        else if (y < lowest)
            lowest = y, *colour = kRed, *drawFlag = 1;
        else
            *colour = RGB(0, 0, 200);
    };
    data.valueAnswer = [&](const std::string& track, int index, KlxColorRef* colour, int* drawFlag) {
        if (track == "Equity") colourOf(index, colour, drawFlag);
        return 0;
    };
    chart->dataInterface = &data;
    CMemoryBitmap drawn(kWidth, kHeight);
    Paint(drawn);

    // The same chart without its tracks, then each track drawn a line to each value.
    data.trackAnswer = [](const std::string&) { return -1; };
    CMemoryBitmap expected(kWidth, kHeight);
    // With the tracks refused, this paint gives the background, grid and text. The lines are then
    // drawn over it at the points mapped by the paint before.
    Paint(expected);
    HDC dc = expected.GetHdc();
    for (int t = 0; t < 4; ++t) {
        const CKLXChartTrack& track = *chart->GetTrack(t);
        KlxColorRef colour = track.colour;
        // The first drawing left its final high and low behind. Without this reset the colours and
        // markers of the comparison would start from the wrong state.
        highest = lowest = chart->GetTrack(0)->GetY(0);
        const int half = track.width + 2;
        for (int i = 0; i < values; ++i) {
            const CKLXChartPoint& p = *track.GetPointPtr(i);
            int marker = 0;
            if (t == 0) colourOf(i, &colour, &marker);
            // A new pen for each value also starts the dot pattern again at each line, which is
            // what the dotted track is compared with.
            CScopedPen pen(CreatePen(track.penStyle, track.width, colour));
            CScopedBrush brush(CreateSolidBrush(colour));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            if (i == 0) MoveToEx(dc, p.x, p.y, nullptr);
            LineTo(dc, p.x, p.y);
            // Ellipse neither uses nor moves the current position, so the next LineTo still starts
            // from this value's point.
            if (marker) Ellipse(dc, p.x - half, p.y - half, p.x + half, p.y + half);
            // The old objects go back before the pen and brush are destroyed at the end of the
            // loop body, as GDI objects must not be deleted while selected.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        }
    }
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (drawn.Pixel(x, y) != expected.Pixel(x, y)) ++differ;
    EXPECT_EQ(0, differ);
    // Two pictures without any new highs would be equal as well, so this makes sure that the green
    // lines and markers were really drawn.
    EXPECT_GT(CountPixels(drawn, kGreen, RECT{0, 0, kWidth, kHeight}), 100);
}
