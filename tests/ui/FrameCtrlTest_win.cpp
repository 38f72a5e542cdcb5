// The frame control painted into a memory bitmap and checked by its pixels, and on the screen.
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "ui/FrameCtrl.h"
#include "ui/MemoryBitmap.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

using namespace uitest;

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kFrame = RGB(0, 0, 255);
const COLORREF kText = RGB(255, 0, 0);
const COLORREF kTitle = RGB(0, 255, 0);
const COLORREF kBody = RGB(255, 255, 0);
const int kWidth = 200, kHeight = 100;

// The bounding box of the pixels of one colour.
struct Box {
    // Both ends are inclusive. The start values lie outside any bitmap, so the first matching
    // pixel sets all four sides, and a right of -1 still there at the end means that no pixel
    // matched.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};
Box BoxOf(const CMemoryBitmap& bitmap, COLORREF color) {
    Box box;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) == color) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class FrameControl : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip raised in the base class's SetUp ends just that function, so the check is needed
        // here to keep from creating a window in a skipped test.
        if (IsSkipped()) return;
        host = std::make_unique<HostWindow>();
    }

    // A group frame 200 x 100 at (10, 10) of the host, in the test colours.
    void Make(CFrameCtrl& frame, const char* text) {
        ASSERT_TRUE(frame.Create("BUTTON", text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, RECT{10, 10, 10 + kWidth, 10 + kHeight},
                                 host->GetHwnd(), 1003));
        frame.SetFrameColor(kFrame).SetTextColor(kText).SetBkColors(kTitle, kBody);
    }
    // The caption's size in the control's font.
    SIZE CaptionSize(const CFrameCtrl& frame, const char* caption) {
        // One pixel is enough, since the bitmap is there for its device context, in which the text
        // is measured and not drawn. The locals are destroyed in reverse order, so the selection
        // goes before the font and the font before the bitmap.
        CMemoryBitmap scratch(1, 1);
        CScopedFont font(CreateFontIndirectA(&frame.GetLogFont()));
        CScopedSelect selected(scratch.GetHdc(), font);
        SIZE size = {};
        GetTextExtentPoint32A(scratch.GetHdc(), caption, static_cast<int>(strlen(caption)), &size);
        return size;
    }
    void Paint(CFrameCtrl& frame, CMemoryBitmap& bitmap) {
        // White is none of the colours set in Make, so a pixel that is white after the paint was
        // left alone by the control.
        bitmap.Fill(kWhite);
        frame.Paint(bitmap.GetHdc(), RECT{0, 0, kWidth, kHeight});
    }

    std::unique_ptr<HostWindow> host;
};
}  // namespace

TEST_F(FrameControl, GroupFrameWithItsCaptionOnTheTopLine) {
    CFrameCtrl frame;
    Make(frame, "Parameters");
    // Make passes BS_GROUPBOX without BS_ICON, and the two share no bits, so this bit must have
    // been added while the control was created.
    EXPECT_TRUE(GetWindowLongPtrW(frame.GetHwnd(), GWL_STYLE) & BS_ICON);
    CMemoryBitmap bitmap(kWidth, kHeight);
    ASSERT_TRUE(bitmap.IsValid());
    Paint(frame, bitmap);
    SIZE caption = CaptionSize(frame, " Parameters ");  // the window text, padded
    // The top line runs through the middle of the caption's height. A caption 16 pixels high puts
    // it at row 1 + 16 / 2 = 9.
    int line = 1 + caption.cy / 2;                        // the frame's top line
    EXPECT_EQ(kFrame, bitmap.Pixel(1, 50));               // left
    EXPECT_EQ(kFrame, bitmap.Pixel(kWidth - 2, 50));      // right
    EXPECT_EQ(kFrame, bitmap.Pixel(100, kHeight - 2));    // bottom
    EXPECT_EQ(kFrame, bitmap.Pixel(kWidth - 20, line));   // top, right of the caption
    EXPECT_EQ(kWhite, bitmap.Pixel(1, line));             // the rounded corner leaves the corner out
    EXPECT_EQ(kWhite, bitmap.Pixel(100, 50));             // no fill inside
    // The caption's rectangle from x 11 on hides the top line behind the title colour and the text.
    Box title = BoxOf(bitmap, kTitle), text = BoxOf(bitmap, kText);
    ASSERT_FALSE(title.Empty());
    ASSERT_FALSE(text.Empty());
    // The box is inclusive, so a caption 60 pixels wide and 16 high has to cover columns 11 to 70
    // and rows 1 to 16.
    EXPECT_EQ(11, title.left);
    EXPECT_EQ(1, title.top);
    EXPECT_EQ(11 + caption.cx - 1, title.right);
    EXPECT_EQ(caption.cy, title.bottom);
    EXPECT_GE(text.left, 11);
    EXPECT_LE(text.right, 11 + caption.cx - 1);
    EXPECT_NE(kFrame, bitmap.Pixel(12, line));
}

TEST_F(FrameControl, SquareCornersAfterTheNextPaint) {
    CFrameCtrl frame;
    Make(frame, "Corners");
    int line = 1 + CaptionSize(frame, " Corners ").cy / 2;
    frame.SetRounded(0);
    EXPECT_EQ(0, frame.IsRounded());
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(frame, bitmap);
    // This is the same corner pixel that stays white in the frame with rounded corners.
    EXPECT_EQ(kFrame, bitmap.Pixel(1, line));
    EXPECT_EQ(kFrame, bitmap.Pixel(kWidth - 2, kHeight - 2));
    // Any value other than 0 is expected to read back as 1, so the setter stores a flag and not a
    // radius.
    frame.SetRounded(5);
    EXPECT_EQ(1, frame.IsRounded());
}

TEST_F(FrameControl, CaptionAlignment) {
    CFrameCtrl frame;
    Make(frame, "Mid");
    SIZE caption = CaptionSize(frame, " Mid ");
    // With a caption 38 pixels wide, alignment 1 starts at 1 + (200 - 1 - 38 - 1) / 2 = 81 and
    // alignment 2 at 200 - 1 - 10 - 38 = 151. The value 5 is expected to read back as 0 and to
    // place the caption at 11 like 0 does.
    struct Case {
        int alignment, stored, left;
    } cases[] = {{1, 1, 1 + (kWidth - 1 - caption.cx - 1) / 2},
                 {2, 2, kWidth - 1 - 10 - caption.cx},
                 {0, 0, 11},
                 {5, 0, 11}};
    CMemoryBitmap bitmap(kWidth, kHeight);
    for (const Case& c : cases) {
        frame.SetAlignment(c.alignment);
        EXPECT_EQ(c.stored, frame.GetAlignment());
        // Paint fills the bitmap with white first, so the title of the case before does not widen
        // the box measured here.
        Paint(frame, bitmap);
        Box title = BoxOf(bitmap, kTitle);
        EXPECT_EQ(c.left, title.left) << c.alignment;
        EXPECT_EQ(c.left + caption.cx - 1, title.right) << c.alignment;
    }
}

TEST_F(FrameControl, TitleBandPanel) {
    CFrameCtrl frame;
    Make(frame, "Panel");
    frame.SetTitleBand(1);
    SIZE caption = CaptionSize(frame, " Panel ");
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(frame, bitmap);
    EXPECT_EQ(kFrame, bitmap.Pixel(100, 1));                    // the band's top line
    EXPECT_EQ(kTitle, bitmap.Pixel(kWidth - 20, 1 + caption.cy / 2));  // the band
    // For a caption 16 pixels high this is row 21, while the check of the band above looks at row
    // 9.
    EXPECT_EQ(kBody, bitmap.Pixel(100, 1 + caption.cy + 4));    // the body from below the band
    // In the plain group frame this row holds the bottom line. With the title band the body colour
    // is expected to reach down to it.
    EXPECT_EQ(kBody, bitmap.Pixel(100, kHeight - 2));
    Box text = BoxOf(bitmap, kText);
    ASSERT_FALSE(text.Empty());
    EXPECT_GE(text.left, 3);
    EXPECT_GE(text.top, 3);
    EXPECT_LE(text.bottom, caption.cy + 2);
}

TEST_F(FrameControl, EmptyCaptionFramesFromTheTopLine) {
    CFrameCtrl frame;
    Make(frame, "");
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(frame, bitmap);
    // Without a caption there is no height to halve, so the top line moves up to row 1 and no
    // title background is drawn.
    EXPECT_EQ(kFrame, bitmap.Pixel(100, 1));
    EXPECT_TRUE(BoxOf(bitmap, kTitle).Empty());
    EXPECT_TRUE(BoxOf(bitmap, kText).Empty());
}

TEST_F(FrameControl, SetTextPadsTheCaptionOnceTheWindowExists) {
    CFrameCtrl frame;
    // Before the window exists the text is dropped, and the caption still reads as empty.
    frame.SetText("early");
    EXPECT_STREQ("", frame.GetCaption());
    Make(frame, "Window text");
    frame.SetText("Caption");
    EXPECT_STREQ(" Caption ", frame.GetCaption());
    CMemoryBitmap bitmap(kWidth, kHeight);
    Paint(frame, bitmap);
    // The painted width has to follow the new caption, not the "Window text" the control was
    // created with.
    EXPECT_EQ(11 + CaptionSize(frame, " Caption ").cx - 1, BoxOf(bitmap, kTitle).right);
}

TEST_F(FrameControl, FontSettersChangeTheFontDescription) {
    CFrameCtrl frame;
    Make(frame, "Font");
    frame.SetFontName("Arial Something Far Too Long For A Face Name", ANSI_CHARSET).SetFontBold(1).SetFontItalic(1);
    // The face name field holds 32 characters with its terminating zero, so a longer name is cut
    // to 31.
    EXPECT_EQ(31u, strlen(frame.GetLogFont().lfFaceName));
    EXPECT_EQ(ANSI_CHARSET, frame.GetLogFont().lfCharSet);
    EXPECT_EQ(FW_BOLD, frame.GetLogFont().lfWeight);
    EXPECT_EQ(1, frame.GetLogFont().lfItalic);
    frame.SetFontName("Arial", ANSI_CHARSET).SetFontBold(0).SetFontUnderline(1);
    EXPECT_EQ(FW_NORMAL, frame.GetLogFont().lfWeight);
    EXPECT_EQ(1, frame.GetLogFont().lfUnderline);

    CScopedWindowDC screen(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 20; ++i) frame.SetFontSize(10);
    DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // The size is in points and the calculation in tenths of a point: at 96 dpi, 96 * 100 / 720 =
    // 13, stored as -13. A negative height asks for the height of the characters without the
    // internal leading.
    EXPECT_EQ(-(dpi * 100 / 720), frame.GetLogFont().lfHeight);
    EXPECT_LE(after, before + 1);  // the measuring fonts are deleted again

    LOGFONTA big = frame.GetLogFont();
    big.lfHeight = -30;
    frame.SetLogFont(big);
    EXPECT_GT(CaptionSize(frame, "Font").cy, 25);
}

TEST_F(FrameControl, PaintsItselfOnTheScreen) {
    CFrameCtrl group, panel;
    Make(group, "Group frame");
    ASSERT_TRUE(panel.Create("BUTTON", "Title band", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, RECT{10, 130, 210, 230},
                             host->GetHwnd(), 1004));
    panel.SetFrameColor(kFrame).SetTextColor(kText).SetBkColors(kTitle, kBody).SetTitleBand(1).SetAlignment(1);
    group.SetAlignment(2);
    // The paint messages of both controls are handled here. Before that the windows may not show
    // the colours and alignments just set.
    PumpMessages();
    wintest::SaveScreenshot("FrameCtrl");
    // What the window shows, copied from its device context.
    CMemoryBitmap shown(kWidth, kHeight);
    CScopedWindowDC dc(group.GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(kFrame, shown.Pixel(1, 50));
    EXPECT_FALSE(BoxOf(shown, kText).Empty());
    CMemoryBitmap band(kWidth, kHeight);
    CScopedWindowDC panelDc(panel.GetHwnd());
    BitBlt(band.GetHdc(), 0, 0, kWidth, kHeight, panelDc, 0, 0, SRCCOPY);
    // Ten rows above the bottom edge lies well below the title band, so the body colour must be
    // there.
    EXPECT_EQ(kBody, band.Pixel(100, kHeight - 10));
}
