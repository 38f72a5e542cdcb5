// Colour texts and colour arithmetic.
#include "Core/Graph/KLXGraph.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include <cctype>
#include <cstdlib>

namespace {
// Red goes into the low byte, green into bits 8 to 15 and blue into bits 16 to 23, so Rgb(255,
// 128, 0) is 0x000080FF. Callers must pass 0..255: a larger value would spill into the next
// channel.
constexpr KlxColorValue Rgb(int r, int g, int b) {
    return static_cast<KlxColorValue>(r) | (static_cast<KlxColorValue>(g) << 8) | (static_cast<KlxColorValue>(b) << 16);
}

struct NamedColor {
    const char* word;
    KlxColorValue colour;
};
// GetColorRef walks this list in order and ignores case. Both spellings of grey need their own row
// with equal values.
const NamedColor kFixedColors[] = {
    {"BLACK", Rgb(0, 0, 0)},          {"RED", Rgb(255, 0, 0)},          {"GREEN", Rgb(0, 255, 0)},
    {"OLIVE", Rgb(0, 128, 0)},        {"BLUE", Rgb(0, 0, 255)},         {"YELLOW", Rgb(255, 255, 0)},
    {"CYAN", Rgb(0, 255, 255)},       {"LIGHTCYAN", Rgb(192, 255, 255)}, {"DARKCYAN", Rgb(64, 128, 128)},
    {"MAGENTA", Rgb(255, 0, 255)},    {"DARKMAGENTA", Rgb(128, 0, 64)}, {"WHITE", Rgb(255, 255, 255)},
    {"LIGHTGRAY", Rgb(230, 230, 230)}, {"LIGHTGREY", Rgb(230, 230, 230)}, {"GRAY", Rgb(192, 192, 192)},
    {"GREY", Rgb(192, 192, 192)},     {"DARKGREY", Rgb(92, 92, 92)},    {"DARKGRAY", Rgb(92, 92, 92)},
    {"BLACKGREY", Rgb(48, 48, 48)},   {"BLACKGRAY", Rgb(48, 48, 48)},   {"ORANGE", Rgb(255, 128, 0)},
    {"BROWN", Rgb(128, 128, 0)},      {"GOLD", Rgb(217, 217, 25)},      {"PINK", Rgb(188, 143, 143)},
};

// Field n counts from 1. A value outside 0..255 becomes 0 and is not limited to the nearest end,
// so "300,10,10" has no red at all.
int Channel(const char* text, int n) {
    int v = strfldInt(text, ',', n);
    return (v < 0 || v > 255) ? 0 : v;
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
}  // namespace

// The first matching form wins. An unknown word gives 0, the same value as black, so a caller
// cannot tell the two apart.
KlxColorValue CKLXGraph::GetColorRef(const char* text) {
    if (!text || !*text) return 0;
    // Tested before the digit branch, which would otherwise take the leading '0' as an "r,g,b"
    // text. The digits are in 0x00BBGGRR order: "0xFF" is red and "0xFF0000" is blue.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return static_cast<KlxColorValue>(strtoul(text + 2, nullptr, 16));
    if (isdigit(static_cast<unsigned char>(text[0]))) return Rgb(Channel(text, 1), Channel(text, 2), Channel(text, 3));
    if (StrCmpNoCase(text, "MENU", 1) == 0) return KlxGdiSysColor(KlxSysColor::Menu);
    if (StrCmpNoCase(text, "BORDER", 1) == 0) return KlxGdiSysColor(KlxSysColor::ActiveBorder);
    if (StrCmpNoCase(text, "TITLE", 1) == 0) return KlxGdiSysColor(KlxSysColor::ActiveCaption);
    // The fixed words come before the table, so a colour entry named "Red" cannot change what the
    // text "Red" means.
    for (const NamedColor& named : kFixedColors)
        if (StrCmpNoCase(text, named.word, 1) == 0) return named.colour;
    // A colour entry's name (searched only: reading a colour text never loads or adds entries).
    if (s_instance)
        if (CKLX_Color* entry = s_instance->FindColor(text)) return entry->colour;
    return 0;
}

// Works on signed ints so that a negative offset can take a channel below 0 before it is limited.
// 0x000A64FA (250, 100, 10) shifted by 20, 20, -20 gives 255, 120, 0, which is 0x000078FF.
KlxColorValue CKLX_Color::ShiftColor(KlxColorValue c, int dRed, int dGreen, int dBlue) {
    return Rgb(Clamp255(static_cast<int>(c & 0xFF) + dRed), Clamp255(static_cast<int>((c >> 8) & 0xFF) + dGreen),
               Clamp255(static_cast<int>((c >> 16) & 0xFF) + dBlue));
}

// 0x000A64FA becomes 0x00F59B05. The top byte is dropped, and inverting twice gives back the three
// channels.
KlxColorValue CKLX_Color::InvertColor(KlxColorValue c) {
    return Rgb(255 - static_cast<int>(c & 0xFF), 255 - static_cast<int>((c >> 8) & 0xFF),
               255 - static_cast<int>((c >> 16) & 0xFF));
}
