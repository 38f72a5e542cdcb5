/*
 * Measures text in pixels on an off-screen DC that keeps one font selected from construction on,
 * so both measuring calls depend on the constructor's setup.
 */
#include "ui/GdiTextMeasure.h"
#include <cstring>

namespace {
int PointsOnTheScreen(int points) {
    CScopedWindowDC screen(nullptr);
    // Negative, so GDI matches character height rather than cell height: 9 points at 96 dpi give
    // -12.
    return -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
}
}  // namespace

CGdiTextMeasure::CGdiTextMeasure() : CGdiTextMeasure(kRunDlgFontFace, PointsOnTheScreen(kRunDlgFontPoints)) {}

CGdiTextMeasure::CGdiTextMeasure(const char* face, int height) {
    CScopedWindowDC screen(nullptr);
    m_dc.Reset(CreateCompatibleDC(screen));
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = 400;
    font.lfCharSet = DEFAULT_CHARSET;
    // The zeroed struct keeps the last byte as terminator when a long name is cut.
    strncpy(font.lfFaceName, face ? face : "", LF_FACESIZE - 1);
    m_font.Reset(CreateFontIndirectA(&font));
    // Without a font, the DC measures with its default one.
    if (m_dc.IsValid() && m_font.IsValid()) m_selected.emplace(m_dc.Get(), m_font.Get());
}

void CGdiTextMeasure::BaseUnits(int& x, int& y) {
    x = 0;
    y = 0;
    if (!m_dc.IsValid()) return;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {0, 0};
    TEXTMETRICA metrics = {};
    GetTextExtentPoint32A(m_dc, letters, 52, &size);
    GetTextMetricsA(m_dc, &metrics);
    // Average letter width, rounded: 338 pixels give 13, then 7.
    x = (size.cx / 26 + 1) / 2;
    y = metrics.tmHeight;
}

void CGdiTextMeasure::Measure(const char* text, int& width, int& height) {
    SIZE size = {0, 0};
    const char* t = text ? text : "";
    if (m_dc.IsValid()) GetTextExtentPoint32A(m_dc, t, static_cast<int>(std::strlen(t)), &size);
    width = size.cx;
    height = size.cy;
}
