/*
 * Keeps the grid's colours and does the arithmetic for its tip identifiers and editor size. Row
 * colours sit in fixed tables indexed by row, while cell colours are stored as text under a key of
 * row and column. A text colour lookup tries the cell first, if overrides are on, and then falls
 * back to the row. The free functions hold no state.
 */
#include "ui/RecordGridModel.h"
#include "Core/Txt.h"
#include <algorithm>
#include <cstdlib>

CRecordGridColors::CRecordGridColors() { ResetColors(); }

void CRecordGridColors::ResetColors() {
    m_defaultBk = 0xFFFFFF;
    m_defaultText = 0;
    m_rowText.assign(kRows, kNoGridColor);
    m_rowBk.assign(kRows, kNoGridColor);
    m_useOverrides = 0;
    m_overrides.RemoveAll();
}

void CRecordGridColors::SetRowTextColor(int row, uint32_t color) {
    if (row >= 0 && row < kRows) m_rowText[static_cast<size_t>(row)] = color;
}

void CRecordGridColors::SetRowBkColor(int row, uint32_t color) {
    if (row >= 0 && row < kRows) m_rowBk[static_cast<size_t>(row)] = color;
}

namespace {
CTxt CellKey(int row, int column) {
    // The plus sign keeps cells apart: row 1, column 23 and row 12, column 3 would otherwise share
    // the key "123".
    CTxt key;
    key.Format("%d+%d", row, column);
    return key;
}
}  // namespace

void CRecordGridColors::SetCellTextColor(int row, int column, uint32_t color) {
    CTxt value;
    value.Format("%lu", static_cast<unsigned long>(color));
    m_overrides.SetValue(CellKey(row, column), value);
    m_useOverrides = 1;
}

uint32_t CRecordGridColors::GetCellTextColor(int row, int column) const {
    if (row < 0 || row >= kRows) return kNoGridColor;
    if (m_useOverrides) {
        CTxt value;
        // A negative result means the cell has no colour of its own, and the row's colour applies.
        if (m_overrides.FindValue(CellKey(row, column), value, 0) >= 0)
            return static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    }
    return m_rowText[static_cast<size_t>(row)];
}

uint32_t CRecordGridColors::GetRowBkColor(int row) const {
    if (row < 0 || row >= kRows) return kNoGridColor;
    return m_rowBk[static_cast<size_t>(row)];
}

unsigned RecordCellToolId(int row, int column) {
    // Row 2, column 3 gives 2052, and (2052 - 1) divided by 1024 gives back 2, remainder 3.
    // Columns must stay in 0..1023: column 1024 of row 0 would equal column 0 of row 1.
    return static_cast<unsigned>(row) * 1024u + static_cast<unsigned>(column) + 1u;
}

void RecordCellFromToolId(unsigned id, int& row, int& column) {
    if (id == 0) {
        row = column = 0;
        return;
    }
    row = static_cast<int>((id - 1) / 1024);
    column = static_cast<int>((id - 1) % 1024);
}

SGridRect RecordEditSingleLine(SGridRect editor, int textWidth, int textHeight, int clientRight, int clientBottom) {
    int needed = textWidth + 5;
    if (editor.right - editor.left < needed)
        editor.right = std::max(editor.right, std::min(editor.left + needed, clientRight - 2));
    if (editor.bottom - editor.top < textHeight)
        editor.bottom = std::max(editor.bottom, std::min(editor.top + textHeight, clientBottom - 2));
    return editor;
}
