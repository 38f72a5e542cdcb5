/*
 * Decodes picture bytes into one still OLE picture or a list of GIF frames, renders them into an
 * off-screen bitmap and lets painting copy that bitmap to the window. Loading sizes the window and
 * creates the bitmap; drawing then renders a still picture at once or starts a thread that loops
 * over the frames and invalidates the window after each one it renders. The canvas object holds
 * what both threads use, guarded by its mutex and kept alive by shared references. The window must
 * exist before loading, and loading must succeed before drawing.
 */
#include "ui/PictureCtrl.h"
#include "Core/Log.h"
#include "ui/GifBlocks.h"
#include <atomic>
#include <cstring>
#include <mutex>
#include <olectl.h>
#include <process.h>
#include <vector>

namespace {
std::atomic<unsigned> s_stopWaitMs{5000};

// A picture from bytes through the OLE picture loader (the bytes are copied into a block that the
// stream frees); empty when the loader refuses them.
CScopedCom<IPicture> LoadPictureBytes(const unsigned char* bytes, size_t size) {
    CScopedCom<IPicture> picture;
    if (!size || size > 0x7FFFFFFF) return picture;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
    if (!block) return picture;
    memcpy(static_cast<void*>(block), bytes, size);  // a fixed block's handle is its address
    IStream* stream = nullptr;
    // TRUE makes the stream free the block on its last release; only when no stream was created is
    // the block still owned here and freed by hand.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return picture;
    }
    CScopedCom<IStream> owned(stream);
    if (FAILED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, picture.ReceiveVoid())))
        picture.Reset();
    return picture;
}

// Renders a picture into dc at the given place and size (pixels).
bool RenderPicture(IPicture* picture, HDC dc, int x, int y, int cx, int cy) {
    if (!picture || !dc) return false;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    if (FAILED(picture->get_Width(&width)) || FAILED(picture->get_Height(&height))) return false;
    // OLE pictures measure in HIMETRIC with y growing upwards, so the source starts at y = height
    // and runs over -height; a source of 0 and +height would draw the picture upside down.
    return SUCCEEDED(picture->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr));
}
}  // namespace

// What the control and its animation worker share. The worker holds its own reference, so a
// worker that outlives its control still draws into a canvas that exists.
struct CPictureCtrl::CCanvas {
    CCanvas() : exitEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    // GDI does not delete a bitmap that is selected into a DC, so the original bitmaps go back in
    // before the scoped members free theirs. This runs on whichever thread drops the last
    // reference, the worker's included.
    ~CCanvas() {
        DropSavedArea();
        if (oldBitmap) SelectObject(dc, oldBitmap);
    }

    // Everything below the lock is touched by the worker only with the lock held (the frames are
    // fixed while a worker runs).
    std::mutex lock;
    HWND window = nullptr;
    int width = 0, height = 0;
    bool ready = false;  // the off-screen bitmap exists
    bool gif = false;
    COLORREF background = RGB(255, 255, 255);
    std::atomic<int> exit{0};
    std::atomic<int> running{0};
    CScopedHandle exitEvent;
    CScopedMemDC dc;
    CScopedBitmap bitmap;
    HGDIOBJ oldBitmap = nullptr;
    CScopedMemDC savedDc;  // the area under a frame with dispose method 3
    CScopedBitmap savedBitmap;
    HGDIOBJ savedOld = nullptr;
    std::vector<CPictureFrame> frames;
    size_t current = 0;

    void FillRectWith(const RECT& rect) {
        CScopedBrush brush(CreateSolidBrush(background));
        FillRect(dc, &rect, brush);
    }
    void DropSavedArea() {
        if (savedOld) SelectObject(savedDc, savedOld);
        savedOld = nullptr;
        savedBitmap.Reset();
        savedDc.Reset();
    }
    // Copies the canvas area that the frame is about to cover, so it must run before the frame is
    // rendered. When the DC or bitmap cannot be made nothing is saved, and Dispose then leaves the
    // frame in place.
    void SaveArea(const CPictureFrame& f) {
        DropSavedArea();
        savedDc.Reset(CreateCompatibleDC(dc));
        savedBitmap.Reset(CreateCompatibleBitmap(dc, f.width, f.height));
        if (!savedDc.IsValid() || !savedBitmap.IsValid()) {
            savedBitmap.Reset();
            savedDc.Reset();
            return;
        }
        savedOld = SelectObject(savedDc, savedBitmap);
        BitBlt(savedDc, 0, 0, f.width, f.height, dc, f.left, f.top, SRCCOPY);
    }
    // Undoes a frame before the next is drawn: method 2 fills its rectangle with the background,
    // method 3 puts back the saved area, other values leave the pixels. A 30 x 40 frame at (10,
    // 20) with method 2 clears (10, 20) to (40, 60).
    void Dispose(const CPictureFrame& f) {
        if (f.dispose == 2) {
            FillRectWith(RECT{f.left, f.top, f.left + f.width, f.top + f.height});
        } else if (f.dispose == 3 && savedDc.IsValid()) {
            BitBlt(dc, f.left, f.top, f.width, f.height, savedDc, 0, 0, SRCCOPY);
            DropSavedArea();
        }
    }
    void Run();
};

void CPictureCtrl::CCanvas::Run() {
    {
        // A stop during the wait leaves the loop before the frame's disposal, so a restart does it
        // here first; otherwise SaveArea would store the old frame's own pixels as the area
        // beneath it.
        std::lock_guard<std::mutex> hold(lock);
        Dispose(frames[current]);
    }
    while (!exit) {
        const CPictureFrame& f = frames[current];
        if (f.picture) {
            bool shown;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (f.dispose == 3) SaveArea(f);
                shown = RenderPicture(f.picture.Get(), dc, f.left, f.top, f.width, f.height);
            }
            if (shown) InvalidateRect(window, nullptr, FALSE);
            if (exit) break;
            // The lock is free during the wait, so painting can copy the canvas; the event ends
            // the wait early when a stop is asked for.
            WaitForSingleObject(exitEvent, GifFrameWaitMs(f.delay));
            if (exit) break;
            std::lock_guard<std::mutex> hold(lock);
            Dispose(f);
        }
        // After the last frame the canvas is wiped for the next round: with 3 frames current goes
        // 0, 1, 2, and the step to 3 turns it back to 0.
        if (++current >= frames.size()) {
            current = 0;
            std::lock_guard<std::mutex> hold(lock);
            FillRectWith(RECT{0, 0, width, height});
        }
    }
}

namespace {
// The animation worker: its argument is a heap copy of the canvas reference, dropped at the end.
unsigned __stdcall AnimationThread(void* argument) {
    // Takes ownership of the heap reference, so leaving the thread function drops it; if the
    // control has moved on to another canvas, this one dies here.
    std::unique_ptr<std::shared_ptr<CPictureCtrl::CCanvas>> held(
        static_cast<std::shared_ptr<CPictureCtrl::CCanvas>*>(argument));
    CPictureCtrl::CCanvas& canvas = **held;
    canvas.running = 1;
    try {
        canvas.Run();
    } catch (...) {
        // Nothing to report from here: the log writer belongs to the interface thread.
    }
    canvas.running = 0;
    return 0;
}
}  // namespace

CPictureCtrl::CPictureCtrl() : m_canvas(std::make_shared<CCanvas>()) {}

CPictureCtrl::~CPictureCtrl() { Clear(); }

void CPictureCtrl::SetStopWaitMs(unsigned ms) { s_stopWaitMs = ms; }

int CPictureCtrl::Load(const char* path) {
    Clear();
    if (!path) return 0;
    CScopedHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return 0;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) return 0;
    DWORD bytes = static_cast<DWORD>(size.QuadPart);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return 0;
    void* data = GlobalLock(block);
    DWORD got = 0;
    bool read = data && ReadFile(file, data, bytes, &got, nullptr) && got == bytes;
    if (data) GlobalUnlock(block);
    file.Reset();
    // The block can be freed right after loading, because the pictures are built from copies of
    // the bytes.
    int result = read ? Load(block, bytes) : 0;
    GlobalFree(block);
    return result;
}

int CPictureCtrl::Load(HGLOBAL data, unsigned size) {
    Clear();
    if (!data || !size) return 0;
    // Never read past the block, whatever size the caller claims.
    SIZE_T blockSize = GlobalSize(data);
    if (blockSize < size) size = static_cast<unsigned>(blockSize);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(data));
    if (!bytes) return 0;
    int result = CGifBlocks::IsGif(bytes, size) ? LoadGif(bytes, size) : LoadOther(bytes, size);
    GlobalUnlock(data);
    // A failed loader can leave the gif flag, frames or a picture behind; clearing gives the empty
    // control that callers expect after 0.
    if (!result) Clear();
    return result;
}

int CPictureCtrl::LoadOther(const unsigned char* data, unsigned size) {
    m_still = LoadPictureBytes(data, size);
    if (!m_still) return 0;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    m_still->get_Width(&width);
    m_still->get_Height(&height);
    CScopedWindowDC screen(nullptr);
    // HIMETRIC is 0.01 mm, 2540 to the inch: at 96 DPI a width of 5080 becomes 192 pixels.
    return CreateCanvas(MulDiv(width, GetDeviceCaps(screen, LOGPIXELSX), 2540),
                        MulDiv(height, GetDeviceCaps(screen, LOGPIXELSY), 2540));
}

int CPictureCtrl::LoadGif(const unsigned char* data, unsigned size) {
    CGifBlocks walk;
    if (!walk.Walk(data, size) || walk.Frames().empty()) return 0;
    CCanvas& canvas = *m_canvas;
    canvas.gif = true;
    if (walk.Frames().size() == 1) {
        m_still = LoadPictureBytes(data, size);
        if (!m_still) return 0;
        return CreateCanvas(walk.Width(), walk.Height());
    }
    for (size_t i = 0; i < walk.Frames().size(); ++i) {
        std::vector<unsigned char> image = walk.FrameImage(data, i);
        CPictureFrame frame;
        frame.picture = LoadPictureBytes(image.data(), image.size());
        if (!frame.picture) continue;  // a frame the loader refuses is left out
        const SGifFrameSpan& span = walk.Frames()[i];
        frame.left = span.left;
        frame.top = span.top;
        frame.width = span.width;
        frame.height = span.height;
        frame.delay = span.delay;
        frame.dispose = span.dispose;
        canvas.frames.push_back(std::move(frame));
    }
    if (canvas.frames.empty()) return 0;
    return CreateCanvas(walk.Width(), walk.Height());
}

int CPictureCtrl::CreateCanvas(int width, int height) {
    if (!IsWindow() || width <= 0 || height <= 0) return 0;
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CCanvas& canvas = *m_canvas;
    CScopedWindowDC windowDc(m_hWnd);
    canvas.dc.Reset(CreateCompatibleDC(windowDc));
    // Made from the window DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would be monochrome too.
    canvas.bitmap.Reset(CreateCompatibleBitmap(windowDc, width, height));
    if (!canvas.dc.IsValid() || !canvas.bitmap.IsValid()) return 0;
    canvas.oldBitmap = SelectObject(canvas.dc, canvas.bitmap);
    canvas.window = m_hWnd;
    canvas.width = width;
    canvas.height = height;
    canvas.background = GetSysColor(COLOR_BTNFACE);
    RECT all = {0, 0, width, height};
    FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)));
    // Set last, since Draw and CopyTo take it as the sign that the bitmap is usable.
    canvas.ready = true;
    return 1;
}

int CPictureCtrl::Draw() {
    std::shared_ptr<CCanvas> canvas = m_canvas;
    if (!canvas->ready) return 0;
    if (canvas->gif && canvas->frames.size() > 1) {
        // Only one worker may use the canvas: a zero wait tells a running thread from an ended
        // one, whose handle is then closed.
        if (m_thread.IsValid() && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT) return 0;
        m_thread.Reset();
        canvas->exit = 0;
        ResetEvent(canvas->exitEvent);
        auto* argument = new std::shared_ptr<CCanvas>(canvas);
        // Created suspended so that m_thread is set before the worker runs. Once the thread exists
        // the worker owns the argument; if none was made, it is deleted here.
        uintptr_t thread = _beginthreadex(nullptr, 0, AnimationThread, argument, CREATE_SUSPENDED, nullptr);
        if (!thread) {
            delete argument;
            return 0;
        }
        m_thread.Reset(reinterpret_cast<HANDLE>(thread));
        ResumeThread(m_thread);
        return 0;
    }
    bool shown;
    {
        std::lock_guard<std::mutex> hold(canvas->lock);
        shown = RenderPicture(m_still.Get(), canvas->dc, 0, 0, canvas->width, canvas->height);
    }
    if (!shown) return 0;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 1;
}

void CPictureCtrl::Stop() {
    CCanvas& canvas = *m_canvas;
    // The flag goes before the event, so a worker woken by the event finds it set.
    canvas.exit = 1;
    SetEvent(canvas.exitEvent);
    if (m_thread.IsValid()) {
        DWORD waited = WaitForSingleObject(m_thread, s_stopWaitMs);
        m_thread.Reset();
        if (waited != WAIT_OBJECT_0) {
            // The worker still uses its canvas: leave it that canvas (told to stop) and go on
            // with an empty one.
            LOGTRACE("Picture", 1, "Animation of window %p did not stop in time", static_cast<void*>(m_hWnd));
            m_still.Reset();
            m_canvas = std::make_shared<CCanvas>();
            m_source = RECT{};
            return;
        }
    }
    // Reached only with no worker left, so the signals can be cleared; the picture and the current
    // frame stay, and Draw can start the animation again.
    canvas.running = 0;
    ResetEvent(canvas.exitEvent);
    canvas.exit = 0;
}

void CPictureCtrl::Clear() {
    Stop();
    m_still.Reset();
    m_canvas = std::make_shared<CCanvas>();
    m_source = RECT{};
}

bool CPictureCtrl::CopyTo(HDC dc) {
    std::shared_ptr<CCanvas> canvas = m_canvas;
    std::lock_guard<std::mutex> hold(canvas->lock);
    if (!canvas->ready) return false;
    if (IsRectEmpty(&m_source))
        return BitBlt(dc, 0, 0, canvas->width, canvas->height, canvas->dc, 0, 0, SRCCOPY) != 0;
    return BitBlt(dc, 0, 0, m_source.right - m_source.left, m_source.bottom - m_source.top, canvas->dc,
                  m_source.left, m_source.top, SRCCOPY) != 0;
}

int CPictureCtrl::GetPictureWidth() const { return m_canvas->width; }
int CPictureCtrl::GetPictureHeight() const { return m_canvas->height; }
int CPictureCtrl::GetFrameCount() const {
    if (!m_canvas->ready) return 0;
    // A still picture keeps no entry in frames but counts as 1.
    return m_canvas->frames.empty() ? 1 : static_cast<int>(m_canvas->frames.size());
}
bool CPictureCtrl::IsAnimated() const { return m_canvas->gif && m_canvas->frames.size() > 1; }
// Asks the current canvas only: after a stop that timed out it is false, even if the old worker
// still runs.
bool CPictureCtrl::IsRunning() const { return m_canvas->running != 0; }
COLORREF CPictureCtrl::GetBkColor() const { return m_canvas->background; }

bool CPictureCtrl::OnPaint() {
    CScopedPaint paint(m_hWnd);
    CopyTo(paint);
    return true;
}

// The worker invalidates this window, so it is stopped while the handle still exists.
void CPictureCtrl::OnDestroy() { Stop(); }
