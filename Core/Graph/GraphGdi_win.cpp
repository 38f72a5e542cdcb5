// The drawing objects as GDI objects.
#include "Core/Graph/GraphGdi.h"
#include "Core/ScopedWin.h"
#include <atomic>
#include <cstring>

namespace graphgdi {
extern std::atomic<int> g_live;
}

namespace {
// A null from a failed GDI call passes through uncounted, which matches KlxGdiDelete: it returns
// on null before lowering the count.
KlxGdiHandle Counted(HGDIOBJ object) {
    if (object) ++graphgdi::g_live;
    return object;
}
}  // namespace

KlxGdiHandle KlxGdiCreateBrush(uint32_t color) { return Counted(CreateSolidBrush(color)); }
KlxGdiHandle KlxGdiCreatePen(int style, int width, uint32_t color) {
    // PS_SOLID to PS_INSIDEFRAME is 0 to 6, the same style range the build without GDI accepts.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    return Counted(CreatePen(style, width, color));
}
KlxGdiHandle KlxGdiCreateFont(const KlxFontDesc& desc) {
    LOGFONTA font = {};
    font.lfHeight = desc.height;
    font.lfEscapement = desc.escapement;
    font.lfWeight = desc.weight;
    font.lfItalic = desc.italic;
    font.lfUnderline = desc.underline;
    font.lfCharSet = desc.charSet;
    // Copies 31 of the 32 bytes; the last stays zero from the initializer, so the name is
    // terminated even when desc.face fills its array.
    memcpy(font.lfFaceName, desc.face, sizeof(font.lfFaceName) - 1);
    return Counted(CreateFontIndirectA(&font));
}
void KlxGdiDelete(KlxGdiHandle object) {
    if (!object) return;
    --graphgdi::g_live;
    DeleteObject(static_cast<HGDIOBJ>(object));
}
bool KlxGdiMeasureFont(KlxGdiHandle font, int* lineHeight, int* charWidth) {
    CScopedWindowDC screen(nullptr);
    if (!screen.Get() || !font) return false;
    // Text metrics describe the font selected into the context, hence the selection first.
    // Declared after screen, this object is destroyed before it.
    CScopedSelect selected(screen, static_cast<HGDIOBJ>(font));
    TEXTMETRICA metrics = {};
    // On failure both outputs stay untouched. The third is an integer division: an average width
    // of 7 gives 7 + 2 = 9.
    if (!GetTextMetricsA(screen, &metrics)) return false;
    *lineHeight = metrics.tmHeight + metrics.tmExternalLeading + 1;
    *charWidth = metrics.tmAveCharWidth + metrics.tmAveCharWidth / 3;
    return true;
}
uint32_t KlxGdiSysColor(KlxSysColor which) {
    switch (which) {
        case KlxSysColor::Menu: return GetSysColor(COLOR_MENU);
        case KlxSysColor::ActiveBorder: return GetSysColor(COLOR_ACTIVEBORDER);
        case KlxSysColor::ActiveCaption: return GetSysColor(COLOR_ACTIVECAPTION);
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}
