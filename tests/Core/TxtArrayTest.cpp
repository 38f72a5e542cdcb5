/*
 * Pins down the in-memory behaviour of the text array: adding, sorting, searching, key and value
 * entries, splitting text and copying between arrays. The tests fill an array, call an operation
 * and compare the return value and then the whole list, because many operations report an index, a
 * count or an error code through the same int. Slots without an entry, entries with null text and
 * entries with empty text are told apart throughout. No files are involved.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Core/TxtArray.h"

namespace {

// Clears the array first, so one array can serve several steps of a test; a nullptr in the list
// adds an entry with null text.
void Fill(CTxtArray& a, std::initializer_list<const char*> texts) {
    a.RemoveAll();
    for (const char* t : texts) a.Add(t);
}

// Both a slot without an entry and an entry with null text come out as "<null>", which keeps them
// apart from "".
std::vector<std::string> Entries(const CTxtArray& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "<null>");
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TxtArray, NullEntryMatchesNothingAndSortsToFrontAsEmptyText) {
    CTxtArray a;
    a.Add("b");
    EXPECT_EQ(a.Add(nullptr), 1);
    // The entry object exists although its text is null; a slot without an entry would give
    // nullptr here.
    ASSERT_NE(a.GetAt(1), nullptr);
    EXPECT_EQ(a.GetAtTxt(1), nullptr);
    EXPECT_EQ(a.FindString(""), -1);
    EXPECT_EQ(a.FindString(nullptr), -1);
    EXPECT_EQ(a.FindStringStart("", 0), 0);  // the empty prefix starts every allocated entry
    CTxt joined;
    EXPECT_EQ(a.GetDelimTxt(joined, ';'), 2);
    // The null entry is joined as empty text and still gets its delimiter.
    EXPECT_STREQ(joined, "b;;");
    // Sorting turns the null text into real empty text, which is why GetAtTxt(0) is no longer null
    // afterwards.
    a.Sort();
    ASSERT_EQ(a.GetSize(), 2);
    ASSERT_NE(a.GetAtTxt(0), nullptr);
    EXPECT_STREQ(a.GetAtTxt(0), "");
    EXPECT_STREQ(a.GetAtTxt(1), "b");
}

TEST(TxtArray, SortIgnoresCaseKeepsEqualEntriesInOrderAndFillsGaps) {
    CTxtArray a;
    Fill(a, {"b", "A", "c", "a", "B_x", "Ba"});
    a.Sort();
    // Lower-case folding puts '_' before letters; "A" and "a" keep their order.
    EXPECT_EQ(Entries(a), (Lines{"A", "a", "b", "B_x", "Ba", "c"}));

    CTxtArray empty;
    empty.Sort();
    EXPECT_EQ(empty.GetSize(), 0);

    CTxtArray gaps;
    gaps.SetAt(2, "x");  // slots 0 and 1 hold no entry
    gaps.Sort();
    EXPECT_EQ(Entries(gaps), (Lines{"", "", "x"}));

    CTxtArray cust;
    Fill(cust, {"b", "a", "c"});
    // The callback receives the texts themselves, not pointers to them as with qsort on an array
    // of pointers; the negated strcmp gives descending order.
    cust.SortCust([](const void* x, const void* y) {
        return -strcmp(static_cast<const char*>(x), static_cast<const char*>(y));
    });
    EXPECT_EQ(Entries(cust), (Lines{"c", "b", "a"}));
}

TEST(TxtArray, IndexRulesOfSetInsertRemoveAndGet) {
    CTxtArray a;
    Fill(a, {"a", "b"});
    // Writing past the end grows the list: index 5 on two entries gives size 6, with slots 2 to 4
    // left without an entry.
    EXPECT_EQ(a.SetAt(5, "f"), 0);
    EXPECT_EQ(a.GetSize(), 6);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(a.GetAt(i), nullptr) << i;
    EXPECT_EQ(a.SetAt(-1, "x"), -1);
    EXPECT_EQ(a.SetAt(0, "A"), 0);
    EXPECT_STREQ(a.GetAtTxt(0), "A");
    EXPECT_EQ(a.SetAt(0, nullptr), 0);
    EXPECT_EQ(a.GetAtTxt(0), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
    EXPECT_EQ(a.GetAt(6), nullptr);
    EXPECT_EQ(a.RemoveAt(6), -1);
    EXPECT_EQ(a.RemoveAt(-1), -1);
    EXPECT_EQ(a.RemoveAt(2), 0);  // a slot without entry
    EXPECT_EQ(a.GetSize(), 5);

    Fill(a, {"a", "c"});
    EXPECT_EQ(a.Insert(1, "b"), 1);
    // The list holds three entries here, so inserting at 5 leaves slots 3 and 4 empty and brings
    // the size to 6.
    EXPECT_EQ(a.Insert(5, "z"), 5);  // beyond the end: empty slots between
    EXPECT_EQ(a.Insert(-1, "z"), -1);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_STREQ(a.GetAtTxt(1), "b");
    EXPECT_EQ(a.GetAt(4), nullptr);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(TxtArray, ReserveMakesRoomAndKeepsTheEntries) {
    CTxtArray a;
    EXPECT_EQ(a.Reserve(0), 0);
    EXPECT_EQ(a.GetCapacity(), 0) << "nothing to reserve allocates nothing";
    Fill(a, {"a", "b"});
    EXPECT_EQ(a.Reserve(5000), 0);
    EXPECT_EQ(a.GetCapacity(), 5000);
    EXPECT_EQ(Entries(a), (Lines{"a", "b"}));
    EXPECT_EQ(a.Reserve(100), 0);
    EXPECT_EQ(a.GetCapacity(), 5000) << "a smaller reservation never shrinks the list";
    // The two entries kept by Reserve plus 4998 new ones fill the 5000 places exactly.
    for (int i = 2; i < 5000; ++i) a.Add("x");
    EXPECT_EQ(a.GetCapacity(), 5000) << "the reserved room is filled without growing";
}

TEST(TxtArray, Searches) {
    CTxtArray a;
    Fill(a, {"Alpha", "beta", "ALPHABET", "gamma"});
    // The calls run while the table is being built. The two adding calls name texts already in the
    // list, so it still has four entries when the new texts are added below.
    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"FindString exact ignoring case", a.FindString("BETA"), 1},
        {"FindString is no prefix match", a.FindString("alp"), -1},
        {"FindStringStart first", a.FindStringStart("alpha", 0), 0},
        {"FindStringStart last", a.FindStringStart("alpha", 1), 2},
        {"FindStringStart none", a.FindStringStart("delta", 0), -1},
        {"FindStringSegment", a.FindStringSegment("HAB"), 2},
        {"FindStringSegment none", a.FindStringSegment("xyz"), -1},
        {"AddIfNewIdx existing", a.AddIfNewIdx("GAMMA"), 3},
        {"AddIfNew existing", a.AddIfNew("alpha"), 0},
        {"FindStringArray", CTxt::FindStringArray(a.GetEntries(), "ALPHA"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // AddIfNew answers 1 for added and 0 for already present, while AddIfNewIdx answers the
    // entry's index in both cases.
    EXPECT_EQ(a.AddIfNew("delta"), 1);
    EXPECT_EQ(a.AddIfNewIdx("epsilon"), 5);
    EXPECT_EQ(a.GetSize(), 6);
}

// Different counts give -1 before any entry is looked at, as does a null array; equal counts with
// a differing text give -2. Case is ignored.
TEST(TxtArray, CompareCountsThenEntries) {
    CTxtArray a, b;
    Fill(a, {"A", "b"});
    Fill(b, {"a", "B"});
    EXPECT_EQ(a.Compare(&b), 0);
    b.Add("c");
    EXPECT_EQ(a.Compare(&b), -1);
    Fill(b, {"a", "x"});
    EXPECT_EQ(a.Compare(&b), -2);
    EXPECT_EQ(a.Compare(nullptr), -1);
}

// The key ends at the first '|', so "color|red|dark" yields "red|dark", and an entry without '|'
// is a key with an empty value. When nothing is found, v keeps its old text unless the last
// argument asks for a message; FindValueReset clears it instead.
TEST(TxtArray, KeyValueLookup) {
    CTxtArray a;
    Fill(a, {"size|10", "color|red|dark", "COLOR2", "Bare"});
    CTxt v;
    EXPECT_EQ(a.FindValue("COLOR", v, 0), 1);
    EXPECT_STREQ(v, "red|dark");
    EXPECT_EQ(a.FindValue("bare", v, 0), 3);
    EXPECT_STREQ(v, "");
    v = "kept";
    EXPECT_EQ(a.FindValue("missing", v, 0), -1);
    EXPECT_STREQ(v, "kept");
    EXPECT_EQ(a.FindValue("missing", v, 1), -1);
    EXPECT_STREQ(v, "missing to found");
    v = "kept";
    EXPECT_EQ(a.FindValueReset("missing", v, 0), -1);
    EXPECT_EQ(v.GetLength(), 0);
    EXPECT_EQ(a.FindValueInt("SIZE"), 10);
    EXPECT_EQ(a.FindValueInt("nothing"), -1);

    // Only 99 characters of an entry's key are compared.
    const std::string longKey(120, 'k');
    // The stored key of 120 characters is compared by its first 99 only, so the full key misses
    // and its 99-character start finds entry 4.
    a.Add((longKey + "|v").c_str());
    EXPECT_EQ(a.FindValue(longKey.c_str(), v, 0), -1);
    EXPECT_EQ(a.FindValue(longKey.substr(0, 99).c_str(), v, 0), 4);
}

TEST(TxtArray, SetValueAndCounters) {
    CTxtArray a;
    // A null value means removal; for an unknown key there is nothing to remove, so the result is
    // -1 and no entry appears.
    EXPECT_EQ(a.SetValue("x", nullptr), -1);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.SetValue("x", "1"), 0);
    EXPECT_EQ(a.SetValue("y", "2"), 1);
    // The key matches ignoring case, but the entry is rewritten with the new spelling.
    EXPECT_EQ(a.SetValue("X", "3"), 0);
    EXPECT_EQ(Entries(a), (Lines{"X|3", "y|2"}));
    EXPECT_EQ(a.SetValue("x", nullptr), 0);
    EXPECT_EQ(Entries(a), (Lines{"y|2"}));

    CTxtArray c;
    // Returns the index of the counter, not its value. A new key starts at 1, so the second call
    // leaves "hits|2".
    EXPECT_EQ(c.AddCnt("hits"), 0);
    EXPECT_EQ(c.AddCnt("hits"), 0);
    EXPECT_EQ(Entries(c), (Lines{"hits|2"}));
    Fill(c, {"other|1", "hits|4"});
    EXPECT_EQ(c.AddCnt("HITS"), 1);
    EXPECT_EQ(Entries(c), (Lines{"other|1", "HITS|5"}));
}

// A line end closes a line and does not open another: "a\n\n" gives "a" and "", while "\r\n" gives
// a single empty entry. Text after the last line end is kept.
TEST(TxtArray, LoadFromTxtSplitsLines) {
    struct Case {
        const char* text;
        Lines want;
    } cases[] = {
        {"a\r\nb\n", {"a", "b"}}, {"a\n\n", {"a", ""}}, {"a\nlast", {"a", "last"}}, {"\r\n", {""}}, {"", {}},
    };
    CTxtArray a;
    for (const Case& c : cases) {
        EXPECT_EQ(a.LoadFromTxt(c.text), static_cast<int>(c.want.size())) << c.text;
        EXPECT_EQ(Entries(a), c.want) << c.text;
    }
    EXPECT_EQ(a.LoadFromTxt(nullptr), 0);
}

TEST(TxtArray, LoadFromFieldsTrimsAndSkipsEmptyFields) {
    CTxtArray a;
    a.Add("old");
    // The blank middle field is skipped after trimming. The call with 1 replaces "old", the later
    // one with 0 appends, and both return the size of the whole list: 2, then 4.
    EXPECT_EQ(a.LoadFromFields(" x , , y ", ',', 1), 2);
    EXPECT_EQ(Entries(a), (Lines{"x", "y"}));
    EXPECT_EQ(a.LoadFromFields("p|q r|", '|', 0), 4);
    EXPECT_EQ(Entries(a), (Lines{"x", "y", "p", "q r"}));
}

TEST(TxtArray, CopiesBetweenArraysIncludingItself) {
    CTxtArray a, b;
    Fill(a, {"1", "2"});
    Fill(b, {"x"});
    EXPECT_EQ(b.AddArray(a), 2);
    EXPECT_EQ(Entries(b), (Lines{"x", "1", "2"}));
    // Adding an array to itself must stop at the size it had at the start, or the loop would chase
    // its own new entries.
    EXPECT_EQ(a.AddArray(a), 2);
    EXPECT_EQ(Entries(a), (Lines{"1", "2", "1", "2"}));
    EXPECT_EQ(b.LoadFromTxtArray(&b, 0), 3);  // replacing with itself keeps it
    EXPECT_EQ(b.LoadFromTxtArray(&a, 0), 4);
    // Here the result is the total size, 4 + 4, whereas AddArray returns only the number added.
    EXPECT_EQ(b.LoadFromTxtArray(&a, 1), 8);
    EXPECT_EQ(b.LoadFromStrArray(a), 4);
    EXPECT_EQ(Entries(b), Entries(a));
    b.SetAt(0, "changed");  // deep copies
    EXPECT_STREQ(a.GetAtTxt(0), "1");
}

TEST(TxtArray, TextJoinsTheLines) {
    CTxtArray a;
    Fill(a, {"a", nullptr, "c"});
    CTxt t;
    // Without a delimiter each line ends in CR LF. The delimiter follows the last entry too.
    EXPECT_EQ(t.LoadFromArray(&a, nullptr), 3);
    EXPECT_STREQ(t, "a\r\n\r\nc\r\n");
    EXPECT_EQ(t.LoadFromArray(&a, ","), 3);
    EXPECT_STREQ(t, "a,,c,");
    CTxtArray empty;
    EXPECT_EQ(t.LoadFromArray(&empty, ","), 0);
    EXPECT_STREQ(t, "");
}
