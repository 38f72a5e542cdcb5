// The portfolio window painted into memory bitmaps and checked by the colours of its pixels, and
// its mouse, tooltip, popup-menu and double-click handling through a real window and a fake host.
#include "HostWindow.h"
#include "PortfolioTestSupport.h"
#include "Core/Ini.h"
#include "ui/GraphObjects.h"
#include "ui/MemoryBitmap.h"
#include "ui/Portfolio.h"
#include "win/WinTestSupport.h"
#include <memory>
#include <string>
#include <vector>

using namespace portfoliotest;
using namespace uitest;

namespace {
// Bitmap and window share this size, so a position computed for one also holds in the other.
const int kWidth = 600, kHeight = 400;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// The popup menu is answered by the test: its items are recorded and one command is chosen.
class TestPortfolio : public CKLXPortfolio {
public:
    std::vector<std::string> items;
    unsigned answer = 0;

protected:
    // Stands in for the blocking popup, so a right click sent by a test returns at once. The items
    // are read before the answer is given, and a separator is recorded as an empty string.
    unsigned TrackMenu(HMENU menu, POINT) override {
        items.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[256] = L"";
            GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            char ansi[256] = "";
            WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
            items.push_back(ansi);
        }
        return answer;
    }
};

// Right and bottom are excluded, as usual for a RECT, so an area from row to row + 1 is a single
// line of pixels.
int CountPixels(const CMemoryBitmap& bitmap, COLORREF colour, RECT area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (bitmap.Pixel(x, y) == colour) ++n;
    return n;
}

// The pixel of the entry price. The halving is done in integers, in the same way as the bar's
// price scale, so both agree on the centre of a bar with an odd width.
int Centre(const CKLXPortfolioPos& p) { return p.barLeft + (p.barRight - p.barLeft) / 2; }

class PortfolioWindow : public PortfolioTest {
protected:
    void SetUp() override {
        // Must run first: it sets root, from which the portfolio's file name is built below.
        PortfolioTest::SetUp();
        REQUIRE_DISPLAY();
        portfolio = std::make_unique<TestPortfolio>();
        portfolio->portfolioFile = (root + "/Main.txt").c_str();
        portfolio->host = &host;
    }
    void TearDown() override {
        // The picture has to be taken while the window still exists. The portfolio then goes
        // before the base class undoes the paths and callbacks it may use, and before its parent
        // window and host, which are destroyed with the fixture.
        wintest::ScreenshotIfFailed();
        portfolio.reset();
        PortfolioTest::TearDown();
    }
    // AAPL gains 5 %, IBM loses 2.5 %, EURUSD has no price yet.
    void Fill() {
        // The raw pointers pass to the list and the fixture keeps none. The widest sides differ as
        // well: 800 $ for AAPL, 500 $ for IBM and 200 $ for EURUSD, which matters in the global
        // scales.
        portfolio->AddPositionToList(MakePosition("AAPL", 100, 100, 108, 96, 105));
        portfolio->AddPositionToList(MakePosition("IBM", -50, 200, 190, 210, 205));
        portfolio->AddPositionToList(MakePosition("EURUSD", 10000, 1.08, 1.1, 1.07, 0));
    }
    void Paint(CMemoryBitmap& bitmap) {
        // Neither black nor white, so a pixel the paint leaves out cannot pass for one of those.
        bitmap.Fill(RGB(1, 2, 3));
        portfolio->Paint(bitmap.GetHdc(), RECT{0, 0, kWidth, kHeight});
    }
    // A real window of kWidth x kHeight on a host, painted once.
    void Show() {
        window = std::make_unique<HostWindow>(RECT{40, 40, 40 + kWidth, 40 + kHeight}, "Portfolio host");
        // Relative to the host's client area, hence starting at 0, 0 although the host itself sits
        // at 40, 40.
        RECT area = {0, 0, kWidth, kHeight};
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(portfolio->Create(&area, window->GetHwnd(), 2001, WS_CHILD | WS_VISIBLE), 1);
        UpdateWindow(portfolio->GetHwnd());
        PumpMessages();
    }
    // Reads the bar's place as the last paint stored it, so the list must have been painted
    // before. The default of 30 pixels right of the centre lies on the gaining side, for shorts
    // too.
    POINT InTile(int i, int dx = 30) const {
        const CKLXPortfolioPos& p = *portfolio->GetPosition(i);
        return {Centre(p) + dx, (p.barTop + p.barBottom) / 2};
    }
    // SendMessageW returns after the window has handled the message, so its effects can be checked
    // on the next line. The point is in client coordinates.
    LRESULT Send(UINT message, POINT at) {
        return SendMessageW(portfolio->GetHwnd(), message, 0, MAKELPARAM(at.x, at.y));
    }

    FakeHost host;
    std::unique_ptr<TestPortfolio> portfolio;
    std::unique_ptr<HostWindow> window;
};

TEST_F(PortfolioWindow, EmptyListShowsOnlyTheHint) {
    CMemoryBitmap bitmap(kWidth, kHeight);
    ASSERT_TRUE(bitmap.IsValid());
    Paint(bitmap);
    EXPECT_EQ(bitmap.Pixel(0, 0), kBlack) << "the outline of the whole area";
    EXPECT_EQ(bitmap.Pixel(kWidth / 2, kHeight / 2), kWhite);
    const COLORREF mid = NamedColour("ColorPosMid"), pos = NamedColour("ColorPosPos");
    // Text is checked by a minimum of pixels in its colour, since the exact shapes depend on the
    // font and its smoothing.
    EXPECT_GT(CountPixels(bitmap, mid, {5, 0, 200, 120}), 20) << "\"No positions!\"";
    EXPECT_GT(CountPixels(bitmap, pos, {5, 0, kWidth, 160}), 20) << "the hint below it";
    // The area starts one pixel inside, to leave out the black outline.
    EXPECT_EQ(CountPixels(bitmap, kBlack, {1, 1, kWidth - 1, 40}), 0) << "no header";
}

TEST_F(PortfolioWindow, TilesShowGainLossAndTheirPlaces) {
    Fill();
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    const COLORREF frame = NamedColour("ColorPosFrame"), gain = NamedColour("ColorPosPos"),
                   loss = NamedColour("ColorPosNeg");
    for (int i = 0; i < 3; ++i) {
        const CKLXPortfolioPos& p = *portfolio->GetPosition(i);
        const KlxRect& tile = p.tileRect;
        EXPECT_EQ(tile.left, 5);
        EXPECT_EQ(bitmap.Pixel(tile.left, (tile.top + tile.bottom) / 2), frame) << i;
        EXPECT_EQ(bitmap.Pixel(tile.left + 3, tile.top), frame) << i;
        if (i > 0) {
            EXPECT_GT(tile.top, portfolio->GetPosition(i - 1)->tileRect.top);
        }
    }
    const CKLXPortfolioPos& aapl = *portfolio->GetPosition(0);
    const CKLXPortfolioPos& ibm = *portfolio->GetPosition(1);
    const CKLXPortfolioPos& eur = *portfolio->GetPosition(2);
    // Bars grow from the centre, gains to the right and losses to the left. Ten pixels to the side
    // keeps clear of the black entry line, and the same distance on the other side must not have
    // the colour.
    EXPECT_EQ(bitmap.Pixel(Centre(aapl) + 10, aapl.barTop + 3), gain);
    EXPECT_NE(bitmap.Pixel(Centre(aapl) - 10, aapl.barTop + 3), gain);
    EXPECT_EQ(bitmap.Pixel(Centre(ibm) - 10, ibm.barTop + 3), loss);
    EXPECT_NE(bitmap.Pixel(Centre(ibm) + 10, ibm.barTop + 3), loss);
    EXPECT_EQ(CountPixels(bitmap, gain, {eur.barLeft, eur.barTop, eur.barRight, eur.barBottom}), 0) << "no price";
    EXPECT_EQ(bitmap.Pixel(Centre(eur), eur.barTop + 1), kBlack) << "entry line";
    EXPECT_GT(CountPixels(bitmap, NamedColour("ColorCR"), {10, 8, kWidth - 10, 30}), 50) << "the header";
}

TEST_F(PortfolioWindow, ScaleLinesFollowTheSwitchAndTheMode) {
    Fill();
    CMemoryBitmap bitmap(kWidth, kHeight);
    // Black columns across the middle of AAPL's bar: the range's edges and the scale lines inside
    // the range that the current-price bar leaves visible.
    auto blackInBar = [&] {
        Paint(bitmap);
        const CKLXPortfolioPos& aapl = *portfolio->GetPosition(0);
        const int row = (aapl.barTop + aapl.barBottom) / 2;
        // One row is enough, because vertical lines cross it once each. The five pixels added on
        // both sides make sure the range's edges are counted.
        return CountPixels(bitmap, kBlack, {aapl.barLeft - 5, row, aapl.barRight + 5, row + 1});
    };
    const int withScale = blackInBar();
    portfolio->RunCommand(KLX_PCMD_SCALE);
    const int withoutScale = blackInBar();
    EXPECT_GT(withScale, withoutScale);
    EXPECT_GE(withoutScale, 2) << "the range's edges";
    // The command is a switch, so running it again brings the lines back before the mode changes.
    portfolio->RunCommand(KLX_PCMD_SCALE);
    portfolio->RunCommand(KLX_PCMD_LOCAL_PERCENT);
    EXPECT_GT(blackInBar(), withScale) << "ten steps of 10 % in the local scale";
}

// The outline is still drawn while busy, which the black corner shows against the bitmap's own
// fill; the tiles are left out.
TEST_F(PortfolioWindow, NothingIsPaintedWhileBusy) {
    Fill();
    portfolio->busy = 1;
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    EXPECT_EQ(CountPixels(bitmap, NamedColour("ColorPosFrame"), {0, 0, kWidth, kHeight}), 0);
    EXPECT_EQ(bitmap.Pixel(0, 0), kBlack);
    portfolio->busy = 0;
}

TEST_F(PortfolioWindow, PopupMenuCommandsReachTheHost) {
    Fill();
    Show();
    // Set before the click, because the menu is answered while Send is still running.
    portfolio->answer = KLX_PCMD_CLOSE;
    Send(WM_RBUTTONUP, InTile(1));
    ASSERT_GE(portfolio->items.size(), 4u);
    EXPECT_EQ(portfolio->items[0], "Add new Position");
    EXPECT_EQ(portfolio->items[1], "Modify Position: IBM - 50 Short");
    EXPECT_EQ(portfolio->items[2], "Close Position: IBM - 50 Short");
    EXPECT_NE(std::find(portfolio->items.begin(), portfolio->items.end(), "Sort by"), portfolio->items.end());
    // Closing merely asks the host: IBM stays in the list, as the sort below and the count of 4
    // after adding one show.
    EXPECT_EQ(host.calls, std::vector<std::string>{"Close IBM"});

    // Beside every tile: no position commands.
    host.calls.clear();
    portfolio->answer = KLX_PCMD_SORT_SYMBOL_DOWN;
    // Tiles start at x = 5, so x = 2 misses them. The sort downwards then puts IBM ahead of EURUSD
    // and AAPL.
    Send(WM_RBUTTONUP, POINT{2, kHeight - 3});
    EXPECT_EQ(portfolio->items[0], "Add new Position");
    EXPECT_EQ(portfolio->items[1], "");  // separator
    for (const std::string& item : portfolio->items) EXPECT_EQ(item.find("Close Position"), std::string::npos);
    EXPECT_STREQ(portfolio->GetPosition(0)->symbol, "IBM");
    EXPECT_EQ(portfolio->GetSortKey(), KLX_PCMD_SORT_SYMBOL_DOWN);

    portfolio->answer = KLX_PCMD_ADD;
    Send(WM_RBUTTONUP, POINT{2, kHeight - 3});
    EXPECT_EQ(host.calls, std::vector<std::string>{"Add"});
    EXPECT_EQ(portfolio->GetCount(), 4);
    SendMessageW(portfolio->GetHwnd(), WM_COMMAND, 64100, 0);  // not the window's: nothing happens
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PortfolioWindow, BoxesAreCaptionedWithTheHostWindowsTitle) {
    Show();
    // The folder does not exist, so saving after the add fails and brings up the box, while the
    // new position remains in the list.
    portfolio->portfolioFile = (root + "/missing/Main.txt").c_str();
    portfolio->answer = KLX_PCMD_ADD;
    Send(WM_RBUTTONUP, POINT{2, kHeight - 3});
    EXPECT_EQ(portfolio->GetCount(), 1) << "the position stays";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Portfolio host");
    // rfind from position 0 asks whether the text starts with these words, which leaves the path
    // after them open.
    EXPECT_EQ(Boxes()[0].text.rfind("Cannot open ", 0), 0u) << Boxes()[0].text;
}

TEST_F(PortfolioWindow, MouseShowsPriceAndTooltipAndReportsClicks) {
    Fill();
    Show();
    Send(WM_MOUSEMOVE, InTile(0));
    EXPECT_EQ(portfolio->current, portfolio->GetPosition(0));
    // AAPL is long with its entry at 100, so a point right of the centre must read a higher price.
    EXPECT_GT(portfolio->cursorPrice, 100);
    const std::string tip = static_cast<const char*>(portfolio->GetTipText());
    EXPECT_EQ(tip.rfind("Symbol: AAPL\nSize: 100 Long\n", 0), 0u) << tip;
    EXPECT_NE(tip.find("\nCursor: "), std::string::npos) << tip;
    EXPECT_EQ(host.calls, std::vector<std::string>{"Tip AAPL"});

    // From here the host supplies a text, which replaces the whole tooltip, including the cursor
    // line seen above.
    host.tipText = "From the host";
    Send(WM_MOUSEMOVE, InTile(1));
    EXPECT_STREQ(portfolio->GetTipText(), "From the host");
    EXPECT_EQ(portfolio->current, portfolio->GetPosition(1));

    Send(WM_MOUSEMOVE, POINT{2, kHeight - 3});
    EXPECT_EQ(portfolio->cursorPrice, 0);

    host.calls.clear();
    Send(WM_LBUTTONDOWN, InTile(2));
    Send(WM_LBUTTONUP, POINT{2, kHeight - 3});
    // 513 and 514 are WM_LBUTTONDOWN and WM_LBUTTONUP. A click beside the tiles is still reported,
    // with no position.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Event 513 EURUSD", "Event 514 (none)"}));
}

// In the global scales the mouse on a drawn target line reads that target: IBM's range (500 $,
// 5 %) is drawn against AAPL's larger one (800 $, 8 %).
TEST_F(PortfolioWindow, MouseOnTheDrawnTargetLineReadsTheTarget) {
    Fill();
    Show();
    for (int mode : {KLX_PORTFOLIO_GLOBAL_AMOUNT, KLX_PORTFOLIO_GLOBAL_PERCENT}) {
        SCOPED_TRACE(mode);
        portfolio->SetRefMode(mode);
        // The scale is stored while painting, so the new mode must be painted before the bar's
        // places and the mouse position mean anything in it.
        InvalidateRect(portfolio->GetHwnd(), nullptr, FALSE);
        UpdateWindow(portfolio->GetHwnd());
        const CKLXPortfolioPos& ibm = *portfolio->GetPosition(1);
        const int half = (ibm.barRight - ibm.barLeft) / 2;
        // Both modes give the same place: 500 / 800 and 5 / 8 are each five eighths of the half
        // bar. The target lies right of the centre although 190 is below the entry, because IBM is
        // a short.
        const POINT onTarget = {Centre(ibm) + half * 5 / 8, (ibm.barTop + ibm.barBottom) / 2};
        Send(WM_MOUSEMOVE, onTarget);
        // Half a bar spans 16 in IBM's price, 8 % of 200 or 800 $ over 50 shares; the tolerance
        // allows for rounding to a whole pixel.
        EXPECT_NEAR(portfolio->cursorPrice, 190, 0.2);
        if (mode == KLX_PORTFOLIO_GLOBAL_AMOUNT) {
            UpdateWindow(portfolio->GetHwnd());
            PumpMessages();
            EXPECT_TRUE(wintest::SaveScreenshot("Portfolio-GlobalAmountCursor"));
        }
    }
}

TEST_F(PortfolioWindow, DoubleClickRunsTheChosenCommand) {
    Fill();
    Show();
    // Changed while the window is open, so the setting has to be read at the double click: 3 opens
    // the quote page, which is recorded instead of started, and 1 modifies the position.
    IniSetInt("Portfolio", "PositionDoubleClick", 3);
    Send(WM_LBUTTONDBLCLK, InTile(2));
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://finance.yahoo.com/quote/EURUSD"});
    IniSetInt("Portfolio", "PositionDoubleClick", 1);
    Send(WM_LBUTTONDBLCLK, InTile(0));
    EXPECT_EQ(host.calls.back(), "Modify AAPL");
}

TEST_F(PortfolioWindow, DestroyingReleasesTheDrawingResources) {
    Fill();
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(bitmap);
    EXPECT_GT(CKLXGraph::Instance()->GetColorCount(), 0);
    // Destroyed inside the test to look at the table afterwards; the reset in TearDown then finds
    // an empty pointer and does nothing.
    portfolio.reset();
    EXPECT_EQ(CKLXGraph::Instance()->GetColorCount(), 0) << "a fresh table, loaded on its next use";
    // Asking for a brush after the release must load the resources anew instead of returning a
    // handle that was freed.
    EXPECT_NE(NamedBrush("ColorPosArea"), nullptr);
}

TEST_F(PortfolioWindow, Screenshot) {
    Fill();
    portfolio->AddPositionToList(MakePosition("ESZ5", 2, 6000, 6120, 5950, 6010));
    // Sorted before the window is shown, so index 0 below is the top tile from the first paint on.
    portfolio->SortPositions(KLX_PCMD_SORT_PERCENT_DOWN);
    Show();
    Send(WM_MOUSEMOVE, InTile(0, 40));
    // The mouse move can leave a repaint pending; it has to be finished before the pixels are
    // copied from the window.
    UpdateWindow(portfolio->GetHwnd());
    PumpMessages();
    // What the window shows is what the paint drew.
    CMemoryBitmap shown(kWidth, kHeight);
    CScopedWindowDC screen(portfolio->GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
    const CKLXPortfolioPos& first = *portfolio->GetPosition(0);
    EXPECT_EQ(shown.Pixel(first.tileRect.left, (first.tileRect.top + first.tileRect.bottom) / 2),
              NamedColour("ColorPosFrame"));
    EXPECT_TRUE(wintest::SaveScreenshot("Portfolio"));
}
}  // namespace
