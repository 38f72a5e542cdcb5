// The percent progress control driven by the progress-bar messages, checked by its state and by
// the pixels it paints.
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "ui/MemoryBitmap.h"
#include "ui/PercentProgressCtrl.h"
#include <memory>

using namespace uitest;

namespace {
// Drives a percent progress control with progress-bar messages and compares its answers, text,
// last bar edge and pixels with worked-out values. The fixture makes a host window, Make puts a
// control on it, and Paint draws that control into a memory bitmap whose pixels the tests read
// back or count. The control must exist before messages can reach it. One test counts real paint
// messages through a subclass, and the last one reads the pixels from the windows themselves.
const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255);
const int kWidth = 400, kHeight = 20;

// Counts its paints.
class CountingProgress : public CPercentProgressCtrl {
public:
    int paints = 0;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_PAINT) ++paints;
        return CPercentProgressCtrl::OnMessage(message, wParam, lParam, result);
    }
};

// Scans the full height over the columns from left up to, but not including, right. Neighbouring
// spans such as 0..380 and 380..400 therefore count no pixel twice.
int CountColor(const CMemoryBitmap& bitmap, COLORREF color, int left, int right) {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = left; x < right; ++x) n += bitmap.Pixel(x, y) == color;
    return n;
}

class PercentProgressControl : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it is checked here
        // before a window is made.
        if (IsSkipped()) return;
        host = std::make_unique<HostWindow>();
    }
    void Make(CPercentProgressCtrl& progress, DWORD style = 0, RECT rect = {10, 10, 10 + kWidth, 10 + kHeight}) {
        ASSERT_TRUE(progress.Create(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | style, rect, host->GetHwnd(), 1200));
    }
    void Paint(CPercentProgressCtrl& progress, CMemoryBitmap& bitmap) {
        // No test gives the control this colour, so a pixel that still has it was not painted.
        bitmap.Fill(RGB(1, 2, 3));
        progress.Paint(bitmap.GetHdc(), RECT{0, 0, bitmap.Width(), bitmap.Height()});
    }
    // Parent of the controls. They are locals of the test bodies and so are destroyed before it.
    std::unique_ptr<HostWindow> host;
};
}  // namespace

TEST_F(PercentProgressControl, AnswersTheProgressBarMessages) {
    CPercentProgressCtrl progress;
    EXPECT_EQ(-1, progress.SetPos(5)) << "no window yet";
    Make(progress);
    EXPECT_EQ(0, progress.SendMsg(PBM_SETRANGE32, 0, 200));
    EXPECT_EQ(0, progress.SendMsg(PBM_SETPOS, 50));
    // 50 of 200 is a quarter, and a quarter of 400 pixels is 100.
    EXPECT_EQ(100, progress.GetLastBarEdge());
    EXPECT_EQ("25%", progress.GetShownText());
    EXPECT_EQ(50, progress.SendMsg(PBM_GETPOS));
    PBRANGE range = {};
    EXPECT_EQ(0, progress.SendMsg(PBM_GETRANGE, 1, reinterpret_cast<LPARAM>(&range)));
    EXPECT_EQ(200, progress.SendMsg(PBM_GETRANGE, 0, 0));
    EXPECT_EQ(0, range.iLow);
    EXPECT_EQ(200, range.iHigh);
    EXPECT_EQ(0, progress.SendMsg(PBM_SETRANGE, 0, MAKELPARAM(10, 60)));
    EXPECT_EQ(10, progress.SendMsg(PBM_GETRANGE, 1, 0));
    EXPECT_EQ(60, progress.SendMsg(PBM_GETRANGE, 0, 0));
    EXPECT_EQ(10, progress.SendMsg(PBM_SETSTEP, 5));
    // PBM_STEPIT and PBM_DELTAPOS return the position before the change: 50 becomes 55, then 55 -
    // 20 = 35.
    EXPECT_EQ(50, progress.SendMsg(PBM_STEPIT));
    EXPECT_EQ(55, progress.SendMsg(PBM_DELTAPOS, static_cast<WPARAM>(-20)));
    EXPECT_EQ(35, progress.SendMsg(PBM_GETPOS));
    // (35 - 10) / (60 - 10) is one half: the lower limit counts as 0%.
    EXPECT_EQ("50%", progress.GetShownText());
    // The colour setters return the colour they replace, so the second call gives back the red of
    // the first.
    EXPECT_EQ(CPercentProgressCtrl::kDefaultColor, progress.SendMsg(PBM_SETBARCOLOR, 0, kRed));
    EXPECT_EQ(kRed, progress.SendMsg(PBM_SETBARCOLOR, 0, kBlue));
    EXPECT_EQ(CPercentProgressCtrl::kDefaultColor, progress.SendMsg(CCM_SETBKCOLOR, 0, kWhite));
    EXPECT_EQ(CPercentProgressCtrl::kDefaultColor,
              progress.SendMsg(CPercentProgressCtrl::kSetTextColor, 0, kBlue));
    EXPECT_EQ(0, progress.SendMsg(CPercentProgressCtrl::kShowText, 0));
    progress.SetDecimals(1);
    progress.SendMsg(PBM_SETRANGE32, 0, 3);
    progress.SendMsg(PBM_SETPOS, 1);
    EXPECT_EQ("33.3%", progress.GetShownText());
}

TEST_F(PercentProgressControl, PaintsTheBarAndTheTextInOppositeColours) {
    CPercentProgressCtrl progress;
    Make(progress);
    progress.SetBarColor(kRed);
    progress.SetBkColor(kWhite);
    progress.SendMsg(PBM_SETRANGE32, 0, 200);
    progress.SendMsg(PBM_SETPOS, 50);
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(progress, bitmap);
    // The edge is at 100, so column 99 is the last of the bar.
    EXPECT_EQ(kRed, bitmap.Pixel(99, 0));
    EXPECT_EQ(kWhite, bitmap.Pixel(100, 0));
    EXPECT_EQ(kWhite, bitmap.Pixel(kWidth - 1, kHeight - 1));
    // The text is centred around column 200. A minimum is checked instead of an exact count, since
    // the glyphs depend on the font.
    EXPECT_GT(CountColor(bitmap, kRed, 150, 250), 5) << "the text over the rest in the bar colour";
    EXPECT_EQ(0, CountColor(bitmap, kRed, 110, 150)) << "nothing but the text";

    progress.SendMsg(PBM_SETPOS, 190);  // the bar reaches past the text
    Paint(progress, bitmap);
    EXPECT_GT(CountColor(bitmap, kWhite, 150, 250), 5) << "the text over the bar in the background colour";
    EXPECT_EQ(0, CountColor(bitmap, kWhite, 110, 150));

    progress.SetTextColor(kBlue);
    Paint(progress, bitmap);
    EXPECT_GT(CountColor(bitmap, kBlue, 150, 250), 5);
    progress.ShowText(0);
    Paint(progress, bitmap);
    EXPECT_EQ(0, CountColor(bitmap, kBlue, 0, kWidth));
    // 380 red and 20 white columns add up to all 8000 pixels, so no trace of the text is left.
    EXPECT_EQ(kWidth * kHeight, CountColor(bitmap, kRed, 0, 380) + CountColor(bitmap, kWhite, 380, kWidth));
}

TEST_F(PercentProgressControl, VerticalBarFromTheBottomWithoutText) {
    CPercentProgressCtrl progress;
    Make(progress, PBS_VERTICAL, RECT{10, 10, 30, 110});
    progress.SetBarColor(kRed);
    progress.SetBkColor(kWhite);
    // No range is set, so the default 0..100 applies and 25 fills 25 of the 100 rows, 75 to 99.
    progress.SendMsg(PBM_SETPOS, 25);
    CMemoryBitmap bitmap(20, 100);
    Paint(progress, bitmap);
    EXPECT_EQ(25 * 20, CountColor(bitmap, kRed, 0, 20));
    EXPECT_EQ(75 * 20, CountColor(bitmap, kWhite, 0, 20));
    EXPECT_EQ(kRed, bitmap.Pixel(10, 99));
    EXPECT_EQ(kWhite, bitmap.Pixel(10, 74));
}

TEST_F(PercentProgressControl, EmptyRangePaintsNothing) {
    CPercentProgressCtrl progress;
    Make(progress);
    progress.SendMsg(PBM_SETRANGE32, 7, 7);
    EXPECT_EQ(0, progress.SendMsg(PBM_SETPOS, 7));
    EXPECT_EQ(0, progress.GetLastBarEdge());
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(progress, bitmap);
    EXPECT_EQ(kWidth * kHeight, CountColor(bitmap, RGB(1, 2, 3), 0, kWidth));
    PumpMessages();
}

TEST_F(PercentProgressControl, RedrawsOnlyWhenTheBarEdgeMoves) {
    CountingProgress progress;
    Make(progress);
    PumpMessages();
    int before = progress.paints;
    progress.SendMsg(PBM_SETPOS, 30);
    progress.SendMsg(PBM_SETPOS, 30);
    // Counted without pumping: PBM_SETPOS paints before it returns, and the repeated 30 keeps the
    // edge at 120 and paints nothing.
    EXPECT_EQ(before + 1, progress.paints);
    progress.SendMsg(PBM_SETPOS, 30);
    EXPECT_EQ(before + 1, progress.paints);
    // A new size makes the remembered edge invalid, which -1 marks. The next PBM_SETPOS therefore
    // paints although the position is the same, and 30% of 300 gives 90.
    SetWindowPos(progress.GetHwnd(), nullptr, 0, 0, 300, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(-1, progress.GetLastBarEdge());
    PumpMessages();
    int resized = progress.paints;
    progress.SendMsg(PBM_SETPOS, 30);
    EXPECT_EQ(resized + 1, progress.paints);
    EXPECT_EQ(90, progress.GetLastBarEdge());
}

TEST_F(PercentProgressControl, WindowTextReplacesThePercentage) {
    CPercentProgressCtrl progress;
    Make(progress);
    SetWindowTextA(progress.GetHwnd(), "Loading");
    EXPECT_EQ("Loading", progress.GetShownText());
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(0, SendMessageA(progress.GetHwnd(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_EQ('x', buffer[0]) << "a buffer of size 0 stays untouched";
    wchar_t wide[8] = L"xxxxxxx";
    // The size 4 includes the terminating null, so three characters are copied and counted.
    EXPECT_EQ(3, SendMessageW(progress.GetHwnd(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(wide)));
    EXPECT_STREQ(L"Loa", wide);
    EXPECT_STREQ("Loading", progress.GetWindowTxt());
    SetWindowTextA(progress.GetHwnd(), "");
    EXPECT_EQ("0%", progress.GetShownText());
}

TEST_F(PercentProgressControl, ShowsOnTheScreen) {
    CPercentProgressCtrl plain, coloured;
    Make(plain);
    Make(coloured, 0, RECT{10, 40, 10 + kWidth, 40 + kHeight});
    plain.SendMsg(PBM_SETPOS, 40);
    coloured.SetBarColor(RGB(0, 128, 0));
    coloured.SetBkColor(RGB(255, 255, 200));
    coloured.SetDecimals(2);
    coloured.SendMsg(PBM_SETRANGE32, 0, 300);
    // 200 of 300 puts the edge at column 266, the plain control's 40% at 160. Columns 5 and 370
    // thus lie inside the bar and beyond it in both.
    coloured.SendMsg(PBM_SETPOS, 200);
    PumpMessages();
    wintest::SaveScreenshot("PercentProgressCtrl");
    CMemoryBitmap shown(kWidth, kHeight);
    CScopedWindowDC dc(coloured.GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(0, 128, 0), shown.Pixel(5, 1));
    EXPECT_EQ(RGB(255, 255, 200), shown.Pixel(kWidth - 30, 1));
    CScopedWindowDC plainDc(plain.GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, kWidth, kHeight, plainDc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), shown.Pixel(5, 1));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), shown.Pixel(kWidth - 30, 1));
}
