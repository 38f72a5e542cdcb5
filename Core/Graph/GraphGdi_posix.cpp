// Without GDI: every object is a token of its own (a small allocation, so that handles differ and
// a leak shows under the address sanitizer); nothing is drawn and fonts cannot be measured.
#include "Core/Graph/GraphGdi.h"
#include <atomic>

namespace graphgdi {
extern std::atomic<int> g_live;
}

namespace {
struct Token {
    int kind;
};
KlxGdiHandle MakeToken(int kind) {
    ++graphgdi::g_live;
    return new Token{kind};
}
}  // namespace

KlxGdiHandle KlxGdiCreateBrush(uint32_t) { return MakeToken(1); }
KlxGdiHandle KlxGdiCreatePen(int style, int width, uint32_t) {
    if (style < 0 || style > 6 || width < 0) return nullptr;  // as the system refuses such pens
    return MakeToken(2);
}
KlxGdiHandle KlxGdiCreateFont(const KlxFontDesc&) { return MakeToken(3); }
void KlxGdiDelete(KlxGdiHandle object) {
    if (!object) return;
    --graphgdi::g_live;
    delete static_cast<Token*>(object);
}
bool KlxGdiMeasureFont(KlxGdiHandle, int*, int*) { return false; }
uint32_t KlxGdiSysColor(KlxSysColor) { return 0; }
