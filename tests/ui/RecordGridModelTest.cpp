// The record grid's colour tables, tooltip identifiers and editor growth.
#include "ui/RecordGridModel.h"
#include <gtest/gtest.h>

// Checks the grid's plain calculations without any window: a colour table in which a cell falls
// back to its row, a cell packed into one tooltip number and unpacked again, and the rectangle a
// single-line editor grows to. The tests share no state, so their order does not matter.
TEST(RecordGridColors, RowsCellsAndDefaults) {
    CRecordGridColors colors;
    EXPECT_EQ(0xFFFFFFu, colors.GetDefaultBkColor());
    EXPECT_EQ(0u, colors.GetDefaultTextColor());
    EXPECT_EQ(kNoGridColor, colors.GetCellTextColor(3, 0));
    EXPECT_EQ(kNoGridColor, colors.GetRowBkColor(3));

    colors.SetRowBkColor(3, 0x00FF00);
    colors.SetRowTextColor(2, 0x123456);
    EXPECT_EQ(0x00FF00u, colors.GetRowBkColor(3));
    EXPECT_EQ(kNoGridColor, colors.GetRowBkColor(2)) << "only row 3";
    EXPECT_EQ(kNoGridColor, colors.GetRowBkColor(4));

    colors.SetCellTextColor(2, 1, 255);
    EXPECT_EQ(255u, colors.GetCellTextColor(2, 1));
    EXPECT_EQ(0x123456u, colors.GetCellTextColor(2, 0)) << "the rest of the row keeps its colour";
    EXPECT_EQ(0x123456u, colors.GetCellTextColor(2, 11)) << "key 2+11 is not 2+1";
    colors.SetUseOverrides(0);
    EXPECT_EQ(0x123456u, colors.GetCellTextColor(2, 1));

    // Rows 0 to 9999 are valid. A write outside that range is dropped, and a read there gives
    // kNoGridColor.
    for (int row : {-1, 10000, 20000}) {
        colors.SetRowBkColor(row, 1);
        EXPECT_EQ(kNoGridColor, colors.GetRowBkColor(row)) << row;
        EXPECT_EQ(kNoGridColor, colors.GetCellTextColor(row, 0)) << row;
    }
    colors.SetRowBkColor(9999, 7);
    EXPECT_EQ(7u, colors.GetRowBkColor(9999));

    colors.ResetColors();
    // Overrides go back on so that the missing cell colour proves the reset; switched off, they
    // would hide a colour left in the table.
    colors.SetUseOverrides(1);
    EXPECT_EQ(kNoGridColor, colors.GetCellTextColor(2, 1));
    EXPECT_EQ(kNoGridColor, colors.GetRowBkColor(3));
}

TEST(RecordGridTips, ToolIdentifiers) {
    struct Case {
        int row, column;
        // The number is row * 1024 + column + 1, so row 3, column 1023 gives 4096 and the next
        // number, 4097, starts row 4.
        unsigned id;
    } cases[] = {{0, 0, 1}, {0, 5, 6}, {1, 0, 1025}, {3, 1023, 3 * 1024 + 1024}, {9999, 7, 9999u * 1024 + 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.id, RecordCellToolId(c.row, c.column));
        int row = -1, column = -1;
        RecordCellFromToolId(c.id, row, column);
        EXPECT_EQ(c.row, row);
        EXPECT_EQ(c.column, column);
    }
    int row = -1, column = -1;
    RecordCellFromToolId(0, row, column);
    EXPECT_EQ(0, row);
    EXPECT_EQ(0, column);
}

TEST(RecordGridEditor, SingleLineGrowth) {
    struct Case {
        // A wider text gets 5 extra pixels, 10 + 50 + 5 = 65, while height gets none, 20 + 16 =
        // 36.
        SGridRect editor;
        int width, height;
        SGridRect expected;
    } cases[] = {
        {{10, 20, 40, 36}, 50, 13, {10, 20, 65, 36}},    // wider for the text
        {{10, 20, 40, 36}, 20, 13, {10, 20, 40, 36}},    // wide enough: unchanged, never shrinks
        {{10, 20, 40, 30}, 10, 16, {10, 20, 40, 36}},    // taller for the text
        {{10, 20, 40, 36}, 500, 13, {10, 20, 198, 36}},  // held at the client's right edge - 2
        {{10, 90, 40, 95}, 10, 30, {10, 90, 40, 98}},    // held at the client's bottom - 2
        {{150, 20, 199, 36}, 80, 13, {150, 20, 199, 36}}, // already past the cap: kept
    };
    for (const Case& c : cases) {
        SGridRect r = RecordEditSingleLine(c.editor, c.width, c.height, 200, 100);
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right) << c.width;
        EXPECT_EQ(c.expected.bottom, r.bottom) << c.height;
    }
}
