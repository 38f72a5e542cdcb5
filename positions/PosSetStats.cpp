// The statistics texts of a set: names of the statistics and the statistics grid.
#include "positions/PosSet.h"

namespace {

// Column titles of the grid; a leading '+' asks the list view for right alignment, the trailing
// blanks give the width.
const char* const kGridHeader[] = {"Description                      ",
                                   "Unit  ",
                                   "+All Trades         ",
                                   "+Longs only         ",
                                   "+Shorts only        ",
                                   "  ShortName      "};

void StatName(const CPosStatKey& row, CTxt& out) {
    if (row.unit[0])
        out.Format("%s (%s)", row.name, row.unit);
    else
        out = row.name;
}

// One cell of the grid: "---" for a column without positions or an invalid date.
void GridCell(const CPosStatKey& row, const CPosStats& st, int column, CTxt& out) {
    if (st.GetCount(column) == 0) {
        out = "---";
    } else if (row.value >= 0) {
        out.Format("%.*f", row.decimals, st.GetVal(column, row.value));
    } else if (row.date >= 0) {
        const CKLXDateTime* d = st.GetDate(column, row.date);
        if (d && d->IsValid())
            d->GetTxt(out, 9);
        else
            out = "---";
    } else {
        out = "";
    }
}

}  // namespace

int CPosSet::GetStatName(int valueIndex, CTxt& out) const {
    for (int row = 0; row < POS_STAT_KEY_ROWS; ++row) {
        if (g_posStatKeys[row].value != valueIndex) continue;
        StatName(g_posStatKeys[row], out);
        return row;
    }
    return -1;
}

int CPosSet::ShowStatsGrid(const CPosStats* st) {
    ClearGrid();
    for (const char* title : kGridHeader) m_gridHeader.Add(title);
    if (!st) return 0;
    CTxt line, cell;
    for (const CPosStatKey& row : g_posStatKeys) {
        line.Format("%s\t%s\t", row.name, row.unit);
        for (int column = 0; column < CPosStats::kColumns; ++column) {
            GridCell(row, *st, column, cell);
            line += cell;
            line += "\t";
        }
        line += row.key;
        m_gridRows.Add(line);
    }
    return 0;
}
