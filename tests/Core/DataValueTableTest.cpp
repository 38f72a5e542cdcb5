/*
 * Checks a table made of field descriptions, value sets and X ranges, mostly by building a small
 * table and comparing the result with numbers worked out by hand. A set plays two roles: the X/Y
 * calculations and sorting treat each set as a column, while saving to a file treats each set as a
 * row whose values follow the order of the fields. The calculations write into a second table,
 * which several tests reuse to show that old results are replaced. Tests that depend on the log or
 * the ini file use a fixture with its own folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/DataValueTable.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "Core/TempFolder.h"
#include "SettingsTestSupport.h"
#include "Core/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// A null set gives an empty vector, so a column that FindSet did not find shows up as a failed
// comparison instead of a crash.
std::vector<float> Floats(const CDataValueSet* set) {
    std::vector<float> v;
    for (int i = 0; set && i < set->GetNumVal(); ++i)
        v.push_back(set->GetValFloat(static_cast<unsigned long>(i)));
    return v;
}

// Walks the indexes until GetXRange returns something other than 0, and flattens the ranges to
// low, high, low, high.
std::vector<float> XRanges(CDataValueTable& t) {
    std::vector<float> v;
    float lo = 0, hi = 0;
    for (int i = 0; t.GetXRange(i, &lo, &hi) == 0; ++i) {
        v.push_back(lo);
        v.push_back(hi);
    }
    return v;
}

// A table of float columns X, Y and, when given, the series numbers.
void MakeXY(CDataValueTable& t, std::vector<float> x, std::vector<float> y, std::vector<float> ser = {}) {
    // The order matters: X must be field and set 0 and Y field and set 1, since tests such as
    // SortY read the columns by position. Both vectors should be equally long, because a
    // difference in length is refused with -3.
    t.AddFld("X", DVT_FLT, 6, 2);
    t.AddFld("Y", DVT_FLT, 6, 2);
    CDataValueSet* xs = t.AddSet("X");
    CDataValueSet* ys = t.AddSet("Y");
    for (float v : x) xs->AddFloatVal(v);
    for (float v : y) ys->AddFloatVal(v);
    // The third column exists only when series are given. An empty one would still count as a set,
    // and SortY refuses a table of three sets.
    if (!ser.empty()) {
        t.AddFld("Ser", DVT_FLT, 6, 2);
        CDataValueSet* ss = t.AddSet("Ser");
        for (float v : ser) ss->AddFloatVal(v);
    }
}

// Both arguments are read by their decimal digits: 20240305 with 140709 is 5 March 2024, 14:07:09.
CKLXDateTime Date(uint32_t yyyymmdd, uint32_t hhmmss) {
    CKLXDateTime dt;
    dt.SetDT(yyyymmdd, hhmmss);
    return dt;
}

}  // namespace

TEST(DataValueTable, FieldsAreFoundIgnoringCaseAndNotDuplicated) {
    CDataValueTable t;
    // AddFld returns the index of the new field, or -1 when the name is already there in any case.
    // The refused "Price" leaves the count at 2 and the first description untouched.
    EXPECT_EQ(t.AddFld("PRICE", DVT_FLT, 8, 2), 0);
    EXPECT_EQ(t.AddFld("Qty", DVT_INT, 5, 0), 1);
    EXPECT_EQ(t.AddFld("Price", DVT_DBL, 4, 1), -1);
    EXPECT_EQ(t.GetNumFld(), 2);
    EXPECT_EQ(t.FindFld("qty"), 1);
    EXPECT_EQ(t.FindFld("Qt"), -1);
    // A description is one string of name, type number, width and precision with tabs between
    // them. An index outside the table gives null on either side.
    EXPECT_STREQ(t.GetFld(0), "PRICE\t3\t8\t2");
    EXPECT_EQ(t.GetFld(2), nullptr);
    EXPECT_EQ(t.GetFld(-1), nullptr);
    CTxt name;
    int type = 0, width = 0, precision = 0;
    EXPECT_EQ(t.GetFldInfo(1, &name, &type, &width, &precision), 0);
    EXPECT_STREQ(name, "Qty");
    EXPECT_EQ(type, DVT_INT);
    EXPECT_EQ(width, 5);
    t.ReleaseFld();
    EXPECT_EQ(t.GetNumFld(), 0);
}

class DataValueTableInProgram : public ProgramInTempFolder {};

// The expected log line holds a date and a time to the millisecond, so the clock is fixed before
// the table writes to the log.
TEST_F(DataValueTableInProgram, DuplicateFieldIsLogged) {
    KlxClockTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 15;
    t.hour = 14;
    t.minute = 3;
    t.second = 7;
    t.millisecond = 123;
    KlxSetFixedClock(t);
    CDataValueTable table;
    table.AddFld("PRICE", DVT_FLT, 8, 2);
    EXPECT_EQ(table.AddFld("Price", DVT_FLT, 8, 2), -1);
    // The flush request comes before the file is read, so that the check does not depend on when
    // log lines reach the disk.
    LOGTRACE("*FLUSH", 0, "now");
    std::string log = ReadWholeFile(folder.File("logs/20261215/quonel.log"));
    EXPECT_NE(log.find("DataTable       |261215|14:03:07.123a|Duplicate Table Field Price (Fld#0)\r\n"),
              std::string::npos)
        << log;
}

TEST_F(DataValueTableInProgram, SeriesChunksOfRowsWhenValueRangesAreSwitchedOff) {
    // The ini text is replaced first and the store told to forget the file afterwards, so that the
    // calculation below works with NO and not with a setting read earlier.
    WriteWholeFile(ini, "[SYS]\r\nSeriesUseValueRange=NO\r\n");
    IniStoreForget(ini.c_str());
    CDataValueTable t, out;
    MakeXY(t, {1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60}, {1, 2, 1, 2, 1, 2});
    CTxt msg;
    // Chunks of 4 rows; each series averages X and Y over its own rows of a chunk.
    ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, 2), 4);
    // Rows 1 to 4 form the first chunk and rows 5 and 6 the second. Series 1 owns X 1 and 3 in the
    // first, mean 2, and X 5 in the second; series 2 gives 3 and 6. The result lists both chunks
    // of one series before the next series.
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{2, 5, 3, 6}));
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{20, 50, 30, 60}));
    EXPECT_EQ(Floats(out.FindSet("Ser")), (std::vector<float>{1, 1, 2, 2}));
    // count 0: one row per chunk of one row; a series without rows in a chunk gets 1e9.
    ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, 0), 12);
    // Six chunks for each of two series make 12 rows. Series 1 has values only in chunks 1, 3 and
    // 5, series 2 only in chunks 2, 4 and 6.
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{1, EMPTY_VALUE, 3, EMPTY_VALUE, 5, EMPTY_VALUE,
                                                            EMPTY_VALUE, 2, EMPTY_VALUE, 4, EMPTY_VALUE, 6}));
}

TEST_F(DataValueTableInProgram, SeriesUseValueRangeIsWrittenWithItsDefault) {
    CDataValueTable t, out;
    MakeXY(t, {1, 2}, {10, 20}, {1, 2});
    CTxt msg;
    // With count 1 both rows fall into one chunk, which gives one result row per series. Two
    // different series values are needed here, as a single one is handled like a table without
    // series.
    ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, 1), 2);
    EXPECT_NE(IniText().find("[SYS]\r\nSeriesUseValueRange=YES\r\n"), std::string::npos) << IniText();
}

TEST(DataValueTable, SetsAreFoundByNameOrNamedByPosition) {
    CDataValueTable t;
    // A set without a name is called after its position, counted from 1 and padded to seven
    // digits.
    CDataValueSet* a = t.AddSet(nullptr);
    CDataValueSet* b = t.AddSet(nullptr);
    EXPECT_STREQ(a->GetName(), "0000001");
    EXPECT_STREQ(b->GetName(), "0000002");
    CDataValueSet* c = t.AddSet("Close");
    // Adding a name that exists returns the existing set, so the count stays at 3. Values added
    // through either pointer end up in the same set.
    EXPECT_EQ(t.AddSet("CLOSE"), c);
    EXPECT_EQ(t.FindSet("close"), c);
    EXPECT_EQ(t.FindSet("open"), nullptr);
    EXPECT_EQ(t.GetNumSet(), 3);
    EXPECT_EQ(t.GetSet(2), c);
    EXPECT_EQ(t.GetSet(3), nullptr);
    EXPECT_EQ(t.GetSet(-1), nullptr);
    EXPECT_EQ(t.GetSetArray().GetSize(), 3);
    EXPECT_EQ(t.AddXRange(1.0f, 2.0f), 1);
    // Release drops the sets and restarts the numbering of unnamed ones, but it does not clear the
    // ranges.
    t.Release();
    EXPECT_EQ(t.GetNumSet(), 0);
    // Wrapping the expected name in a std::string makes this compare characters; two plain char
    // pointers would be compared by address.
    EXPECT_EQ(t.AddSet(nullptr)->GetName(), std::string("0000001"));
    float lo = 0, hi = 0;
    EXPECT_EQ(t.GetXRange(0, &lo, &hi), 0);  // the X ranges stay
    EXPECT_EQ(hi, 2.0f);
    EXPECT_EQ(t.GetXRange(1, &lo, &hi), -1);
}

TEST(DataValueTable, SaveToFileWritesTheHeaderOnceThenAppends) {
    TempFolder tmp;
    std::string path = tmp.File("sub/dir/table.txt");  // the folders are created
    CDataValueTable t;
    t.AddFld("Sym", DVT_TXT, 4, 0);
    t.AddFld("Px", DVT_FLT, 8, 2);
    // Here the set is a row: its first value belongs to "Sym" and its second to "Px".
    CDataValueSet* row = t.AddSet(nullptr);
    row->AddTxt("AB");
    row->AddFloatVal(12.5f);
    CTxt msg;
    ASSERT_EQ(t.SaveToFile(path.c_str(), msg), 0);
    // Text is padded on the right and numbers on the left, up to the field width. A comma follows
    // the last column too.
    EXPECT_EQ(ReadFileBytes(path), "Sym ,Px      ,\r\nAB  ,   12.50,\r\n");
    ASSERT_EQ(t.SaveToFile(path.c_str(), msg), 0);
    EXPECT_EQ(ReadFileBytes(path), "Sym ,Px      ,\r\nAB  ,   12.50,\r\nAB  ,   12.50,\r\n");
}

TEST(DataValueTable, SaveToFileFormatsEveryFieldType) {
    TempFolder tmp;
    std::string path = tmp.File("types.txt");
    CDataValueTable t;
    t.AddFld("Sym", DVT_TXT, 4, 0);
    t.AddFld("Qty", DVT_INT, 5, 0);
    t.AddFld("Px", DVT_FLT, 8, 2);
    t.AddFld("Value", DVT_DBL, 3, 1);  // the name is wider than the field
    t.AddFld("When", DVT_DT, 10, 1);   // date format 1
    t.AddFld("Stamp", DVT_DT, 17, 0);  // a format outside 1..20 means 9
    // This type number has no output format, so the column stays blank even in the first row,
    // where a value is present. Its width comes from the three letters of the name.
    t.AddFld("Odd", static_cast<DataValType>(7), 2, 0);
    CKLXDateTime when = Date(20240305, 140709), invalid;

    CDataValueSet* full = t.AddSet(nullptr);
    full->AddTxt("ABCDEFGHIJ");  // cut to the width
    full->AddIntVal(-42);
    full->AddFloatVal(0.125f);  // a tie: rounds to even in every build
    full->AddDoubleVal(2.675);
    full->AddDTVal(&when);
    full->AddDTVal(&when);
    full->AddFloatVal(1.0f);

    // This row has six values for seven fields. A missing value prints as blanks, just like an
    // empty one or a date-time that is not valid.
    CDataValueSet* empty = t.AddSet(nullptr);
    empty->AddEmpty();
    empty->AddEmpty();
    empty->AddFloatVal(EMPTY_VALUE);
    empty->AddDoubleVal(EMPTY_VALUE);
    empty->AddDTVal(&invalid);
    empty->AddIntVal(3);  // not a date-time

    // The field decides the format, not the kind of the value: 12.9 in an integer column is cut to
    // 12, and 3 in a float column becomes 3.00.
    CDataValueSet* mixed = t.AddSet(nullptr);
    mixed->AddIntVal(7);        // an integer as text
    mixed->AddFloatVal(12.9f);  // a float as integer
    mixed->AddIntVal(3);        // an integer as float
    CTxt msg;
    ASSERT_EQ(t.SaveToFile(path.c_str(), msg), 0);
    EXPECT_EQ(ReadFileBytes(path),
              "Sym ,Qty  ,Px      ,Value,When      ,Stamp            ,Odd,\r\n"
              "ABCD,  -42,    0.12,  2.7,20240305  ,3/5/2024 14:07:09,   ,\r\n"
              "    ,     ,        ,     ,          ,                 ,   ,\r\n"
              "7   ,   12,    3.00,     ,          ,                 ,   ,\r\n");
}

TEST(DataValueTable, SaveToFileFailures) {
    TempFolder tmp;
    CDataValueTable t;
    CTxt msg;
    std::string path = tmp.File("none.txt");
    t.AddFld("A", DVT_INT, 3, 0);
    // A positive result means there was nothing to save, a negative one that saving failed.
    EXPECT_EQ(t.SaveToFile(path.c_str(), msg), 1);  // no sets: nothing written
    EXPECT_FALSE(fs::exists(path));
    t.AddSet(nullptr)->AddIntVal(1);
    std::string blocked = tmp.File("none.txt/below/table.txt");  // a folder where a file is
    // The plain file has to exist before the save below, because it takes the place of the folder
    // that the longer path needs.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(t.SaveToFile(blocked.c_str(), msg), -1);
    // rfind from position 0 only tests the beginning. What follows the bracket is left open, as
    // the system's error text may differ.
    EXPECT_EQ(std::string(msg).rfind("Cannot open " + blocked + " (", 0), 0u)
        << static_cast<const char*>(msg);
}

TEST(DataValueTable, CalcValueVariationsFltRefusesWhatIsNoXYTable) {
    struct Case {
        const char* what;
        int result;
        const char* msg;
    } cases[] = {
        {"one set", -1, "Need a two columns Table (X,Y)"},
        {"integer X", -2, "X Column needs to be a float (2)"},
        {"text Y", -2, "Y Column needs to be a float (1)"},
        {"no fields", -2, "X Column needs to be a float (0)"},
        {"lengths", -3, "X and X Column needs same number of values (X=3, Y=2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataValueTable t, out;
        std::string what = c.what;
        // The columns are still filled in the "no fields" case, so the refusal comes from the
        // missing descriptions and not from missing values.
        if (what != "no fields") {
            t.AddFld("X", what == "integer X" ? DVT_INT : DVT_FLT, 6, 2);
            t.AddFld("Y", what == "text Y" ? DVT_TXT : DVT_FLT, 6, 2);
        }
        CDataValueSet* x = t.AddSet("X");
        for (float v : {1.0f, 2.0f, 3.0f}) x->AddFloatVal(v);
        if (what != "one set") {
            CDataValueSet* y = t.AddSet("Y");
            for (float v : {1.0f, 2.0f}) y->AddFloatVal(v);
            // Y gets its third value except in the "lengths" case, so each case breaks one
            // condition only and reaches the check it is meant for.
            if (what != "lengths") y->AddFloatVal(3.0f);
        }
        CTxt msg;
        EXPECT_EQ(t.CalcValueVariationsFlt(&out, msg, 0), c.result);
        EXPECT_STREQ(msg, c.msg);
    }
    CDataValueTable t;
    CTxt msg;
    // The input is valid here, which leaves the target as the only reason to refuse: it must be
    // given and must not be the table being read.
    MakeXY(t, {1}, {2});
    EXPECT_EQ(t.CalcValueVariationsFlt(nullptr, msg, 0), -4);
    EXPECT_EQ(t.CalcValueVariationsFlt(&t, msg, 0), -4);
}

TEST(DataValueTable, CalcValueVariationsFltAveragesRunsOfEqualX) {
    CDataValueTable t, out;
    MakeXY(t, {1, 1, 2, 3, 3}, {10, 20, 30, 40, 60});
    CTxt msg;
    for (int count : {0, 2, 3}) {  // grouping needs count > 2 and fewer rows than runs
        SCOPED_TRACE(count);
        // The same target is used for three calls, so rows or fields left over from an earlier
        // call would show up here.
        ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, count), 3);
        EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{15, 30, 50}));
        EXPECT_EQ(XRanges(out), (std::vector<float>{1, 1, 2, 2, 3, 3}));  // not added up over calls
        EXPECT_STREQ(out.GetFld(1), "Y\t3\t6\t2");
        EXPECT_EQ(out.GetNumSet(), 2);
    }
}

TEST(DataValueTable, CalcValueVariationsFltGroupsRunsDownToCount) {
    CDataValueTable t, out;
    MakeXY(t, {1, 1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60, 70});
    CTxt msg;
    // 6 runs, count 3: groups of 6 / 3 + 1 = 3 runs.
    ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, 3), 2);
    // The first group holds the runs 1, 2 and 3. Its X is 2, not the mean 1.75 of its four rows,
    // while its Y is (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{2, 5}));
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{25, 60}));  // over all rows of the runs
    EXPECT_EQ(XRanges(out), (std::vector<float>{1, 3, 4, 6}));
}

TEST(DataValueTable, CalcValueVariationsFltSplitsSeriesByValueRange) {
    CDataValueTable t, out;
    MakeXY(t, {1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60}, {1, 2, 1, 2, 1, 2});
    CTxt msg;
    // count 2: chunks of 6 / 2 + 1 = 4 rows, X ranges 1..4 and 5..6.
    ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, 2), 4);
    // X is now the middle of the chunk's range, (1 + 4) / 2 = 2.5 and (5 + 6) / 2 = 5.5, and is
    // the same for both series. Y is still averaged over the series' own rows.
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{2.5f, 5.5f, 2.5f, 5.5f}));
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{20, 50, 30, 60}));
    EXPECT_EQ(Floats(out.FindSet("Ser")), (std::vector<float>{1, 1, 2, 2}));
    // count 0 asks for no condensing: one chunk per row.
    ASSERT_EQ(t.CalcValueVariationsFlt(&out, msg, 0), 12);
    EXPECT_EQ(Floats(out.FindSet("Y")),
              (std::vector<float>{10, EMPTY_VALUE, 30, EMPTY_VALUE, 50, EMPTY_VALUE, EMPTY_VALUE, 20,
                                  EMPTY_VALUE, 40, EMPTY_VALUE, 60}));
    // One distinct series value: runs of equal X as without series; the Ser column stays empty.
    CDataValueTable single;
    // The two rows with X 1 merge to Y (10 + 20) / 2 = 15, although a series column is present.
    MakeXY(single, {1, 1, 2}, {10, 20, 30}, {4, 4, 4});
    ASSERT_EQ(single.CalcValueVariationsFlt(&out, msg, 0), 2);
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{15, 30}));
    ASSERT_NE(out.FindSet("Ser"), nullptr);
    EXPECT_EQ(out.FindSet("Ser")->GetNumVal(), 0);
}

TEST(DataValueTable, SortYReordersRowsAndRanges) {
    CDataValueTable t;
    MakeXY(t, {1, 2, 3}, {30, 10, 20});
    t.AddXRange(0.5f, 1.5f);
    t.AddXRange(1.5f, 2.5f);
    t.AddXRange(2.5f, 3.5f);
    // 0 sorts Y upwards and 1 downwards. A range moves with its row: Y 10 came from the second
    // row, so 1.5 to 2.5 comes first.
    EXPECT_EQ(t.SortY(0), 0);
    EXPECT_EQ(Floats(t.GetSet(0)), (std::vector<float>{2, 3, 1}));
    EXPECT_EQ(Floats(t.GetSet(1)), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(XRanges(t), (std::vector<float>{1.5f, 2.5f, 2.5f, 3.5f, 0.5f, 1.5f}));
    EXPECT_EQ(t.SortY(1), 0);
    EXPECT_EQ(Floats(t.GetSet(0)), (std::vector<float>{1, 3, 2}));
    EXPECT_EQ(Floats(t.GetSet(1)), (std::vector<float>{30, 20, 10}));
    EXPECT_EQ(XRanges(t), (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 1.5f, 2.5f}));

    // Sorting also works on a table that has no ranges to move along.
    CDataValueTable noRanges;
    MakeXY(noRanges, {1, 2, 3, 4}, {5, 5, 1, 9});
    EXPECT_EQ(noRanges.SortY(0), 0);
    EXPECT_EQ(Floats(noRanges.GetSet(0)), (std::vector<float>{3, 1, 2, 4}));  // equal Y keep their order

    CDataValueTable three;
    MakeXY(three, {1}, {2}, {3});
    EXPECT_EQ(three.SortY(0), -1);
}
