#pragma once
// CDoubleBufferDC: an off-screen drawing context for one paint. Made over the paint's device
// context, it covers the target's clip box; everything drawn into GetHdc() goes to an off-screen
// bitmap, which the destructor copies to the same place of the target in one block transfer, so a
// repaint never flickers. The buffer starts filled with the target's background colour.
//
// On a printer, or when the off-screen bitmap cannot be made, drawing goes straight into the target
// (so nothing drawn is ever lost in a bitmap that is not shown).
#include "Core/ScopedWin.h"

class CDoubleBufferDC {
public:
    explicit CDoubleBufferDC(HDC target);
    ~CDoubleBufferDC();
    CDoubleBufferDC(const CDoubleBufferDC&) = delete;
    CDoubleBufferDC& operator=(const CDoubleBufferDC&) = delete;

    HDC GetHdc() const { return m_buffered ? m_memory.Get() : m_target; }
    operator HDC() const { return GetHdc(); }  // NOLINT: handed straight to drawing calls
    bool IsBuffered() const { return m_buffered; }
    const RECT& Area() const { return m_rect; }  // the clip box, in the target's logical units

private:
    HDC m_target;
    RECT m_rect = {};
    bool m_buffered = false;
    CScopedMemDC m_memory;
    CScopedBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
