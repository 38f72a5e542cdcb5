// The off-screen buffer of one paint.
#include "ui/DoubleBufferDC.h"

CDoubleBufferDC::CDoubleBufferDC(HDC target) : m_target(target) {
    GetClipBox(target, &m_rect);
    const bool printing = GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER;
    if (!printing && m_rect.right > m_rect.left && m_rect.bottom > m_rect.top) {
        m_memory.Reset(CreateCompatibleDC(target));
        RECT device = m_rect;
        LPtoDP(target, reinterpret_cast<POINT*>(&device), 2);
        if (m_memory.IsValid())
            m_bitmap.Reset(CreateCompatibleBitmap(target, device.right - device.left, device.bottom - device.top));
        if (m_bitmap.IsValid()) {
            m_oldBitmap = SelectObject(m_memory, m_bitmap);
            SetMapMode(m_memory, GetMapMode(target));
            SIZE extent;
            GetWindowExtEx(target, &extent);
            SetWindowExtEx(m_memory, extent.cx, extent.cy, nullptr);
            GetViewportExtEx(target, &extent);
            SetViewportExtEx(m_memory, extent.cx, extent.cy, nullptr);
            SetWindowOrgEx(m_memory, m_rect.left, m_rect.top, nullptr);
            m_buffered = true;
        } else {
            m_memory.Reset();  // no bitmap: draw straight into the target
        }
    }
    HDC dc = GetHdc();
    COLORREF background = GetBkColor(target);
    COLORREF previous = SetBkColor(dc, background);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &m_rect, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

CDoubleBufferDC::~CDoubleBufferDC() {
    if (!m_buffered) return;
    BitBlt(m_target, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_memory,
           m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_memory, m_oldBitmap);
}
