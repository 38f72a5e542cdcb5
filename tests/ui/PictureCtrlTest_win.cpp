// The picture control with hand-made GIF images and a bitmap: still pictures, the animation's
// frames with their dispose methods (read from the off-screen canvas), stopping, and pictures the
// system refuses.
#include "GifFixture.h"
#include "HostWindow.h"
#include "win/WinTestSupport.h"
#include "ui/MemoryBitmap.h"
#include "ui/PictureCtrl.h"
#include <cstring>
#include <fstream>
#include <memory>

using namespace uitest;
using giftest::Frame;

namespace {
// Loads pictures from memory and files into a picture control and checks its frame count, size,
// return values and pixels. LoadBytes puts a byte vector into a global memory block for Load, Draw
// shows a still picture or starts a worker thread for an animation, and Shown copies the
// off-screen canvas into a bitmap for reading. Draw answers 1 for a still picture and 0 for an
// animation or an empty control, so the animation tests look at the thread handle instead. Stop
// ends the worker, while Clear also removes the frames.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

HGLOBAL BlockOf(const std::vector<unsigned char>& bytes) {
    // A movable block has a handle, not an address, so it must be locked while the bytes are
    // copied. The caller frees it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// A bottom-up 24-bit bitmap file of one colour.
std::vector<unsigned char> BmpFile(int width, int height, COLORREF color) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    int stride = (width * 3 + 3) & ~3;
    // 54 bytes are the 14 of the file header plus the 40 of the info header. The zeros stand for
    // the fields not set below, such as no compression.
    std::vector<unsigned char> out(54 + static_cast<size_t>(stride * height), 0);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&out[at], &v, 4); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = 54 + static_cast<size_t>(y * stride + x * 3);
            // 24-bit pixels are stored blue, green, red.
            out[at] = GetBValue(color);
            out[at + 1] = GetGValue(color);
            out[at + 2] = GetRValue(color);
        }
    return out;
}

class PictureControl : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        host = std::make_unique<HostWindow>();
    }
    void Make(CPictureCtrl& picture, int x, int y, UINT id) {
        ASSERT_TRUE(picture.Create("STATIC", "", WS_CHILD | WS_VISIBLE, RECT{x, y, x + 50, y + 50}, host->GetHwnd(), id));
    }
    int LoadBytes(CPictureCtrl& picture, const std::vector<unsigned char>& bytes) {
        HGLOBAL block = BlockOf(bytes);
        int result = picture.Load(block, static_cast<unsigned>(bytes.size()));
        // Freed on success and on failure alike; the tests draw afterwards, so the control must
        // not need the block any more.
        GlobalFree(block);
        return result;
    }
    void Shown(CPictureCtrl& picture, CMemoryBitmap& canvas) {
        canvas.Fill(RGB(1, 2, 3));
        ASSERT_TRUE(picture.CopyTo(canvas.GetHdc()));
    }

    std::unique_ptr<HostWindow> host;
};

// Red 8 x 8; a blue right half restored afterwards (dispose 3); a green top-left quarter cleared
// afterwards (dispose 2); a white 2 x 2 corner.
std::vector<unsigned char> Animation() {
    // Per frame: left, top, width, height, colour index, delay in hundredths of a second, dispose
    // method.
    return giftest::Make(8, 8,
                         {{0, 0, 8, 8, 0, 10, 0}, {4, 0, 4, 8, 2, 10, 3}, {0, 0, 4, 4, 1, 10, 2}, {6, 6, 2, 2, 3, 10, 1}},
                         true);
}
}  // namespace

TEST_F(PictureControl, OneFrameGifIsAStillPicture) {
    CPictureCtrl picture;
    Make(picture, 10, 10, 1100);
    ASSERT_EQ(1, LoadBytes(picture, giftest::Make(8, 6, {{0, 0, 8, 6, 1, 20, 0}})));
    EXPECT_FALSE(picture.IsAnimated());
    EXPECT_EQ(1, picture.GetFrameCount());
    RECT client = picture.GetClientRect();
    EXPECT_EQ(8, client.right);  // the control takes the picture's size
    EXPECT_EQ(6, client.bottom);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), picture.GetBkColor());
    EXPECT_EQ(1, picture.Draw());
    // A single frame needs no worker, whatever its delay.
    EXPECT_EQ(nullptr, picture.GetThreadHandle());
    CMemoryBitmap canvas(8, 6);
    Shown(picture, canvas);
    EXPECT_EQ(kGreen, canvas.Pixel(0, 0));
    EXPECT_EQ(kGreen, canvas.Pixel(7, 5));
}

TEST_F(PictureControl, OtherFormatsThroughTheSystemLoader) {
    CPictureCtrl picture;
    Make(picture, 10, 10, 1100);
    ASSERT_EQ(1, LoadBytes(picture, BmpFile(5, 3, kBlue)));
    EXPECT_EQ(5, picture.GetPictureWidth());
    EXPECT_EQ(3, picture.GetPictureHeight());
    EXPECT_EQ(1, picture.Draw());
    CMemoryBitmap canvas(5, 3);
    Shown(picture, canvas);
    EXPECT_EQ(kBlue, canvas.Pixel(4, 2));
}

TEST_F(PictureControl, RefusedPicturesLeaveTheControlEmpty) {
    CPictureCtrl picture;
    Make(picture, 10, 10, 1100);
    CMemoryBitmap canvas(4, 4);
    EXPECT_EQ(0, picture.Draw()) << "before any load";
    const std::vector<unsigned char> refused[] = {
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
        giftest::Header(4, 4),                              // a GIF without frames
        {'G', 'I', 'F', '8', '9', 'a', 4, 0},               // cut in the screen descriptor
    };
    for (const auto& bytes : refused) {
        // A good picture goes in first each time, so the refusal has to remove it and not just
        // leave an empty control empty.
        ASSERT_EQ(1, LoadBytes(picture, giftest::Make(4, 4, {{0, 0, 4, 4, 0}})));
        EXPECT_EQ(0, LoadBytes(picture, bytes));
        EXPECT_EQ(0, picture.GetFrameCount());
        EXPECT_EQ(0, picture.Draw());
        EXPECT_FALSE(picture.CopyTo(canvas.GetHdc()));
    }
}

TEST_F(PictureControl, LoadsFiles) {
    wintest::TempDir dir;
    std::string path = dir.File("pic1.gif");
    std::vector<unsigned char> gif = giftest::Make(6, 6, {{0, 0, 6, 6, 2}});
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), static_cast<long>(gif.size()));
    CPictureCtrl picture;
    Make(picture, 10, 10, 1100);
    EXPECT_EQ(0, picture.Load(dir.File("missing.gif").c_str()));
    ASSERT_EQ(1, picture.Load(path.c_str()));
    EXPECT_EQ(1, picture.Draw());
    CMemoryBitmap canvas(6, 6);
    Shown(picture, canvas);
    EXPECT_EQ(kBlue, canvas.Pixel(3, 3));
}

// The canvas is sampled while the animation runs: each frame is seen with what its predecessors'
// dispose methods left.
TEST_F(PictureControl, AnimationShowsItsFramesWithTheirDisposeMethods) {
    CPictureCtrl picture;
    Make(picture, 10, 10, 1100);
    ASSERT_EQ(1, LoadBytes(picture, Animation()));
    EXPECT_TRUE(picture.IsAnimated());
    EXPECT_EQ(4, picture.GetFrameCount());
    EXPECT_EQ(0, picture.Draw());
    ASSERT_NE(nullptr, picture.GetThreadHandle());
    const COLORREF face = picture.GetBkColor();
    bool firstFrame = false, secondFrame = false, restored = false, cleared = false;
    CMemoryBitmap canvas(8, 8);
    // Gives up after 800 samples, at least 4 s; one pass over the four 100 ms frames takes about
    // 0.4 s.
    for (int i = 0; i < 800 && !(firstFrame && secondFrame && restored && cleared); ++i) {
        Shown(picture, canvas);
        // One point in the green quarter, one in the blue half, and one that both the blue half
        // and the white corner cover.
        COLORREF topLeft = canvas.Pixel(1, 1), right = canvas.Pixel(6, 3), corner = canvas.Pixel(7, 7);
        if (topLeft == kRed && right == kRed && corner == kRed) firstFrame = true;
        if (topLeft == kRed && right == kBlue) secondFrame = true;
        // The right half is red again instead of blue, and (1, 6) below the green quarter kept its
        // red.
        if (topLeft == kGreen && right == kRed && canvas.Pixel(1, 6) == kRed) restored = true;  // dispose 3
        // The green quarter now has the background colour, not the red that was under it.
        if (topLeft == face && right == kRed && corner == kWhite) cleared = true;                // dispose 2
        Sleep(5);
    }
    EXPECT_TRUE(firstFrame);
    EXPECT_TRUE(secondFrame);
    EXPECT_TRUE(restored);
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(picture.IsRunning());
    EXPECT_EQ(0, picture.Draw()) << "a running animation gets no second worker";
    picture.Stop();
    EXPECT_FALSE(picture.IsRunning());
    EXPECT_EQ(nullptr, picture.GetThreadHandle());
    EXPECT_TRUE(picture.IsAnimated()) << "stopping keeps the frames";
    // After Stop the kept frames can be started again; Clear then drops them while that worker
    // runs.
    picture.Draw();
    EXPECT_NE(nullptr, picture.GetThreadHandle());
    picture.Clear();
    EXPECT_EQ(0, picture.GetFrameCount());
    EXPECT_EQ(RGB(255, 255, 255), picture.GetBkColor());
}

// A worker that does not stop in time keeps its own canvas; the control goes on empty.
TEST_F(PictureControl, StopGoesOnWithoutAWorkerThatHangs) {
    CPictureCtrl picture;
    Make(picture, 10, 10, 1100);
    // Frames of 10 s: the worker is held while it waits, not inside a call that may hold a lock.
    ASSERT_EQ(1, LoadBytes(picture, giftest::Make(8, 8, {{0, 0, 8, 8, 0, 1000, 0}, {0, 0, 4, 4, 1, 1000, 0}})));
    picture.Draw();
    HANDLE worker = nullptr;
    // Stop gives up the control's own handle, so the test needs a second one to resume the thread
    // and wait for it.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), picture.GetThreadHandle(), GetCurrentProcess(), &worker, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    CScopedHandle owned(worker);
    // Time for the worker to show the first frame and begin its 10 s wait.
    Sleep(200);
    SuspendThread(worker);
    // A suspended thread cannot answer, so Stop waits out this limit. The setting is static and
    // shared by all controls, hence the 5000 afterwards.
    CPictureCtrl::SetStopWaitMs(200);
    picture.Stop();
    CPictureCtrl::SetStopWaitMs(5000);
    EXPECT_EQ(nullptr, picture.GetThreadHandle());
    // Unlike an ordinary Stop, this one leaves no frames behind in the control.
    EXPECT_EQ(0, picture.GetFrameCount());
    EXPECT_EQ(0, picture.Draw());
    ResumeThread(worker);
    // It ends within 5 s although its frame lasts 10 s, so the stop signal must have cut the wait
    // short.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(worker, 5000)) << "the abandoned worker was told to stop";
}

TEST_F(PictureControl, ShowsOnTheScreen) {
    CPictureCtrl still, animated;
    Make(still, 10, 10, 1100);
    Make(animated, 80, 10, 1101);
    ASSERT_EQ(1, LoadBytes(still, giftest::Make(48, 32, {{0, 0, 48, 32, 2}})));
    ASSERT_EQ(1, LoadBytes(animated, giftest::Make(48, 32, {{0, 0, 48, 32, 0, 100, 0}, {24, 0, 24, 32, 1, 100, 0}})));
    still.Draw();
    animated.Draw();
    for (int i = 0; i < 30; ++i) {
        PumpMessages();
        Sleep(10);
    }
    wintest::SaveScreenshot("PictureCtrl");
    CMemoryBitmap shown(48, 32);
    CScopedWindowDC dc(still.GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, 48, 32, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(kBlue, shown.Pixel(20, 20));
    CScopedWindowDC animatedDc(animated.GetHwnd());
    BitBlt(shown.GetHdc(), 0, 0, 48, 32, animatedDc, 0, 0, SRCCOPY);
    // The second frame covers columns 24 to 47, so this point is red in both frames.
    EXPECT_EQ(kRed, shown.Pixel(5, 5));
}
