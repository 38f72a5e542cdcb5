#pragma once
// CDoubleBufferDC: an off-screen drawing context for one paint. Made over the paint's device
// context, it covers the target's clip box; everything drawn into GetHdc() goes to an off-screen
// bitmap, which the destructor copies to the same place of the target in one block transfer, so a
// repaint never flickers. The buffer starts filled with the target's background colour.
//
// On a printer, or when the off-screen bitmap cannot be made, drawing goes straight into the target
// (so nothing drawn is ever lost in a bitmap that is not shown).
#include "Core/ScopedWin.h"

class CPaintBuffer;

class CDoubleBufferDC {
public:
    explicit CDoubleBufferDC(HDC target);
    // The same over the bitmap a window keeps (made again when client, the window's client size in
    // device pixels, changes): the paint draws into it clipped to the clip box, and the context is
    // given back as it was before the paint.
    CDoubleBufferDC(HDC target, CPaintBuffer& kept, SIZE client);
    ~CDoubleBufferDC();
    CDoubleBufferDC(const CDoubleBufferDC&) = delete;
    CDoubleBufferDC& operator=(const CDoubleBufferDC&) = delete;

    HDC GetHdc() const { return m_buffered ? (m_kept ? m_kept : m_memory.Get()) : m_target; }
    operator HDC() const { return GetHdc(); }  // NOLINT: handed straight to drawing calls
    bool IsBuffered() const { return m_buffered; }
    const RECT& Area() const { return m_rect; }  // the clip box, in the target's logical units

private:
    void FillBackground();

    HDC m_target;
    RECT m_rect = {};
    bool m_buffered = false;
    CScopedMemDC m_memory;
    CScopedBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    HDC m_kept = nullptr;  // the kept buffer's context, and its state saved before the paint
    int m_keptState = 0;
};
