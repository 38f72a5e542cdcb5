/*
 * Tests cutting a range of delimited fields out of a text. Fields count from 1, or from the end
 * when negative, and a to of 0 means the single field from. The result is the length written, 0
 * when there is nothing to write, and -1 for a reversed range. The typed wrappers build on the
 * same numbering and turn a missing field into 0 or an empty text.
 */
#include <gtest/gtest.h>
#include "Core/StrFld.h"
#include "Core/Txt.h"
#include <string>

namespace {
struct FieldCase {
    const char* text;
    char delim;
    int from, to;
    int result;
    const char* expected;
};

// The buffer starts with other text, so the cases with 0 or -1 also prove that the output is
// emptied.
void Check(const FieldCase& c) {
    char out[200] = "garbage";
    EXPECT_EQ(strfld(c.text, c.delim, c.from, c.to, out, sizeof out), c.result)
        << "'" << c.text << "' " << c.from << ".." << c.to;
    EXPECT_STREQ(out, c.expected) << "'" << c.text << "' " << c.from << ".." << c.to;
}
}  // namespace

// 99 and -99 stand for the last and the first field, while 5 or -5 on four fields finds nothing.
// Ranges count as reversed by the numbers as given: 2 to -1 is -1 although -1 would be field 4.
// For "a,b,c", -1 to 2 passes that test, becomes 3 to 2 and gives 0.
TEST(StrFld, RangesOfSlashFields) {
    const FieldCase cases[] = {
        {"a/b/c/d", '/', 2, 3, 3, "b/c"},    {"a/b/c/d", '/', -99, -2, 5, "a/b/c"},
        {"a/b/c/d", '/', 99, 0, 1, "d"},     {"a/b/c/d", '/', -1, 0, 1, "d"},
        {"a/b/c/d", '/', 2, 99, 5, "b/c/d"}, {"a/b/c/d", '/', 5, 0, 0, ""},
        {"a/b/c/d", '/', 3, 2, -1, ""},      {"a/b/c/d", '/', -2, -3, -1, ""},
        {"a/b/c/d", '/', 1, 0, 1, "a"},      {"a/b/c/d", '/', -4, 0, 1, "a"},
        {"a/b/c/d", '/', -5, 0, 0, ""},      {"a/b/c/d", '/', 2, -1, -1, ""},  // to < from counts as reversed
        {"a,b,c", ',', 0, 2, 3, "a,b"},      {"a,b,c", ',', -2, 3, 3, "b,c"},
        {"a,b,c", ',', -1, 2, 0, ""},        {"", ',', 1, 0, 0, ""},
    };
    for (const FieldCase& c : cases) Check(c);
}

// A delimiter at the end opens no further field, and neither does one followed by blanks only. An
// empty field in the middle counts, but its result of 0 is the same as for a field that does not
// exist.
TEST(StrFld, EmptyFieldsAndTrailingDelimiters) {
    EXPECT_EQ(strfldCount("a,b,,d,", ','), 4);
    const FieldCase cases[] = {
        {"a,b,,d,", ',', 3, 0, 0, ""},  {"a,b,,d,", ',', 4, 0, 1, "d"},  {"a,b,,d,", ',', 5, 0, 0, ""},
        {" a, b ", ',', 1, 0, 2, " a"}, {" a, b ", ',', 2, 0, 3, " b "}, {"a,b, ", ',', 2, 0, 1, "b"},
    };
    for (const FieldCase& c : cases) Check(c);
    EXPECT_EQ(strfldCount(" a, b ", ','), 2);
    EXPECT_EQ(strfldCount("a,b, ", ','), 2);
}

// Blanks at either end make no field. Only one blank of a run is taken off as the delimiter, so
// field 1 of "a   b  c" keeps two of its three blanks.
TEST(StrFld, BlankDelimiterTakesRunsAsOne) {
    EXPECT_EQ(strfldCount("a   b  c", ' '), 3);
    EXPECT_EQ(strfldCount("  x y", ' '), 2);
    EXPECT_EQ(strfldCount("x y  ", ' '), 2);
    const FieldCase cases[] = {
        {"a   b  c", ' ', 1, 0, 3, "a  "}, {"a   b  c", ' ', 2, 0, 2, "b "},
        {"a   b  c", ' ', 3, 0, 1, "c"},   {"a   b  c", ' ', 1, 2, 6, "a   b "},
        {"  x y", ' ', 1, 0, 1, "x"},      {"  x y", ' ', -1, 0, 1, "y"},
    };
    for (const FieldCase& c : cases) Check(c);
}

// The lone delimiter closes one empty field, so "," counts 1 and ",," counts 2.
TEST(StrFld, CountsOfBlankAndEmptyTexts) {
    struct Case {
        const char* text;
        char delim;
        int count;
    } cases[] = {{"", ',', 0},   {"   ", ',', 0}, {"   ", ' ', 0}, {"x", '|', 1},  {",", ',', 1},
                 {",,", ',', 2}, {"a|", '|', 1},  {"|a", '|', 2},  {"a b", ',', 1}};
    for (const Case& c : cases) EXPECT_EQ(strfldCount(c.text, c.delim), c.count) << "'" << c.text << "'";
}

// The result is the length after the cut, not the length the field would need, so a caller cannot
// tell from it that text was lost.
TEST(StrFld, OutputIsCutAtSizeMinusOne) {
    char out[5];
    EXPECT_EQ(strfld("abcdefg,h", ',', 1, 0, out, sizeof out), 4);
    EXPECT_STREQ(out, "abcd");
    // The cut leaves the delimiter last: it goes as well.
    EXPECT_EQ(strfld("abc,defg", ',', 1, 2, out, sizeof out), 3);
    EXPECT_STREQ(out, "abc");
    char one[1];
    EXPECT_EQ(strfld("abc", ',', 1, 0, one, 1), 0);
    EXPECT_STREQ(one, "");
}

// A missing field and an empty one both read as 0, so the number alone does not tell them apart
// from a real "0".
TEST(StrFld, TypedWrappers) {
    EXPECT_EQ(strfldInt("x|42", '|', 2), 42);
    EXPECT_EQ(strfldInt("x|42", '|', 3), 0);
    EXPECT_EQ(strfldInt("x||7", '|', 2), 0);
    EXPECT_DOUBLE_EQ(strfldDbl("1.5;-2.25", ';', -1), -2.25);
    EXPECT_DOUBLE_EQ(strfldDbl("1.5", ';', 2), 0.0);
    EXPECT_FLOAT_EQ(strfldFlt("k=0.1,0.75", ',', 2), 0.75f);

    CTxt t("old");
    EXPECT_EQ(strfldTxt("key|value|x", '|', 2, 0, t), 5);
    EXPECT_STREQ(t, "value");
    EXPECT_EQ(strfldTxt("key|value", '|', 3, 2, t), -1);
    // The old text is gone even though the range was refused.
    EXPECT_STREQ(t, "");
    std::string s = "old";
    EXPECT_EQ(strfldStr("Cmd/Sub/Arg", '/', 2, 3, s), 7);
    EXPECT_EQ(s, "Sub/Arg");
    EXPECT_EQ(strfldStr("Cmd", '/', 2, 0, s), 0);
    EXPECT_EQ(s, "");
}
