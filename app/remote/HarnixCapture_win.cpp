// The pixels of another program's window and raising it above the others.
#include "app/remote/HarnixBitmap.h"
#include "app/remote/HarnixSystemDesktop.h"
#include "Core/ScopedWin.h"
#include "Core/WinPrelude.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
HWND Handle(uint32_t window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }
}  // namespace

void CHarnixSystemDesktop::Raise(uint32_t window, bool topmost) {
    SetWindowPos(Handle(window), topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

int CHarnixSystemDesktop::Capture(uint32_t window, bool fullScreen, int margin, CCapturedImage& out) {
    out = CCapturedImage();
    HWND hwnd = Handle(window);
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect)) return -2;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (fullScreen) {
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    } else {
        // A window smaller than the margins gives an empty picture, never a negative size.
        width = std::max(0, width - 2 * margin);
        height = std::max(0, height - 2 * margin);
    }
    // A fixed format: 32-bit top-down rows, whatever the screen's depth.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = std::max(width, 1);
    info.bmiHeader.biHeight = -std::max(height, 1);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // From the screen where the window lies: the window was raised above the others, and its own
    // device context would leave out the child windows that draw the chart.
    CScopedWindowDC source(nullptr);
    if (!source.Get()) return -2;
    CScopedMemDC memory(CreateCompatibleDC(source));
    void* bits = nullptr;
    CScopedBitmap bitmap(CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory.IsValid() || !bitmap.IsValid() || !bits) return -1;
    {
        CScopedSelect selected(memory, bitmap);
        if (width > 0 && height > 0) BitBlt(memory, 0, 0, width, height, source, fullScreen ? 0 : rect.left, fullScreen ? 0 : rect.top, SRCCOPY);
        GdiFlush();
    }
    try {
        out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    out.width = width;
    out.height = height;
    const uint32_t* rows = static_cast<const uint32_t*>(bits);
    const size_t stride = static_cast<size_t>(std::max(width, 1));
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y) * width], rows + y * stride, static_cast<size_t>(width) * 4);
    for (uint32_t& px : out.pixels) px &= 0x00FFFFFF;
    return 0;
}
