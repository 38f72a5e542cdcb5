#pragma once
// CPaintBuffer: the off-screen bitmap a window keeps between its paints (with the memory context it
// is selected into), so that a repaint - one per mouse move over a chart - does not make and free a
// bitmap of the window's size every time. It is made again only when the size asked for changes,
// and freed with its owner (or by Free, when the window goes).
#include "Core/ScopedWin.h"

class CPaintBuffer {
public:
    CPaintBuffer() = default;
    ~CPaintBuffer() { Free(); }
    CPaintBuffer(const CPaintBuffer&) = delete;
    CPaintBuffer& operator=(const CPaintBuffer&) = delete;

    // The memory context, its bitmap compatible with target and width x height device pixels, the
    // one of the last call when the size is the same; null when GDI cannot make it (nothing is kept).
    HDC Prepare(HDC target, int width, int height);
    void Free();

    HBITMAP GetBitmap() const { return m_bitmap.Get(); }  // null while none is kept
    SIZE GetSize() const { return m_size; }                // 0 x 0 while none is kept

private:
    CScopedMemDC m_memory;
    CScopedBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    SIZE m_size = {};
};
