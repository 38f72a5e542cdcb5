#pragma once
// The texts of the list view: header entries ("+" first for a right-aligned column, trailing
// blanks for width) and rows with cells separated by TAB characters.
#include "Core/Txt.h"

struct QuonelListColumn {
    CTxt caption;      // the header text without the leading '+'
    bool rightAlign = false;
    CTxt measureText;  // what the column is measured by: the caption with every blank as '_'
};

QuonelListColumn ParseListHeader(const char* headerText);
// Cell `column` (0-based) of a row: the text between the column-th and the next TAB; empty when
// the row has fewer fields. Returns the length.
int GetListCell(const char* row, int column, CTxt& out);
