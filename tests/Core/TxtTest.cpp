/*
 * Pins down what CTxt promises its callers: when it owns a buffer and of what size, what each edit
 * or search leaves behind, and which number comes back. Buffer pointers and capacities are
 * compared as well as contents, so a change of the growth rule shows up here even if the texts
 * stay right. Each test builds its own texts, and many calls are repeated on an unallocated one,
 * since its error code often differs from that of a text without a match.
 */
#include <gtest/gtest.h>
#include "Core/PtrArray.h"
#include "Core/TaskAlloc.h"
#include "Core/Txt.h"
#include <cinttypes>
#include <cstdint>
#include <string>

namespace {
// Building a std::string from a null pointer is not allowed, so an unallocated text is turned into
// an empty string first. The stored length is used rather than the first zero, so a wrong length
// shows up in the comparison.
std::string Str(const CTxt& t) {
    return t.GetData() ? std::string(t.GetData(), t.GetLength()) : std::string();
}
}  // namespace

// --- construction, assignment and the allocation rule

TEST(TxtAlloc, UnallocatedTextsReadAsEmpty) {
    CTxt a, b(nullptr);
    for (CTxt* t : {&a, &b}) {
        EXPECT_EQ(t->GetData(), nullptr);
        EXPECT_EQ(t->GetLength(), 0);
        EXPECT_EQ(t->GetCapacity(), 0);
        EXPECT_TRUE(t->IsEmpty());
    }
    const CTxt& constant = a;
    // The const conversion can only hand out an empty string, while the same conversion on the
    // non-const text below allocates. Capacity 2 is then length 0 plus 2.
    EXPECT_STREQ(static_cast<const char*>(constant), "");
    EXPECT_EQ(a.GetData(), nullptr);  // a const text cannot be allocated
    EXPECT_STREQ(static_cast<const char*>(a), "");
    ASSERT_NE(a.GetData(), nullptr);  // reading it allocated an empty buffer
    EXPECT_EQ(a.GetCapacity(), 2);
}

// A new buffer gets length + 2 bytes, so "abc" makes 5. "ab" needs only 4 and keeps that buffer,
// and a shorter text never shrinks it here; "abcd" needs 6 and forces a new one.
TEST(TxtAlloc, AssignmentReusesOnlyABufferOfLengthPlusTwo) {
    CTxt t("abc");
    EXPECT_EQ(t.GetCapacity(), 5);
    char* buffer = t.GetData();
    t = "ab";
    EXPECT_EQ(t.GetData(), buffer);
    EXPECT_EQ(t.GetCapacity(), 5);
    t = "abc";  // 3 + 2 = 5 still fits
    EXPECT_EQ(t.GetCapacity(), 5);
    t = "abcd";
    EXPECT_EQ(t.GetCapacity(), 6);
    EXPECT_STREQ(t, "abcd");
}

// Appending is less strict than assigning: it keeps the buffer as long as the characters and the
// closing zero fit. When it must grow, a text gets new length + 2, so 5 + 3 characters make 10,
// and the final "!" fills those 10 bytes exactly with its zero.
TEST(TxtAlloc, AppendingGrowsToTheExactNewSize) {
    CTxt t("abc");  // capacity 5
    EXPECT_EQ(t.AddTxt("d"), 4);
    EXPECT_EQ(t.GetCapacity(), 5);  // 4 characters and the zero fit
    EXPECT_EQ(t.Add('e'), 5);
    EXPECT_EQ(t.GetCapacity(), 7);  // one character: old length + 3
    EXPECT_EQ(t.AddTxt("xyz"), 8);
    EXPECT_EQ(t.GetCapacity(), 10);
    t += "!";
    EXPECT_STREQ(t, "abcdexyz!");
    CTxt fresh;
    EXPECT_EQ(fresh.AddTxt("ab"), 2);
    EXPECT_EQ(fresh.GetCapacity(), 4);
    // Null and "" append nothing and return the present length.
    EXPECT_EQ(fresh.AddTxt(nullptr), 2);
    EXPECT_EQ(fresh.AddTxt(""), 2);
}

TEST(TxtAlloc, AppendingOwnTextSurvivesTheReallocation) {
    CTxt t("abc");
    // The source is the very buffer that has to grow from 5 bytes to hold 6 characters, so it must
    // stay readable until its characters have been copied.
    t.AddTxt(t.GetData());
    EXPECT_STREQ(t, "abcabc");
    t.InsertAt(1, t.GetData() + 4);  // "bc" from the text's own tail
    EXPECT_STREQ(t, "abcbcabc");
    // Source and target overlap in one buffer here, so the copy has to cope with a source that
    // begins two bytes after the target.
    t = t.GetData() + 2;  // assigning a part of itself
    EXPECT_STREQ(t, "cbcabc");
}

TEST(TxtAlloc, CopyAssignmentKeepsTheTextForAnUnallocatedSource) {
    CTxt t("keep"), unallocated;
    // Copying from an unallocated text changes nothing. That differs from assigning a null
    // pointer, which frees the buffer, and from a move, which takes over the missing buffer as
    // well.
    t = unallocated;
    EXPECT_STREQ(t, "keep");
    t = t;  // the very buffer
    EXPECT_STREQ(t, "keep");
    CTxt other("other");
    t = other;
    EXPECT_STREQ(t, "other");
    EXPECT_NE(t.GetData(), other.GetData());  // deep copy
    CTxt copy(unallocated);
    EXPECT_EQ(copy.GetData(), nullptr);
}

TEST(TxtAlloc, MovesHandOverTheBuffer) {
    CTxt a("text");
    char* buffer = a.GetData();
    // The same pointer in the target shows that the characters were not copied, and the source
    // must let go of it or both texts would free it.
    CTxt b(std::move(a));
    EXPECT_EQ(b.GetData(), buffer);
    EXPECT_EQ(a.GetData(), nullptr);  // NOLINT: checking the moved-from state
    CTxt c("old");
    c = std::move(b);
    EXPECT_EQ(c.GetData(), buffer);
    CTxt unallocated;
    c = std::move(unallocated);  // a move takes whatever the other holds
    EXPECT_EQ(c.GetData(), nullptr);
}

TEST(TxtAlloc, NullFreesAndResetForgets) {
    CTxt t("abc");
    t = static_cast<const char*>(nullptr);
    EXPECT_EQ(t.GetData(), nullptr);
    t.SetTxt("xy");
    // Reset drops the pointer without freeing it, so it has to be fetched beforehand; otherwise
    // nobody could release the memory. TaskFree is the matching release for it.
    char* handed = t.GetData();
    t.Reset();
    EXPECT_EQ(t.GetData(), nullptr);
    EXPECT_EQ(t.GetLength(), 0);
    TaskFree(handed);  // the new owner frees it
    t = "z";
    t.ReleaseBuffer();
    EXPECT_EQ(t.GetCapacity(), 0);
    // Shutdown has to bear being called a second time.
    CTxt::Shutdown();
    CTxt::Shutdown();
}

TEST(TxtAlloc, MakeEmptyKeepsOrCreatesABuffer) {
    CTxt t("abc");
    char* buffer = t.GetData();
    // Emptying keeps an existing buffer for reuse and gives an unallocated text one of the
    // smallest size, so GetData is not null after either call.
    t.MakeEmpty();
    EXPECT_EQ(t.GetData(), buffer);
    EXPECT_EQ(t.GetLength(), 0);
    EXPECT_EQ(t.AddTxt("x"), 1);
    EXPECT_STREQ(t, "x");
    CTxt u;
    u.MakeEmpty();
    EXPECT_NE(u.GetData(), nullptr);
    EXPECT_EQ(u.GetCapacity(), 2);
}

TEST(TxtAccess, ReadFromRamStopsAtTheFirstZero) {
    CTxt t;
    // The result is the number of bytes asked for, not the length of the text: 5 bytes are read,
    // yet the text ends after "ab".
    EXPECT_EQ(t.ReadFromRam("ab\0cd", 5), 5);
    EXPECT_STREQ(t, "ab");
    EXPECT_EQ(t.ReadFromRam("xyz", 2), 2);
    EXPECT_STREQ(t, "xy");
}

// A position below 0 counts as 0 and one past the end as the end, so -5 inserts in front and 99
// appends. Null and "" insert nothing and return the old length, 2.
TEST(TxtAccess, InsertAtClampsThePosition) {
    struct Case {
        int pos;
        const char* text;
        const char* expected;
    } cases[] = {
        {-5, "x", "xab"}, {0, "x", "xab"}, {1, "xy", "axyb"},  {2, "x", "abx"},
        {99, "x", "abx"}, {1, "", "ab"},   {1, nullptr, "ab"},
    };
    for (const Case& c : cases) {
        CTxt t("ab");
        EXPECT_EQ(t.InsertAt(c.pos, c.text), static_cast<int>(std::string(c.expected).size())) << c.pos;
        EXPECT_STREQ(t, c.expected) << c.pos;
    }
    CTxt t("ab");
    EXPECT_EQ(t.InsertAt(1, '-'), 3);
    EXPECT_STREQ(t, "a-b");
    CTxt fresh;
    fresh.InsertAt(5, "new");
    EXPECT_STREQ(fresh, "new");
}

TEST(TxtAccess, CharactersAndFixedLength) {
    CTxt t("abc");
    EXPECT_EQ(t.GetAt(1), 'b');
    EXPECT_EQ(t[2], 'c');
    t.SetAt(0, 'X');
    EXPECT_STREQ(t, "Xbc");
    // At most five characters are taken, "abc  ", and then the trailing blanks go. A source
    // shorter than the given length ends at its own zero.
    t.SetTxtFixLen("abc  defg", 5);
    EXPECT_STREQ(t, "abc");
    t.SetTxtFixLen("ab", 5);
    EXPECT_STREQ(t, "ab");
    EXPECT_TRUE(t.IsFilled());
}

// --- formatting

TEST(TxtFormat, FormatsIntoTheText) {
    CTxt t;
    EXPECT_EQ(t.Format("%d-%s", 5, "x"), 3);
    EXPECT_STREQ(t, "5-x");
    // The number does not fit in 32 bits, so it must be read at its full width, or the double
    // after it would be taken from the wrong place. 2.75 rounds to 2.8 and is padded with zeros to
    // five characters.
    t.Format("%" PRId64 "|%05.1f", INT64_C(-9000000000), 2.75);
    EXPECT_STREQ(t, "-9000000000|002.8");
    // The argument points into the buffer that receives the result, so the new text must be
    // complete before the old one is overwritten.
    t.Format("[%s]", t.GetData());  // an argument that is the text itself
    EXPECT_STREQ(t, "[-9000000000|002.8]");
}

// An unknown letter is printed without using up an argument. In "%s/%P_%s" the second %s therefore
// still gets "Daily"; were an argument consumed for %P, the last one would be read past the end of
// the list.
TEST(TxtFormat, AnUnknownConversionPrintsItsLetter) {
    struct Case {
        const char* format;  // formatted with the arguments "r", "Daily"
        const char* expected;
    };
    static const Case kCases[] = {
        {"a%Pb", "aPb"},
        {"%s/%P_%s", "r/P_Daily"},
        {"%-5.2Pz%s", "Pzr"},  // flags, width and precision go with the letter
        {"%s%%%s", "r%Daily"},
    };
    for (const Case& c : kCases) {
        const char* format = c.format;  // not a literal: the compiler would refuse the unknown letters
        CTxt t;
        t.Format(format, "r", "Daily");
        EXPECT_STREQ(t, c.expected) << c.format;
    }
}

TEST(TxtFormat, LongResultsAreCutAtOneHundredThousand) {
    std::string big(150000, 'q');
    CTxt t;
    // Formatted output stops at 100000 characters, and the returned length is that of the cut
    // text. The capacity follows the usual rule of length + 2.
    EXPECT_EQ(t.Format("%s", big.c_str()), 100000);
    EXPECT_EQ(t.GetLength(), 100000);
    EXPECT_EQ(t.GetCapacity(), 100002);
    std::string mid(5000, 'm');
    EXPECT_EQ(t.Format("<%s>", mid.c_str()), 5002);
    EXPECT_EQ(Str(t), "<" + mid + ">");
}

// The value is first rounded to the given number of decimals, then zeros at the end of the
// fraction go, and the point goes too if nothing follows it: 3.00 becomes "3". Zeros before the
// point must stay, so 100 without decimals may not shrink to "1".
TEST(TxtFormat, MakeValueTxtDropsZerosAfterThePoint) {
    struct Case {
        double v;
        int decimals;
        const char* expected;
    } cases[] = {
        {12.5, 3, "12.5"}, {12.0, 3, "12"}, {100.0, 0, "100"},   {-0.5, 2, "-0.5"},
        {2.5, 4, "2.5"},   {3.0, 2, "3"},   {1000.0, 2, "1000"}, {0.126, 2, "0.13"},
    };
    for (const Case& c : cases) {
        CTxt t;
        EXPECT_EQ(t.MakeValueTxt(c.v, c.decimals), static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(t, c.expected) << c.v << " " << c.decimals;
    }
}

TEST(TxtFormat, HexTexts) {
    CTxt t;
    // The second argument is the number of digits, counted from the low end. Only 2, 4 and 6
    // shorten the value; 3 and 8 give all eight digits. A negative number is shown as its bit
    // pattern.
    EXPECT_EQ(t.MakeHexValue(0x12ABCDEF, 2), 2);
    EXPECT_STREQ(t, "EF");
    t.MakeHexValue(0x12ABCDEF, 4);
    EXPECT_STREQ(t, "CDEF");
    t.MakeHexValue(0x12ABCDEF, 6);
    EXPECT_STREQ(t, "ABCDEF");
    t.MakeHexValue(0x12ABCDEF, 3);
    EXPECT_STREQ(t, "12ABCDEF");
    t.MakeHexValue(-1, 8);
    EXPECT_STREQ(t, "FFFFFFFF");
    // Here the index is the kind, not a digit count: 1, 2 and 3 give two, four and six digits,
    // while 0 and 4 give eight.
    const char* byKind[] = {"0000BEEF", "EF", "BEEF", "00BEEF", "0000BEEF"};
    for (int kind = 0; kind <= 4; ++kind) {
        t.GetHex(0xBEEFul, kind);
        EXPECT_STREQ(t, byKind[kind]) << kind;
    }
    const unsigned char bytes[] = {0x01, 0xAB, 0x80};
    // Each byte takes two digits and a comma, the last one included, hence 9 characters for 3
    // bytes. A refused count returns -1 and puts a message with that count in the text, so the old
    // content is lost.
    EXPECT_EQ(t.GetHexArray(bytes, 3), 9);
    EXPECT_STREQ(t, "01,AB,80,");
    EXPECT_EQ(t.GetHexArray(bytes, 0), -1);
    EXPECT_STREQ(t, "GetHexArray(0By)");
    EXPECT_EQ(t.GetHexArray(bytes, 1001), -1);
    EXPECT_STREQ(t, "GetHexArray(1001By)");
}

TEST(TxtFormat, FillCharAndFileLocation) {
    CTxt t;
    EXPECT_EQ(t.FillChar('-', 4), 4);
    EXPECT_STREQ(t, "----");
    // A count of 0 still writes one character.
    EXPECT_EQ(t.FillChar('*', 0), 1);
    EXPECT_STREQ(t, "*");
    t = "Failed";
    // 6 characters of "Failed", the line break and 20 for the location make 28. A format passed by
    // the caller, as below, replaces the line break and the brackets too, and receives the file
    // first, then the line.
    EXPECT_EQ(t.AppendFileLocation("a.cpp", 7), 28);
    EXPECT_STREQ(t, "Failed\r\n(File=a.cpp, Line=7)");
    t = "E";
    t.AppendFileLocation("b.cpp", 12, " @%s:%d");
    EXPECT_STREQ(t, "E @b.cpp:12");
}

// Placeholders count fields from 1, and all digits after '@' belong to the number, so "@12" is
// field twelve and not field one followed by a 2. Results are -1 for no fields, -2 for an empty
// text, -3 for '@' without digits and -4 for a missing or empty field. The lenient mode turns -4
// into an empty replacement but leaves -3 as an error. On an error the text stays as it was.
TEST(TxtFormat, FillPlaceHolderTable) {
    struct Case {
        const char* text;
        const char* fields;
        int lenient;
        int result;
        const char* expected;  // the text afterwards
    } cases[] = {
        {"Hi @1, @2!", "Ann|Bob", 0, 0, "Hi Ann, Bob!"},
        {"@2@1", "x| y |", 0, 0, " y x"},  // fields are not trimmed
        {"@3 left", "a|b", 0, -4, "@3 left"},
        {"@3 left", "a|b", 1, 0, " left"},
        {"@0", "a|b", 1, 0, ""},
        {"@2", "a||c", 0, -4, "@2"},  // an empty field
        {"<@2>", "a||c", 1, 0, "<>"},
        {"@12", "1|2|3|4|5|6|7|8|9|10|11|twelve", 0, 0, "twelve"},
        {"mail@x", "a|b", 1, -3, "mail@x"},  // '@' without digits
        {"end@", "a", 1, -3, "end@"},
        {"@1", "", 0, -1, "@1"},
        {"", "a|b", 0, -2, ""},
    };
    for (const Case& c : cases) {
        CTxt t(c.text);
        EXPECT_EQ(t.FillPlaceHolder(c.fields, c.lenient, '|'), c.result) << c.text << " / " << c.fields;
        EXPECT_EQ(Str(t), c.expected) << c.text << " / " << c.fields;
    }
}

// --- editing

TEST(TxtEdit, ReplaceAndRemoveTexts) {
    // Matching ignores case and runs from left to right without looking again at what it has
    // replaced: in "aaa" the first two letters become "b" and the third is left. A null or empty
    // replacement removes the match. Without a match the result is simply the old length.
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        const char* expected;
    } cases[] = {
        {"aBab", "ab", "X", "XX"},       {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},        {"abXYcd", "xy", nullptr, "abcd"},
        {"abcdef", "xy", "-", "abcdef"}, {"a.b.c", ".", "::", "a::b::c"},
        {"xyz", "XYZ", "", ""},
    };
    for (const Case& c : cases) {
        CTxt t(c.text);
        EXPECT_EQ(t.ReplaceInText(c.find, c.repl), static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(t, c.expected) << c.text << " " << c.find;
    }
    CTxt t("abXYcd");
    EXPECT_EQ(t.RemoveFromText("xy"), 4);
    EXPECT_STREQ(t, "abcd");
    t = "abcdef";
    EXPECT_EQ(t.RemoveFromText("xy"), 6);
    EXPECT_STREQ(t, "abcdef");
    // An empty search text is refused with -1, the same answer as for an unallocated text.
    EXPECT_EQ(t.ReplaceInText("", "x"), -1);
    CTxt empty;
    EXPECT_EQ(empty.ReplaceInText("a", "b"), -1);
    EXPECT_EQ(empty.RemoveFromText("a"), -1);
}

TEST(TxtEdit, CharacterRemovalAndCounts) {
    CTxt t("a,b;c,d");
    // Replace returns how many characters it changed, while the removing methods and ExtractChar
    // return the new length. This is why an unallocated text gives 0 for the first and -1 for the
    // others.
    EXPECT_EQ(t.Replace(',', '|'), 2);
    EXPECT_STREQ(t, "a|b;c|d");
    EXPECT_EQ(t.RemoveChar('|'), 5);
    EXPECT_STREQ(t, "ab;cd");
    EXPECT_EQ(t.RemoveCharList(";d"), 3);
    EXPECT_STREQ(t, "abc");
    t = "a1b2c3";
    EXPECT_EQ(t.ExtractChar("0123456789"), 3);
    EXPECT_STREQ(t, "123");
    EXPECT_EQ(t.AddTxt("4"), 4);  // the length follows every cut
    EXPECT_STREQ(t, "1234");
    CTxt empty;
    EXPECT_EQ(empty.Replace('a', 'b'), 0);
    EXPECT_EQ(empty.RemoveChar('a'), -1);
    EXPECT_EQ(empty.RemoveCharList("a"), -1);
    EXPECT_EQ(empty.ExtractChar("a"), -1);
}

TEST(TxtEdit, RemoveRangeAndExtractRange) {
    CTxt t("abcdef");
    // The arguments are a start counted from 0 and a number of characters.
    EXPECT_EQ(t.RemoveRange(1, 2), 4);
    EXPECT_STREQ(t, "adef");
    EXPECT_EQ(t.RemoveRange(2, 99), 2);  // the count is cut at the end
    EXPECT_STREQ(t, "ad");
    // -1 is a negative start, -2 a start at or behind the end, where 6 is already too far for six
    // characters, and -3 a count below 1. A count that is merely too large is no error.
    struct Case {
        int start, count, result;
    } errors[] = {{-1, 1, -1}, {6, 1, -2}, {9, 1, -2}, {0, 0, -3}, {2, -1, -3}};
    for (const Case& c : errors) {
        CTxt u("abcdef");
        EXPECT_EQ(u.RemoveRange(c.start, c.count), c.result) << c.start << " " << c.count;
        EXPECT_STREQ(u, "abcdef");
    }
    CTxt empty;
    EXPECT_EQ(empty.RemoveRange(0, 1), -4);

    t = "abcdef";
    // Unlike RemoveRange, this takes first and last positions counted from 1, both included: 2 to
    // 4 of "abcdef" is "bcd". The error codes differ as well: -2 and -3 mean that first or last
    // lies past the end, -4 that they are in the wrong order, and -1 an unallocated text.
    EXPECT_EQ(t.ExtractRange(2, 4), 3);
    EXPECT_STREQ(t, "bcd");
    struct Range {
        int first, last, result;
    } bad[] = {{7, 7, -2}, {2, 7, -3}, {4, 2, -4}};
    for (const Range& r : bad) {
        CTxt u("abcdef");
        EXPECT_EQ(u.ExtractRange(r.first, r.last), r.result) << r.first << " " << r.last;
        EXPECT_STREQ(u, "abcdef");
    }
    EXPECT_EQ(empty.ExtractRange(1, 1), -1);
}

TEST(TxtEdit, TrimsAndLengths) {
    CTxt t("  ab c  ");
    EXPECT_EQ(t.Trim(), 4);
    EXPECT_STREQ(t, "ab c");
    t = "xxaxx";
    // TrimRight returns the number of characters removed, here 2, whereas Trim returns the length
    // that is left.
    EXPECT_EQ(t.TrimRight('x'), 2);
    EXPECT_STREQ(t, "xxa");
    EXPECT_EQ(t.Trim('x'), 1);
    EXPECT_EQ(t.Add('b'), 2);
    EXPECT_STREQ(t, "ab");
    t = "(1,234.5E+3) USD";
    // Grouping commas, blanks and the unit go, while digits, point, sign and exponent stay. With 1
    // as the argument the brackets are kept too.
    EXPECT_EQ(t.TrimNum(0), 9);
    EXPECT_STREQ(t, "1234.5E+3");
    t = "(1,234.5)";
    EXPECT_EQ(t.TrimNum(1), 8);
    EXPECT_STREQ(t, "(1234.5)");
    CTxt empty;
    EXPECT_EQ(empty.Trim(), 0);
    EXPECT_EQ(empty.TrimRight(), 0);
    EXPECT_EQ(empty.TrimNum(0), 0);

    t = "abcdef";
    // MakeFixedLength cuts or pads with blanks to reach the length exactly. MakeLength only cuts,
    // so asking for 10 leaves three characters.
    EXPECT_EQ(t.MakeFixedLength(3), 3);
    EXPECT_STREQ(t, "abc");
    t = "ab";
    EXPECT_EQ(t.MakeFixedLength(5), 5);
    EXPECT_STREQ(t, "ab   ");
    EXPECT_EQ(t.MakeLength(3), 3);
    EXPECT_STREQ(t, "ab ");
    EXPECT_EQ(t.MakeLength(10), 3);
    EXPECT_EQ(empty.MakeFixedLength(3), -1);
    EXPECT_EQ(empty.MakeLength(3), -1);
}

TEST(TxtEdit, CaseAndMasks) {
    CTxt t("aB1-\xE9z");
    EXPECT_EQ(t.MakeUpper(), 6);
    EXPECT_STREQ(t, "AB1-\xE9Z");  // bytes from 128 up are no letters
    EXPECT_EQ(t.MakeLower(), 6);
    EXPECT_STREQ(t, "ab1-\xE9z");
    CTxt empty;
    EXPECT_EQ(empty.MakeUpper(), -1);
    EXPECT_EQ(empty.MakeLower(), -1);

    t = "a b/c";
    // With 0 the method only looks: it returns the first character that does not fit, or 0 if
    // there is none. With 1 it puts '_' in place of each such character and returns the position
    // of the first, or -1 if there was nothing to mask. In "a b/c" two are masked, yet the result
    // is 1.
    EXPECT_EQ(t.MaskNonFilename(0), ' ');
    EXPECT_STREQ(t, "a b/c");
    EXPECT_EQ(t.MaskNonFilename(1), 1);
    EXPECT_STREQ(t, "a_b_c");
    EXPECT_EQ(t.MaskNonFilename(1), -1);  // nothing left to mask
    EXPECT_EQ(t.MaskNonFilename(0), 0);
    t = "~_+-#$(){}[]x9";
    EXPECT_EQ(t.MaskNonFilename(0), 0);
    t = "a/b c";
    // Characters in the second argument are allowed as well, so the '/' at position 1 stays and
    // the blank at position 3 is the first to be masked.
    EXPECT_EQ(t.MaskNonFilename(1, "/"), 3);
    EXPECT_STREQ(t, "a/b_c");
    t = "\xE9";
    // The byte comes back as 233 and not as a negative number, which could be mistaken for an
    // error code.
    EXPECT_EQ(t.MaskNonFilename(0), 0xE9);
    EXPECT_EQ(empty.MaskNonFilename(1), -1);

    t = "my-var.x";
    EXPECT_EQ(t.MaskNonVar(0), '-');
    EXPECT_EQ(t.MaskNonVar(1, "."), 2);
    EXPECT_STREQ(t, "my_var.x");
    EXPECT_EQ(empty.MaskNonVar(0), -1);

    t = "a\tb\x7F\xC0";
    // This one returns a count: the tab, the delete character and the byte above 127 each become
    // '+'.
    EXPECT_EQ(t.MaskNonPrintable(), 3);
    EXPECT_STREQ(t, "a+b++");
    EXPECT_EQ(empty.MaskNonPrintable(), 0);
}

TEST(TxtEdit, GetFieldCutsAtTheDelimiter) {
    CTxt t;
    // A third argument of 1 drops blanks before the delimiter. With a delimiter of 0, or one that
    // does not occur, the whole text is taken.
    EXPECT_EQ(t.GetField("abc|def", '|', 0), 3);
    EXPECT_STREQ(t, "abc");
    EXPECT_EQ(t.GetField("ab  |x", '|', 1), 2);
    EXPECT_STREQ(t, "ab");
    EXPECT_EQ(t.GetField("ab  |x", '|', 0), 4);
    EXPECT_EQ(t.GetField("a|b", 0, 0), 3);
    EXPECT_EQ(t.GetField("none", ',', 0), 4);
}

// --- searching

TEST(TxtSearch, PositionsAndAbsence) {
    CTxt t("C:/x/Release/y");
    EXPECT_EQ(t.FindChar('/'), 2);
    EXPECT_EQ(t.FindChar('#'), -2);
    // The earliest position in the text wins, not the order of the list: 'R' at 5 comes before
    // 'y'.
    EXPECT_EQ(t.FindCharList("yR"), 5);
    EXPECT_EQ(t.FindCharList("#"), -2);
    EXPECT_EQ(t.FindTextA("RELEASE"), 5);
    // FindTextA gives -1 for a missing text and for an unallocated one alike, while the character
    // searches tell the two apart with -2 and -1.
    EXPECT_EQ(t.FindTextA("debug"), -1);
    CTxt empty;
    EXPECT_EQ(empty.FindChar('a'), -1);
    EXPECT_EQ(empty.FindCharList("a"), -1);
    EXPECT_EQ(empty.FindTextA("a"), -1);
}

TEST(TxtSearch, FindStringArrayIgnoresCase) {
    CTxt a("Alpha"), b("beta"), unallocated;
    // The list stores pointers, so the texts must outlive it. The null entry is passed over but
    // keeps its index, which is why "beta" is found at 3. Only whole texts match, so "alp" finds
    // nothing.
    SPtrArray list;
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&unallocated);
    list.Add(&b);
    EXPECT_EQ(CTxt::FindStringArray(list, "BETA"), 3);
    EXPECT_EQ(CTxt::FindStringArray(list, "alpha"), 0);
    EXPECT_EQ(CTxt::FindStringArray(list, ""), 2);  // an unallocated text reads as empty
    EXPECT_EQ(CTxt::FindStringArray(list, "alp"), -1);
    EXPECT_EQ(CTxt::FindStringArray(list, nullptr), -1);
    EXPECT_EQ(CTxt::FindStringArray(SPtrArray(), "x"), -1);
}
