// A position set's single-position chart in a real chart window: the view builder fills the
// chart, the set draws the candles through its chart callbacks, and the pixels of a memory bitmap
// show them. The window is also saved as a screenshot.
#include "HostWindow.h"
#include "Core/Clock.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "bars/BarMgr.h"
#include "bars/BarType.h"
#include "bars/BarMgrData.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosViewHooks.h"
#include "ui/KLXChartWnd.h"
#include "ui/MemoryBitmap.h"
#include "win/WinTestSupport.h"
#include <memory>

using namespace uitest;

namespace {
const COLORREF kUpFill = RGB(0, 200, 0);
const COLORREF kDownFill = RGB(230, 0, 0);
const COLORREF kHighLow = RGB(0, 0, 0);
const int kWidth = 800, kHeight = 500;

int QuietBox(void*, const char*, const char*, unsigned) { return KLX_IDNO; }

class PosChartView : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        m_box = KlxSetMsgBox(QuietBox);  // nothing in this test may wait for a click
        IniWriteString("COLOR", "1", "Default|Black");
        CKLXGraph::Release(1);
        CKLXGraph* graph = CKLXGraph::Instance();
        graph->InitIniCharts(GRAPH_WHITE, 1);
        graph->InitObjects(1);
        graph->AddColor("PriceUp", kUpFill);
        graph->AddColor("PriceDown", kDownFill);
        graph->AddPen("PriceUp", RGB(0, 90, 0), 1, 0);
        graph->AddPen("PriceDown", RGB(90, 0, 0), 1, 0);
        graph->AddPen("PriceHighLow", kHighLow, 1, 0);
        SetPosChartDataFolder((folder.Path() + "\\ZV\\Data").c_str());
        KlxClockTime now;
        now.year = 2024, now.month = 3, now.day = 1, now.hour = 18, now.weekday = 5;
        KlxSetFixedClock(now);
        SeedBars("AAPL");
    }
    void TearDown() override {
        chart.reset();
        SetPosChartDataFolder(nullptr);
        KlxUseSystemClock();
        CKLXGraph::Release(1);
        KlxSetMsgBox(m_box);
        WindowTest::TearDown();
    }
    // Weekday bars at 16:00 up to the fixed clock's trading day; up and down days alternate.
    void SeedBars(const char* symbol) {
        CBarMgr bars;
        bars.SetSymbol(symbol);
        bars.SetDataFolderPath((folder.Path() + "\\ZV\\Data").c_str());
        bars.SetBarTypeValue(kBarDaily);
        bars.SetInterval(1);
        CKLXDateTime day;
        day.SetDT(20231002, 160000);
        float price = 140;
        for (int n = 1; day.GetDate(0) <= 20240301; day.ShiftDate(1, 0)) {
            if (day.GetWeekDay(0) == 0 || day.GetWeekDay(0) == 6) continue;
            price += (n % 7 < 4) ? 0.6f : -0.5f;
            const float move = (n % 2) ? 1.2f : -1.2f;
            bars.AddBar(&day, price, price + 2, price - 2, price + move, 1000, n, 0, 0);
            ++n;
        }
        CTxt msg;
        ASSERT_GT(bars.SaveBars(msg, 0), 0) << static_cast<const char*>(msg);
    }

    KlxMsgBoxFn m_box = nullptr;
    wintest::TempDir folder;
    std::unique_ptr<CKLXChartWnd> chart;
};
}  // namespace

TEST_F(PosChartView, CandlesOfTheSinglePositionChart) {
    HostWindow host(RECT{30, 30, 30 + kWidth, 30 + kHeight}, "Position chart");
    CPosSet set;
    CPosRec* p = new CPosRec;
    p->SetSymbol("AAPL");
    p->entry.SetDT(20240102, 93000);
    p->exit.SetDT(20240110, 153000);
    p->volume = 100;
    p->entryPrice = 150;
    p->exitPrice = 152.5f;
    p->profit = 250;
    set.AddPos(p);
    set.SortPos();
    set.GetStats().Derive();
    CTxt error;
    ASSERT_EQ(set.BuildGroups(error, 0), 0);
    IniSetInt("ShowPos", "BarsBeforeEntry", 20);
    IniSetInt("ShowPos", "BarsAfterExit", 20);

    chart = std::make_unique<CKLXChartWnd>();
    chart->dataInterface = &set;
    RECT area = {0, 0, kWidth, kHeight};
    ASSERT_EQ(1, chart->Create(&area, host.GetHwnd(), 1999, WS_CHILD | WS_VISIBLE));
    set.chart = chart.get();
    chart->SetChartRect({-1, -1, kWidth, kHeight});  // the plot as the first paint sets it
    IniSetBool("ShowPos", "ShowCand", 1);
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0) << static_cast<const char*>(error);
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0);  // plain prices
    CKLXChartTrack* bars = set.LivePriceTrack();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->GetCount(), 20 + 7 + 20);  // entry bar to exit bar is 7 bars

    CMemoryBitmap bitmap(kWidth, kHeight);
    ASSERT_TRUE(bitmap.IsValid());
    bitmap.Fill(RGB(1, 2, 3));
    chart->Paint(bitmap.GetHdc(), RECT{0, 0, kWidth, kHeight}, POINT{-100, -100});

    // Each bar: its body filled in the colour of its direction beside the high-low line, and the
    // line itself above the body.
    int up = 0, down = 0, wicks = 0;
    for (int i = 0; i < bars->GetCount(); ++i) {
        const CBarMgrData* bar = reinterpret_cast<const CBarMgrData*>(bars->GetTime(i));
        ASSERT_NE(bar, nullptr);
        CKLXChartPoint own, open, close, high;
        bars->GetPoint(i, &own);
        chart->ValueToPoint(bars->GetX(i), bar->open, &open);
        chart->ValueToPoint(bars->GetX(i), bar->close, &close);
        chart->ValueToPoint(bars->GetX(i), bar->high, &high);
        const int middle = (open.y + close.y) / 2;
        const COLORREF body = bitmap.Pixel(own.x - 2, middle);
        if (bar->close >= bar->open && body == kUpFill) ++up;
        if (bar->close < bar->open && body == kDownFill) ++down;
        if (bitmap.Pixel(own.x, high.y + 1) == kHighLow) ++wicks;
    }
    EXPECT_GE(up, 15);
    EXPECT_GE(down, 15);
    EXPECT_GE(wicks, 30);

    InvalidateRect(chart->GetHwnd(), nullptr, FALSE);
    UpdateWindow(chart->GetHwnd());
    PumpMessages();
    EXPECT_TRUE(wintest::SaveScreenshot("PosShowPosChart"));
    set.chart = nullptr;
}
