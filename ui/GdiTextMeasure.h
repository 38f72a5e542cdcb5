#pragma once
// Text measures of the run-time dialogs taken with the font their templates give them, created as
// the dialog manager creates it (points for the screen's resolution) and selected into a memory
// device context compatible with the screen.
#include "Core/ScopedWin.h"
#include "ui/RunDlgLayout.h"
#include <optional>

class CGdiTextMeasure : public CDlgTextMeasure {
public:
    // The run-time dialogs' font: kRunDlgFontFace at kRunDlgFontPoints on the screen.
    CGdiTextMeasure();
    // face at a LOGFONT height (negative: the character height in pixels), weight 400.
    CGdiTextMeasure(const char* face, int height);
    void Measure(const char* text, int& width, int& height) override;
    // As the dialog manager takes them from the font: the average width of the 52 letters, rounded,
    // and the character height.
    void BaseUnits(int& x, int& y) override;

private:
    CScopedMemDC m_dc;
    CScopedFont m_font;
    std::optional<CScopedSelect> m_selected;  // declared last: deselected before the font goes
};
