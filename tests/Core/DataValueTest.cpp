/*
 * Checks a value that can hold one of several kinds: numbers, text, colour, pointer, date-time, a
 * range or nothing. Many tests loop over one shared list of setters, which covers reading,
 * replacing and copying for each kind in turn. Besides the converted results they check who owns a
 * text: short ones lie inside the value, longer ones on the heap, where copies, moves and bulk
 * values must neither share by mistake nor free twice. Tests whose expected results are separate
 * arrays rely on the order of that shared list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Clock.h"
#include "Core/DataValue.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"

namespace {

// Builds the string from pointer and length, and turns a null buffer into "", because a
// std::string must not be built from a null pointer.
std::string Text(const CDataValue& v) {
    CTxt out;
    v.GetValTxt(out);
    return std::string(out.GetData() ? out.GetData() : "", static_cast<size_t>(out.GetLength()));
}

CKLXDateTime Date(uint32_t yyyymmdd, uint32_t hhmmss) {
    CKLXDateTime dt;
    dt.SetDT(yyyymmdd, hhmmss);
    return dt;
}

// Pairs a way to fill a value with a name for the failure message, so one loop can run the same
// checks on different kinds.
struct Setter {
    const char* name;
    std::function<void(CDataValue&)> set;
};

// The order is part of the contract: TextOfEveryKind and NumbersOfEveryKind match their
// expectations by index. A new kind needs an entry at the same place in both.
const std::vector<Setter>& AllKinds() {
    // The date and the pointer target are static because lambdas without captures can use them
    // only then, and because they must outlive this call.
    static CKLXDateTime dt = Date(20240305, 140709);
    static int target = 0;
    static const std::vector<Setter> kinds = {
        {"float", [](CDataValue& v) { v.SetFloatVal(2.5f); }},
        {"int", [](CDataValue& v) { v.SetIntVal(-1); }},
        {"int64", [](CDataValue& v) { v.SetInt64Val(-5000000000LL); }},
        {"double", [](CDataValue& v) { v.SetDoubleVal(2.25); }},
        {"colour", [](CDataValue& v) { v.SetColorVal(0x030201); }},
        {"pointer", [](CDataValue& v) { v.SetPtr(&target); }},
        {"date", [](CDataValue& v) { v.SetDT(&dt); }},
        {"int range", [](CDataValue& v) { v.SetRange(100, 200); }},
        {"float range", [](CDataValue& v) { v.SetRange(1.5f, 20.0f); }},
        {"inline text", [](CDataValue& v) { v.SetText("ABCDEFGH"); }},
        {"heap text", [](CDataValue& v) { v.SetText("a longer text on the heap"); }},
        {"empty", [](CDataValue& v) { v.SetEmpty(); }},
        {"float empty", [](CDataValue& v) { v.SetFloatEmpty(); }},
    };
    return kinds;
}

}  // namespace

TEST(DataValue, IsEmptyValueAcceptsWithin200OfOneBillion) {
    EXPECT_EQ(IsEmptyValue(EMPTY_VALUE), 1);
    // Floats near 1e9 are 64 apart, so 1e9 + 150 is stored as 1e9 + 128 and lies within the limit
    // of 200. 1e9 - 256 can be stored exactly and lies outside.
    EXPECT_EQ(IsEmptyValue(1e9f + 150.0f), 1);
    EXPECT_EQ(IsEmptyValue(1e9f - 256.0f), 0);
    EXPECT_EQ(IsEmptyValue(0.0f), 0);
}

TEST(DataValue, NewValueIsNotFilledAndAnswersNeutrally) {
    CDataValue v;
    int i = 42;
    EXPECT_EQ(v.IsFilled(), 0);
    // A result of 0 means there is no value, and the caller's variable keeps what it had, here 42.
    EXPECT_EQ(v.GetIntVal(&i), 0);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(v.GetFloatVal(), EMPTY_VALUE);
    // The integer counterpart of EMPTY_VALUE is one below the largest int.
    EXPECT_EQ(v.GetIntValMin(), 2147483646);
    EXPECT_EQ(v.GetFloatValMax(), EMPTY_VALUE);
    EXPECT_EQ(v.GetDT(), nullptr);
    EXPECT_EQ(v.GetValTxtPtr(), nullptr);
    EXPECT_EQ(Text(v), "");
    // An unfilled value compares equal to itself.
    EXPECT_EQ(v.Compare(&v), 0);
}

TEST(DataValue, TextIsInlineUpToEightCharactersAndStripsOnlyHeapTexts) {
    // The cases lie on both sides of the limit: 8 characters stay inside the value, 9 go to the
    // heap. Stripping takes blanks, tabs, carets and quotes off the ends, but leaves the doubled
    // quote in the middle alone.
    struct Case {
        const char* in;
        int strip;
        const char* stored;
        bool heap;
    } cases[] = {
        {"", 0, "", false},
        {"ABCDEFGH", 0, "ABCDEFGH", false},
        {"ABCDEFGHI", 0, "ABCDEFGHI", true},
        {"  \"quoted text\"  ", 1, "quoted text", true},
        {"  \"quoted text\"  ", 0, "  \"quoted text\"  ", true},
        {"\t^'it''s here'^ ", 1, "it''s here", true},
        {" \"ab\" ", 1, " \"ab\" ", false},  // short texts are kept as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CDataValue v;
        v.SetText(c.in, c.strip);
        EXPECT_EQ(v.IsFilled(), 1);
        EXPECT_EQ(v.IsText(), 1);
        EXPECT_EQ(v.IsTextRam(), c.heap ? 1 : 0);
        EXPECT_EQ(v.IsFloat(), 0);
        EXPECT_EQ(v.GetTextLen(), static_cast<int>(std::strlen(c.stored)));
        EXPECT_EQ(Text(v), c.stored);
        EXPECT_STREQ(v.GetValTxtPtr(), c.stored);  // terminated, also at 8 characters
    }
}

TEST(DataValue, TextLongerThan65535IsCut) {
    // 70000 characters exceed the limit by 4465. The stored length and the terminating zero must
    // both agree on the cut.
    std::string big(70000, 'x');
    CDataValue v;
    v.SetText(big.c_str());
    EXPECT_EQ(v.GetTextLen(), 65535);
    EXPECT_EQ(std::strlen(v.GetValTxtPtr()), 65535u);
}

TEST(DataValue, SettingItsOwnTextKeepsIt) {
    CDataValue v;
    v.SetText("a text long enough for the heap");
    // The source is the very buffer that the call replaces, so the new text has to be taken before
    // the old one is released.
    v.SetText(v.GetValTxtPtr(), 0);
    EXPECT_EQ(Text(v), "a text long enough for the heap");
    v.SetText("12345678");
    // Now source and target overlap inside the value: the text from the third character on moves
    // to the front.
    v.SetText(v.GetValTxtPtr() + 2);
    EXPECT_EQ(Text(v), "345678");
}

TEST(DataValue, TextOfEveryKind) {
    // The integer -1 prints as an unsigned number, while the 64-bit one keeps its sign. The colour
    // 0x030201 prints its lowest byte first, hence 1,2,3.
    const char* expected[] = {"2.5",
                              "4294967295",
                              "-5000000000",
                              "2.25",
                              "1,2,3",
                              nullptr,
                              "3/5/2024 14:07:09",
                              "~100~200",
                              "~1.5~20",
                              "ABCDEFGH",
                              "a longer text on the heap",
                              "",
                              ""};
    const auto& kinds = AllKinds();
    // Stops the test when a kind was added without an expected text, before the loop reads past
    // the array.
    ASSERT_EQ(kinds.size(), sizeof expected / sizeof expected[0]);
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].name);
        CDataValue v;
        kinds[k].set(v);
        // An address changes from run to run, so for the null entry only the 0x prefix is checked.
        if (expected[k])
            EXPECT_EQ(Text(v), expected[k]);
        else
            EXPECT_EQ(Text(v).rfind("0x", 0), 0u);  // a pointer
    }
}

TEST(DataValue, FloatTextDropsTrailingZerosAndShowsEmptyValue) {
    // EMPTY_VALUE stored through SetFloatVal reads "Empty", whereas SetFloatEmpty leaves a value
    // whose text is "". 0.00001 has no digit left after rounding and shows as 0.
    struct Case {
        float v;
        const char* text;
    } cases[] = {{3.0f, "3"}, {0.125f, "0.125"}, {-1.5f, "-1.5"}, {0.00001f, "0"}, {EMPTY_VALUE, "Empty"}};
    for (const Case& c : cases) {
        CDataValue v;
        v.SetFloatVal(c.v);
        EXPECT_EQ(Text(v), c.text);
    }
}

TEST(DataValue, NumbersOfEveryKind) {
    // A result of 1 only says that the value is filled. Kinds without a number, such as text or a
    // colour, still return 1 and deliver 1000000000, so callers must check the kind themselves.
    struct Case {
        const char* kind;
        int filledInt;  // GetIntVal result
        int asInt;
        double asDouble;
    } cases[] = {
        {"float", 1, 2, 2.5},
        {"int", 1, -1, 4294967295.0},  // integers read as unsigned numbers
        {"int64", 1, -2147483647 - 1, -5000000000.0},
        {"double", 1, 2, 2.25},
        {"colour", 1, 1000000000, 1e9},
        {"pointer", 1, 1000000000, 1e9},
        {"date", 1, 140709, 140709.0},  // the time of day as HHMMSS
        {"int range", 1, 1000000000, 1e9},
        {"float range", 1, 1, 1.5},  // the minimum
        {"inline text", 1, 1000000000, 1e9},
        {"heap text", 1, 1000000000, 1e9},
        {"empty", 0, 0, 1e9},
        {"float empty", 0, 0, 1e9},
    };
    const auto& kinds = AllKinds();
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].name);
        // Checks that the two lists are in step; otherwise a reordered kind would be compared with
        // another kind's numbers.
        ASSERT_STREQ(cases[k].kind, kinds[k].name);
        CDataValue v;
        kinds[k].set(v);
        // The two empty kinds leave this 0 in place, which is why their expected integer is 0.
        int i = 0;
        EXPECT_EQ(v.GetIntVal(&i), cases[k].filledInt);
        EXPECT_EQ(i, cases[k].asInt);
        EXPECT_EQ(v.GetDoubleVal(), cases[k].asDouble);
        EXPECT_EQ(v.GetFloatVal(), static_cast<float>(cases[k].asDouble));
    }
}

TEST(DataValue, IntegerGettersTruncateTowardsZeroWithinTheIntRange) {
    // Doubles beyond the int range stop at its ends instead of wrapping. The smallest int is
    // written as a subtraction because 2147483648 alone does not fit an int.
    struct Case {
        double d;
        int i;
    } cases[] = {{2.7, 2}, {-2.7, -2}, {1e20, 2147483647}, {-1e20, -2147483647 - 1}};
    for (const Case& c : cases) {
        CDataValue v;
        v.SetDoubleVal(c.d);
        int i = 0;
        int64_t l = 0;
        EXPECT_EQ(v.GetIntVal(&i), 1);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(v.GetInt64Val(&l), 1);
        // A double read through the 64-bit getter is limited to the int range as well, so 1e20
        // gives 2147483647 here too.
        EXPECT_EQ(l, c.i);
    }
    // A value stored as a 64-bit integer is not limited and comes back whole.
    CDataValue big;
    big.SetInt64Val(5000000000LL);
    int64_t l = 0;
    big.GetInt64Val(&l);
    EXPECT_EQ(l, 5000000000LL);
}

// Every setter makes the value the kind it writes, whatever it held before: no kind bits of the old
// value survive, and a heap text is released (the sanitizer reports a leak otherwise).
TEST(DataValue, EverySetterReplacesEveryOtherKind) {
    // The 13 kinds make 169 pairs, including each kind after itself. A value that was never used
    // before serves as the reference for the reused one.
    const auto& kinds = AllKinds();
    for (const Setter& before : kinds) {
        for (const Setter& after : kinds) {
            SCOPED_TRACE(std::string(before.name) + " then " + after.name);
            CDataValue fresh, reused;
            after.set(fresh);
            before.set(reused);
            after.set(reused);
            EXPECT_EQ(reused.GetFlags(), fresh.GetFlags());
            EXPECT_EQ(Text(reused), Text(fresh));
            EXPECT_EQ(reused.GetDoubleVal(), fresh.GetDoubleVal());
        }
    }
}

TEST(DataValue, IntThenFloatReadsTheFloat) {
    CDataValue v;
    // The float must win although an integer was stored first. Were the integer mark to survive,
    // the getter could read the float's bits as an integer.
    v.SetIntVal(7);
    v.SetFloatVal(2.5f);
    int i = 0;
    v.GetIntVal(&i);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(v.IsFloat(), 1);
    v.SetIntVal(3);
    v.SetDoubleVal(4.5);
    EXPECT_EQ(v.IsDouble(), 1);
    EXPECT_EQ(Text(v), "4.5");
}

TEST(DataValue, CopiesAreDeepAndMovesHandOver) {
    // Declared outside the block so that it outlives the source and its copies: the last loop can
    // only succeed if each element owns its text.
    std::vector<CDataValue> values;
    {
        CDataValue src;
        src.SetText("a heap text shared by nobody");
        CDataValue copy(src);
        CDataValue assigned;
        assigned.SetText("another heap text to be released");
        // The target already holds a heap text, which the assignment has to release before it
        // takes its own copy.
        assigned = src;
        EXPECT_NE(copy.GetValTxtPtr(), src.GetValTxtPtr());
        EXPECT_NE(assigned.GetValTxtPtr(), src.GetValTxtPtr());
        src.SetIntVal(1);  // releases the source's text
        EXPECT_EQ(Text(copy), "a heap text shared by nobody");
        EXPECT_EQ(Text(assigned), "a heap text shared by nobody");
        assigned = assigned;  // self-assignment keeps the text
        EXPECT_EQ(Text(assigned), "a heap text shared by nobody");
        for (int i = 0; i < 50; ++i) values.push_back(copy);  // the vector copies and moves on growth
        CDataValue moved(std::move(copy));
        // The source of a move is left unfilled, so that only one of the two values releases the
        // text.
        EXPECT_EQ(copy.IsFilled(), 0);
        EXPECT_EQ(Text(moved), "a heap text shared by nobody");
    }
    for (const CDataValue& v : values) EXPECT_EQ(Text(v), "a heap text shared by nobody");
}

TEST(DataValue, BulkTextIsNotFreedAndItsCopyOwnsItsOwn) {
    CDataValue owner;
    owner.SetText("text owned by another value");
    CDataValue bulk;
    // Copies the bytes past the copy constructor, so both values now point to the same heap text.
    // Marking one as bulk makes the other the only owner; without the mark both would free it.
    std::memcpy(static_cast<void*>(&bulk), &owner, sizeof bulk);  // how a block shares a text
    bulk.SetBulk(1);
    EXPECT_EQ(bulk.IsBulk(), 1);
    // A copy of a bulk value gets its own text and not the mark, so it stays valid whatever
    // happens to the block.
    CDataValue copy(bulk);
    EXPECT_EQ(copy.IsBulk(), 0);
    bulk.SetFloatVal(1.0f);  // gives the text up without freeing it
    EXPECT_EQ(bulk.IsBulk(), 0);
    EXPECT_EQ(Text(owner), "text owned by another value");
    EXPECT_EQ(Text(copy), "text owned by another value");
}

TEST(DataValue, SetValCopiesEveryKindAsItIs) {
    for (const Setter& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        CDataValue from, to;
        kind.set(from);
        to.SetText("old heap text of the target");
        to.SetVal(&from, 0);
        // A source that is not filled leaves the target as it was, unlike an assignment, which
        // replaces it.
        if (!from.IsFilled()) {
            EXPECT_EQ(Text(to), "old heap text of the target");  // nothing to copy
            continue;
        }
        EXPECT_EQ(to.GetFlags(), from.GetFlags());
        EXPECT_EQ(Text(to), Text(from));
    }
}

TEST(DataValue, SetValStripsCopiedHeapTexts) {
    CDataValue from, to;
    from.SetText("  \"quoted text\"  ");
    // The second argument asks for stripping, which applies to the copied text.
    to.SetVal(&from, 1);
    EXPECT_EQ(Text(to), "quoted text");
}

TEST(DataValue, SetEmptyAndSetFloatEmpty) {
    CDataValue v;
    v.SetText("some heap text to be released");
    // SetEmpty leaves no kind and no pointer to a value, while the SetFloatEmpty below still
    // answers EMPTY_VALUE as a float.
    v.SetEmpty();
    EXPECT_EQ(v.IsFilled(), 0);
    EXPECT_EQ(v.IsFloat(), 0);
    EXPECT_EQ(v.GetValPtr(), nullptr);
    v.SetFloatEmpty();
    EXPECT_EQ(v.IsFilled(), 0);
    EXPECT_EQ(v.GetFloatVal(), EMPTY_VALUE);
    EXPECT_EQ(Text(v), "");
}

TEST(DataValue, Ranges) {
    CDataValue ir, fr, f;
    // The argument types choose the kind of range: two ints give an integer range, two floats a
    // float range.
    ir.SetRange(100, 200);
    fr.SetRange(1.5f, 20.0f);
    f.SetFloatVal(150.0f);
    EXPECT_EQ(ir.IsRange(), 1);
    EXPECT_EQ(ir.IsFloat(), 0);
    EXPECT_EQ(fr.IsRange(), 1);
    EXPECT_EQ(fr.IsFloat(), 1);
    EXPECT_EQ(f.IsRange(), 0);
    // Both ends belong to the range.
    EXPECT_EQ(ir.IsInRange(100), 1);
    EXPECT_EQ(ir.IsInRange(200), 1);
    EXPECT_EQ(ir.IsInRange(201), 0);
    EXPECT_EQ(ir.IsInRange(150.0f), 0);  // not a float range
    EXPECT_EQ(fr.IsInRange(20.0f), 1);
    EXPECT_EQ(fr.IsInRange(20.5f), 0);
    // A single number is not a range, so the answer is 0 even for the number it holds.
    EXPECT_EQ(f.IsInRange(150), 0);
    EXPECT_EQ(ir.GetIntValMin(), 100);
    EXPECT_EQ(ir.GetIntValMax(), 200);
    // Asking a range for limits of the other type gives the neutral value instead of a conversion.
    EXPECT_EQ(ir.GetFloatValMin(), EMPTY_VALUE);
    EXPECT_EQ(fr.GetIntValMax(), 2147483646);
    EXPECT_EQ(fr.GetFloatValMax(), 20.0f);
    EXPECT_EQ(fr.GetFloatVal(), 1.5f);
}

TEST(DataValue, ColourIsNoFloatAndKeepsItsBits) {
    CDataValue c;
    // The text starts with the lowest byte: 0x40 is 64, 0x80 is 128 and 0xFF is 255.
    c.SetColorVal(0x00FF8040);
    EXPECT_EQ(c.IsFloat(), 0);
    EXPECT_EQ(c.GetColorVal(), 0x00FF8040u);
    EXPECT_EQ(Text(c), "64,128,255");
}

TEST(DataValue, CompareOrdersByThisValuesKind) {
    // A date compared with something that is no date is compared with the current time. Fixing the
    // clock at 2 June 2025 makes the date from 2024 reliably earlier.
    KlxClockTime now;
    now.year = 2025;
    now.month = 6;
    now.day = 2;
    now.hour = 10;
    KlxSetFixedClock(now);
    CKLXDateTime d1 = Date(20240305, 140709), d2 = Date(20240305, 140710);
    auto fl = [](float x) {
        CDataValue v;
        v.SetFloatVal(x);
        return v;
    };
    auto in = [](int x) {
        CDataValue v;
        v.SetIntVal(x);
        return v;
    };
    auto tx = [](const char* x) {
        CDataValue v;
        v.SetText(x);
        return v;
    };
    auto db = [](double x) {
        CDataValue v;
        v.SetDoubleVal(x);
        return v;
    };
    auto i64 = [](int64_t x) {
        CDataValue v;
        v.SetInt64Val(x);
        return v;
    };
    auto dt = [](const CKLXDateTime& x) {
        CDataValue v;
        v.SetDT(&x);
        return v;
    };
    // Several pairs rule out a simpler comparison: 2.5 and 2.7 would tie as integers, 5000000000
    // and 4000000000 do not fit 32 bits, and -1 must be below 1 although GetDoubleVal reads it as
    // 4294967295.
    struct Case {
        const char* what;
        CDataValue a, b;
        int sign;
    } cases[] = {
        {"float below int", fl(2.5f), in(3), -1},
        {"int above float", in(3), fl(2.5f), 1},
        {"equal floats", fl(1.0f), fl(1.0f), 0},
        {"texts ignore case", tx("abc"), tx("ABD"), -1},
        {"equal texts", tx("Some Long Heap Text"), tx("some long heap text"), 0},
        {"shorter text first", tx("ab"), tx("abc"), -1},
        {"text against number", tx("5"), in(40), 1},  // "5" > "40" as texts
        {"doubles keep fractions", db(2.5), db(2.7), -1},
        {"64-bit integers", i64(5000000000LL), i64(4000000000LL), 1},
        {"dates", dt(d1), dt(d2), -1},
        {"equal dates", dt(d2), dt(d2), 0},
        {"date against no date is against now", dt(d1), in(1), -1},
        {"ints signed", in(-1), in(1), -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int r = c.a.Compare(&c.b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    // Puts the real clock back, because the fixed one would otherwise stay in force for later
    // tests in the same process.
    KlxUseSystemClock();
}

TEST(DataValue, IsEqualByType) {
    CDataValue i, f, d, t, dt;
    i.SetIntVal(-1);
    f.SetFloatVal(2.5f);
    d.SetDoubleVal(0.1);
    t.SetText("Mixed Case Heap Text");
    CKLXDateTime a = Date(20240305, 140709), sameDay = Date(20240305, 90000);
    dt.SetDT(&a);
    // The integer -1 has the same 32 bits as 0xFFFFFFFF and counts as equal to it.
    EXPECT_EQ(i.IsEqual(0xFFFFFFFFul), 1);
    EXPECT_EQ(i.IsEqual(1ul), 0);
    EXPECT_EQ(f.IsEqual(1ul), 0);  // not an integer
    EXPECT_EQ(f.IsEqual(2.5f), 1);
    EXPECT_EQ(i.IsEqual(4294967295.0), 1);
    EXPECT_EQ(d.IsEqual(0.1), 1);
    EXPECT_EQ(d.IsEqual(0.1f), 1);  // a double against a float: compared as floats
    // Against a double the comparison keeps double precision. As a float, 2.5000001 would round to
    // 2.5 and the two would match.
    EXPECT_EQ(f.IsEqual(2.5000001), 0);
    EXPECT_EQ(t.IsEqual("mixed case HEAP text"), 1);
    EXPECT_EQ(t.IsEqual("mixed case HEAP"), 0);
    // The cast picks the text overload, for which a null pointer equals nothing.
    EXPECT_EQ(t.IsEqual(static_cast<const char*>(nullptr)), 0);
    // With 3 the date alone decides, so another time on the same day is equal; with 0 the time
    // counts as well.
    EXPECT_EQ(dt.IsEqual(&sameDay, 3), 1);
    EXPECT_EQ(dt.IsEqual(&sameDay, 0), 0);
    EXPECT_EQ(dt.IsEqual(&a, 6), 1);
    EXPECT_EQ(f.IsEqual(&a, 6), 0);
}

TEST(DataValue, DateValue) {
    CKLXDateTime a = Date(20240305, 140709);
    CDataValue v;
    v.SetDT(&a);
    ASSERT_NE(v.GetDT(), nullptr);
    EXPECT_EQ(std::memcmp(v.GetDT(), &a, 6), 0);
    EXPECT_EQ(v.IsDate(), 1);
    EXPECT_EQ(v.IsFloat(), 0);
    // As a number a date-time gives its time of day only, so the same time on different days reads
    // the same.
    EXPECT_EQ(v.GetFloatVal(), 140709.0f);
    CTxt t;
    EXPECT_GT(v.GetDateTxt(t, 1), 0);
    EXPECT_STREQ(t, "20240305");
    CKLXDateTime bad;
    v.SetDT(&bad);  // the empty date-time is not valid
    // A date-time that is not valid can be stored, but formatting it fails with -1. A null pointer
    // instead leaves the value unfilled.
    EXPECT_EQ(v.GetDateTxt(t, 1), -1);
    v.SetDT(nullptr);
    EXPECT_EQ(v.IsFilled(), 0);
}
