#pragma once
// CMemoryBitmap: an off-screen 32-bit bitmap selected into its own device context, compatible
// with the screen. Windows and controls draw into it as into a window; its pixels can be read
// back (tests check drawings by their pixels, charts are saved from it).
#include "Core/ScopedWin.h"
#include <cstdint>
#include <optional>

class CMemoryBitmap {
public:
    CMemoryBitmap(int width, int height);  // all pixels black; IsValid() false when GDI refused
    CMemoryBitmap(const CMemoryBitmap&) = delete;
    CMemoryBitmap& operator=(const CMemoryBitmap&) = delete;

    bool IsValid() const { return m_bits != nullptr; }
    HDC GetHdc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Fill(COLORREF color);
    // The colour of a pixel (0x00BBGGRR); CLR_INVALID outside the bitmap.
    COLORREF Pixel(int x, int y) const;

private:
    int m_width, m_height;
    uint32_t* m_bits = nullptr;  // top-down rows of 0x00RRGGBB
    CScopedMemDC m_dc;
    CScopedBitmap m_bitmap;
    std::optional<CScopedSelect> m_selected;  // declared last: deselected before the bitmap goes
};
