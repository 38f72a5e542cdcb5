// The off-screen bitmap a window keeps between paints.
#include "ui/PaintBuffer.h"

HDC CPaintBuffer::Prepare(HDC target, int width, int height) {
    if (m_bitmap.IsValid() && m_size.cx == width && m_size.cy == height) return m_memory.Get();
    Free();
    if (width <= 0 || height <= 0) return nullptr;
    m_memory.Reset(CreateCompatibleDC(target));
    if (m_memory.IsValid()) m_bitmap.Reset(CreateCompatibleBitmap(target, width, height));
    if (!m_bitmap.IsValid()) {
        m_memory.Reset();
        return nullptr;
    }
    m_oldBitmap = SelectObject(m_memory, m_bitmap);
    m_size = {width, height};
    return m_memory.Get();
}

void CPaintBuffer::Free() {
    // The bitmap can only be deleted once it is no longer selected.
    if (m_memory.IsValid() && m_oldBitmap) SelectObject(m_memory, m_oldBitmap);
    m_oldBitmap = nullptr;
    m_bitmap.Reset();
    m_memory.Reset();
    m_size = {};
}
