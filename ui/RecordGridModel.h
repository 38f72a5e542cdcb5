#pragma once
// The parts of the record grid that need no window: its colour tables, the tool identifiers of
// its cell tooltips and the size its in-place editor grows to.
#include "Core/TxtArray.h"
#include <cstdint>
#include <vector>

// Colours are 0x00BBGGRR values; kNoGridColor (-1) means "none set", so the default stays.
constexpr uint32_t kNoGridColor = 0xFFFFFFFF;

class CRecordGridColors {
public:
    static constexpr int kRows = 10000;  // rows 0..9999 can be coloured

    CRecordGridColors();
    // White background, black text, every table entry none, overrides off and empty.
    void ResetColors();

    uint32_t GetDefaultBkColor() const { return m_defaultBk; }
    uint32_t GetDefaultTextColor() const { return m_defaultText; }
    void SetDefaultColors(uint32_t background, uint32_t text) {
        m_defaultBk = background;
        m_defaultText = text;
    }
    // Rows outside 0..9999 are ignored.
    void SetRowTextColor(int row, uint32_t color);
    void SetRowBkColor(int row, uint32_t color);
    // A cell's own text colour (key "row+column", value the decimal colour); switches the overrides on.
    void SetCellTextColor(int row, int column, uint32_t color);
    void SetUseOverrides(int use) { m_useOverrides = use; }

    // kNoGridColor for rows outside 0..9999; with the overrides on, the cell's own colour when it
    // has one; else the row's text colour.
    uint32_t GetCellTextColor(int row, int column) const;
    uint32_t GetRowBkColor(int row) const;  // kNoGridColor outside 0..9999

private:
    uint32_t m_defaultBk = 0xFFFFFF, m_defaultText = 0;
    std::vector<uint32_t> m_rowText, m_rowBk;
    int m_useOverrides = 0;
    CTxtArray m_overrides;
};

// Cell tooltips: the tool identifier of a cell is row x 1024 + column + 1; 0 stands for row 0,
// column 0 as well.
unsigned RecordCellToolId(int row, int column);
void RecordCellFromToolId(unsigned id, int& row, int& column);
// The most characters a cell tooltip shows (the buffer of the notification holds 80 with the
// terminator).
constexpr int kRecordTipChars = 79;

// The in-place editor's rectangle after its text changed (all in the grid's client coordinates):
// a single-line editor widens to the text width + 5 and grows to the text height, never beyond the
// grid's client right and bottom edges - 2; it never shrinks.
struct SGridRect {
    int left, top, right, bottom;
};
SGridRect RecordEditSingleLine(SGridRect editor, int textWidth, int textHeight, int clientRight, int clientBottom);
