// The painting windows keep one off-screen buffer between their paints, made again only when their
// client size changes and freed with the window; what reaches the screen is what their own paint
// draws into a bitmap.
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "ui/MemoryBitmap.h"
#include "ui/PercentProgressCtrl.h"
#include "ui/Portfolio.h"
#include <functional>
#include <memory>

using namespace uitest;

namespace {
// One painting window: made as a child of the host, its kept buffer, and its paint into a bitmap.
struct PaintingWindow {
    // Gives a null handle when creation fails, which the test checks before it goes on.
    std::function<HWND(HWND parent, RECT area)> make;
    // Returns a reference to the control's own buffer, not a copy, so a later call sees what
    // painting, resizing or destroying has done to it.
    std::function<const CPaintBuffer&()> buffer;
    std::function<void(HDC dc, const RECT& client)> paint;
    std::function<void()> destroy;
};

class PaintBufferOfAWindow : public wintest::WindowTest {};
}  // namespace

TEST_F(PaintBufferOfAWindow, KeepsOneUntilItsSizeChangesAndFreesItWithTheWindow) {
    // The host is larger than the biggest child, 520 by 360, which leaves room to show every pixel
    // that is read back from the screen.
    HostWindow host(RECT{40, 40, 40 + 640, 40 + 420});
    // Both controls are captured by reference and outlive the table, so their buffers can still be
    // queried after their windows are destroyed.
    CKLXPortfolio portfolio;
    CPercentProgressCtrl progress;
    const struct {
        const char* name;
        PaintingWindow window;
    } windows[] = {
        {"portfolio",
         {[&](HWND parent, RECT area) {
              return portfolio.Create(&area, parent, 1998, WS_CHILD | WS_VISIBLE) ? portfolio.GetHwnd() : nullptr;
          },
          [&]() -> const CPaintBuffer& { return portfolio.GetPaintBuffer(); },
          [&](HDC dc, const RECT& client) { portfolio.Paint(dc, client); }, [&] { portfolio.DestroyWindow(); }}},
        {"percent progress",
         {[&](HWND parent, RECT area) {
              // HWND{} rather than nullptr, because both returns of this lambda must deduce the
              // same type.
              if (!progress.Create(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, area, parent, 1997)) return HWND{};
              progress.SendMsg(PBM_SETPOS, 40);
              return progress.GetHwnd();
          },
          [&]() -> const CPaintBuffer& { return progress.GetPaintBuffer(); },
          [&](HDC dc, const RECT& client) { progress.Paint(dc, client); }, [&] { progress.DestroyWindow(); }}},
    };
    // Each step after the first changes the size: 400x300 to 520x360 grows both sides, 520x360 to
    // 300x360 changes the width alone, and 200x150 shrinks both. A buffer that only ever grew, or
    // that compared heights alone, would fail.
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"as made", 400, 300}, {"grown", 520, 360}, {"narrower", 300, 360}, {"shrunk", 200, 150}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const HWND window = w.window.make(host.GetHwnd(), RECT{0, 0, sizes[0].width, sizes[0].height});
        ASSERT_NE(window, nullptr);
        // UpdateWindow sends WM_PAINT straight to the window procedure, so the paint is finished
        // on return and no message loop is needed.
        auto repaint = [window] {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        };
        for (const auto& s : sizes) {
            SCOPED_TRACE(s.name);
            MoveWindow(window, 0, 0, s.width, s.height, TRUE);
            repaint();
            const HBITMAP kept = w.window.buffer().GetBitmap();
            ASSERT_NE(kept, nullptr);
            BITMAP info = {};
            ASSERT_NE(0, GetObjectW(kept, sizeof(info), &info));
            // The bitmap must match exactly, not merely be large enough. The child is created
            // without border or caption styles, so the size given to MoveWindow is also its client
            // size.
            EXPECT_EQ(s.width, info.bmWidth);
            EXPECT_EQ(s.height, info.bmHeight);
            // A second paint at an unchanged size must leave the same bitmap handle in place.
            repaint();
            EXPECT_EQ(kept, w.window.buffer().GetBitmap()) << "the same buffer for the next paint";

            CMemoryBitmap shown(s.width, s.height), drawn(s.width, s.height);
            {
                // The inner scope releases the window's DC before the control paints into the
                // other bitmap.
                CScopedWindowDC screen(window);
                BitBlt(shown.GetHdc(), 0, 0, s.width, s.height, screen, 0, 0, SRCCOPY);
            }
            w.window.paint(drawn.GetHdc(), RECT{0, 0, s.width, s.height});
            // Both loops stop at the first differing pixel, so a mismatch reports one position
            // instead of thousands; the failure is not fatal and the remaining sizes still run.
            bool same = true;
            for (int y = 0; y < s.height && same; ++y)
                for (int x = 0; x < s.width && same; ++x)
                    if (shown.Pixel(x, y) != drawn.Pixel(x, y)) {
                        same = false;
                        ADD_FAILURE() << "pixel " << x << "," << y << " differs";
                    }
        }
        // Only the window goes here; the control object stays alive, so its buffer can be asked
        // for once more.
        w.window.destroy();
        EXPECT_EQ(nullptr, w.window.buffer().GetBitmap()) << "freed with the window";
    }
}
