#include "ui/GdiTextMeasure.h"
#include <cstring>

CGdiTextMeasure::CGdiTextMeasure(const char* face, int height, int weight) {
    CScopedWindowDC screen(nullptr);
    m_dc.Reset(CreateCompatibleDC(screen));
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    strncpy(font.lfFaceName, face ? face : "", LF_FACESIZE - 1);
    m_font.Reset(CreateFontIndirectA(&font));
    if (m_dc.IsValid() && m_font.IsValid()) m_selected.emplace(m_dc.Get(), m_font.Get());
}

void CGdiTextMeasure::Measure(const char* text, int& width, int& height) {
    SIZE size = {0, 0};
    const char* t = text ? text : "";
    if (m_dc.IsValid()) GetTextExtentPoint32A(m_dc, t, static_cast<int>(std::strlen(t)), &size);
    width = size.cx;
    height = size.cy;
}
