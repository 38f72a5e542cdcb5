#pragma once
// The drawing objects of the chart library (brushes, pens, fonts) as opaque handles, so that the
// tables of named colours, pens and fonts and the chart model stay portable. In the Windows builds
// the handles are GDI objects (HBRUSH, HPEN, HFONT); natively, where there is no GDI, they are
// tokens of our own that draw nothing, and fonts cannot be measured.
#include <cstdint>

using KlxGdiHandle = void*;

// What a font is made from (the parts of a LOGFONT the library sets; everything else is 0).
struct KlxFontDesc {
    int height = 0;         // logical units; negative: character height
    int escapement = 0;     // tenths of a degree (900: reading upwards)
    int weight = 400;       // 100 .. 900
    uint8_t italic = 0;     // non-zero: on
    uint8_t underline = 0;  // non-zero: on
    uint8_t charSet = 1;    // 1 = DEFAULT_CHARSET
    char face[32] = {};     // at most 31 characters
};

// System colours the colour texts can name.
enum class KlxSysColor { Menu, ActiveBorder, ActiveCaption };

// Each returns null when the object cannot be made.
KlxGdiHandle KlxGdiCreateBrush(uint32_t color);
KlxGdiHandle KlxGdiCreatePen(int style, int width, uint32_t color);
KlxGdiHandle KlxGdiCreateFont(const KlxFontDesc& desc);
void KlxGdiDelete(KlxGdiHandle object);
// Line height (text height + external leading + 1) and character width (average width plus a
// third of it) of a font on the screen; false when the metrics cannot be read.
bool KlxGdiMeasureFont(KlxGdiHandle font, int* lineHeight, int* charWidth);
// 0x00BBGGRR of a system colour, read at each call (0 where the system has none).
uint32_t KlxGdiSysColor(KlxSysColor which);
// Objects made and not yet deleted through these functions (tests check that nothing leaks).
int KlxGdiLiveObjects();

// Owns one drawing object: deleted with the owner; moved, never copied, so that no copy deletes
// an object another entry still uses.
class CGdiObject {
public:
    CGdiObject() = default;
    explicit CGdiObject(KlxGdiHandle handle) : m_handle(handle) {}
    ~CGdiObject() { Reset(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    CGdiObject(CGdiObject&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    CGdiObject& operator=(CGdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = other.m_handle;
            other.m_handle = nullptr;
        }
        return *this;
    }
    KlxGdiHandle Get() const { return m_handle; }
    void Reset() {
        if (m_handle) KlxGdiDelete(m_handle);
        m_handle = nullptr;
    }

private:
    KlxGdiHandle m_handle = nullptr;
};
