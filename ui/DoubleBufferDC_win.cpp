// The off-screen buffer of one paint.
#include "ui/DoubleBufferDC.h"
#include "ui/PaintBuffer.h"

namespace {
// The memory context maps logical units as the target does (its mode and extents; the origins
// are each constructor's own).
void CopyMapping(HDC target, HDC memory) {
    SetMapMode(memory, GetMapMode(target));
    SIZE extent;
    GetWindowExtEx(target, &extent);
    SetWindowExtEx(memory, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(target, &extent);
    SetViewportExtEx(memory, extent.cx, extent.cy, nullptr);
}
}  // namespace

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
            CopyMapping(target, m_memory);
            SetWindowOrgEx(m_memory, m_rect.left, m_rect.top, nullptr);
            m_buffered = true;
        } else {
            m_memory.Reset();  // no bitmap: draw straight into the target
        }
    }
    FillBackground();
}

CDoubleBufferDC::CDoubleBufferDC(HDC target, CPaintBuffer& kept, SIZE client) : m_target(target) {
    GetClipBox(target, &m_rect);
    const bool printing = GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER;
    if (!printing && m_rect.right > m_rect.left && m_rect.bottom > m_rect.top) {
        // The buffer maps logical units to device pixels as the target does, so it must reach the
        // clip box's far corner even when the caller's size falls short of it.
        RECT device = m_rect;
        LPtoDP(target, reinterpret_cast<POINT*>(&device), 2);
        const int width = client.cx > device.right ? client.cx : device.right;
        const int height = client.cy > device.bottom ? client.cy : device.bottom;
        HDC memory = device.left >= 0 && device.top >= 0 ? kept.Prepare(target, width, height) : nullptr;
        if (memory) {
            // Each paint starts from the context as it was made: what one paint selects or sets
            // does not reach the next.
            m_keptState = SaveDC(memory);
            CopyMapping(target, memory);
            POINT origin;
            GetWindowOrgEx(target, &origin);
            SetWindowOrgEx(memory, origin.x, origin.y, nullptr);
            GetViewportOrgEx(target, &origin);
            SetViewportOrgEx(memory, origin.x, origin.y, nullptr);
            // Drawn outside the clip box, nothing would be shown: skip it as a buffer of the clip
            // box's size would.
            IntersectClipRect(memory, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
            m_kept = memory;
            m_buffered = true;
        }
    }
    FillBackground();
}

void CDoubleBufferDC::FillBackground() {
    HDC dc = GetHdc();
    COLORREF background = GetBkColor(m_target);
    COLORREF previous = SetBkColor(dc, background);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &m_rect, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

CDoubleBufferDC::~CDoubleBufferDC() {
    if (!m_buffered) return;
    BitBlt(m_target, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, GetHdc(),
           m_rect.left, m_rect.top, SRCCOPY);
    if (m_kept)
        RestoreDC(m_kept, m_keptState);
    else
        SelectObject(m_memory, m_oldBitmap);
}
