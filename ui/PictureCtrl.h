#pragma once
// CPictureCtrl: a static control that shows a picture file. A GIF image with more than one frame is
// animated on a worker thread of its own (frames with their delays and dispose methods); a GIF
// with one frame and every format that the system's OLE picture loader reads (bitmaps, icons,
// JPEG, ...) show still. The control resizes itself to the picture, draws into an off-screen
// bitmap and copies that bitmap to the screen when painted.
//
//   CPictureCtrl picture;
//   picture.Create("STATIC", "", WS_CHILD | WS_VISIBLE, rect, dialog, 1100);
//   if (picture.Load("C:/Help/pic1.gif")) picture.Draw();
//
// The off-screen canvas (bitmap, frames, lock) is shared with the worker: rendering and painting
// never overlap, and a worker that does not stop in time keeps the canvas alive until it ends,
// while the control goes on with a new empty one.
#include "Core/ScopedWin.h"
#include "ui/Wnd.h"
#include <memory>
#include <ocidl.h>

// One frame of an animation.
struct CPictureFrame {
    CScopedCom<IPicture> picture;
    int width = 0, height = 0, left = 0, top = 0;  // pixels, from the image descriptor
    int delay = -1;    // hundredths of a second; -1 without a graphic control extension
    int dispose = 0;   // 0..7
};

class CPictureCtrl : public CWnd {
public:
    CPictureCtrl();
    ~CPictureCtrl() override;

    // Loads a picture file (read whole, sharing denied to writers); 1 on success, 0 when the file
    // cannot be read or holds no picture.
    int Load(const char* path);
    // Loads from a global memory block of size bytes (the block stays the caller's); 1 when a
    // picture is ready to be shown, 0 otherwise (the control is then empty).
    int Load(HGLOBAL data, unsigned size);
    // Shows the loaded picture: a still picture is rendered at once (1; 0 when rendering fails);
    // an animation starts its worker unless it runs (0). 0 before a successful load.
    int Draw();
    // Stops the animation; waits for the worker at most 5000 ms.
    void Stop();
    // Stops the animation and empties the control: no picture, no canvas, white background.
    void Clear();

    // Copies the off-screen picture to dc at (0, 0), as painting does; false without a canvas.
    bool CopyTo(HDC dc);

    int GetPictureWidth() const;
    int GetPictureHeight() const;
    int GetFrameCount() const;
    bool IsAnimated() const;  // a GIF of more than one frame
    bool IsRunning() const;   // the worker is inside its loop
    COLORREF GetBkColor() const;

    HANDLE GetThreadHandle() const { return m_thread.Get(); }  // the worker's, null when none

    // The longest wait for the worker to stop, in ms (5000; tests shorten it).
    static void SetStopWaitMs(unsigned ms);

    struct CCanvas;

protected:
    bool OnPaint() override;
    void OnDestroy() override;

private:
    int LoadGif(const unsigned char* data, unsigned size);
    int LoadOther(const unsigned char* data, unsigned size);
    int CreateCanvas(int width, int height);

    std::shared_ptr<CCanvas> m_canvas;
    CScopedCom<IPicture> m_still;  // a picture that is not animated
    RECT m_source = {};            // empty: paint the whole picture
    CScopedHandle m_thread;
};
