/*
 * Turns a header entry into caption, alignment and measuring text, and cuts single cells out of
 * TAB-separated rows.
 */
#include "app/quonel/ListText.h"
#include <cstring>

QuonelListColumn ParseListHeader(const char* headerText) {
    QuonelListColumn column;
    const char* text = headerText ? headerText : "";
    if (*text == '+') {
        column.rightAlign = true;
        ++text;
    }
    column.caption = text;
    column.measureText = text;
    column.measureText.Replace(' ', '_');
    return column;
}

int GetListCell(const char* row, int column, CTxt& out) {
    out = "";
    if (!row || column < 0) return 0;
    const char* start = row;
    // For column 2 of "a\tb\tc" the start moves past two TABs to "c". A row that runs out of TABs
    // returns 0 with out empty.
    for (int i = 0; i < column; ++i) {
        start = std::strchr(start, '\t');
        if (!start) return 0;
        ++start;
    }
    const char* end = std::strchr(start, '\t');
    size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    out.Format("%.*s", static_cast<int>(length), start);
    return out.GetLength();
}
