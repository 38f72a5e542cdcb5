#pragma once
// Text measures of the run-time dialogs taken with a real font, selected into a memory device
// context compatible with the screen.
#include "Core/ScopedWin.h"
#include "ui/RunDlgLayout.h"
#include <optional>

class CGdiTextMeasure : public CDlgTextMeasure {
public:
    // The dialogs measure with "MS Sans Serif", LOGFONT height -8, weight 400.
    CGdiTextMeasure(const char* face = "MS Sans Serif", int height = -8, int weight = 400);
    void Measure(const char* text, int& width, int& height) override;

private:
    CScopedMemDC m_dc;
    CScopedFont m_font;
    std::optional<CScopedSelect> m_selected;  // declared last: deselected before the font goes
};
