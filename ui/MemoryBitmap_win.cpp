/*
 * Makes a top-down 32-bit DIB section that GDI draws on through the memory context and Pixel reads
 * directly through m_bits. The constructor sets that pointer last, so a valid object has its
 * context, bitmap and selection all in place, and Fill and Pixel check this first.
 */
#include "ui/MemoryBitmap.h"

CMemoryBitmap::CMemoryBitmap(int width, int height) : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0) return;
    CScopedWindowDC screen(nullptr);
    m_dc.Reset(CreateCompatibleDC(screen));
    if (!m_dc.IsValid()) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap.Reset(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!m_bitmap.IsValid() || !bits) return;
    m_selected.emplace(m_dc.Get(), m_bitmap.Get());
    m_bits = static_cast<uint32_t*>(bits);
}

void CMemoryBitmap::Fill(COLORREF color) {
    if (!IsValid()) return;
    CScopedBrush brush(CreateSolidBrush(color));
    RECT all = {0, 0, m_width, m_height};
    FillRect(m_dc, &all, brush);
}

COLORREF CMemoryBitmap::Pixel(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    GdiFlush();  // drawing may still be queued
    uint32_t v = m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    // The stored word has red in the high byte and COLORREF has it in the low one: 0x00FF8000
    // comes back as 0x000080FF.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
