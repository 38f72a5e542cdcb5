#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "Core/KlxDefs.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "Core/ValueRange.h"
#include "bars/StratInputs.h"

namespace {

std::vector<float> Values(CStratInputs& in) {
    std::vector<float> v;
    for (int i = 0; i < in.m_values.GetSize(); ++i) v.push_back(in.m_values.GetAt(i));
    return v;
}

TEST(StratInputs, GrammarTable) {
    struct Case {
        const char* inputText;
        int number;
        const char* name;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"11/PercentIn|30,40", 11, "PercentIn", {30, 40}},
        {"5/Stop|40,10,40,20", 5, "Stop", {10, 20, 40}},  // duplicates dropped, sorted
        {"3/Len|5>20/5", 3, "Len", {5, 10, 15, 20}},
        {"3/Len|20>5/5", 3, "Len", {5, 10, 15, 20}},   // descending: the step turns negative
        {"3/Len|5>20/-5", 3, "Len", {5, 10, 15, 20}},  // a step against the direction is turned
        {"3/Len|5>8", 3, "Len", {5, 6, 7, 8}},
        {"3/Len|8>5", 3, "Len", {5, 6, 7, 8}},  // no step: -1 downwards
        {"3/Len|5>5", 3, "Len", {5}},
        {"3/Len|5>1/0", 3, "Len", {1, 2, 3, 4, 5}},  // step 0: -1 downwards
        {"3/Len|-5>5/5,2.5", 3, "Len", {-5, 0, 2.5, 5}},
        {"4/Gap|30,,40,", 4, "Gap", {30, 40}},      // empty items are no values
        {"6/Junk|abc,7x", 6, "Junk", {0, 7}},       // numbers read as far as atof reads them
        {"/NoNum|1", 0, "NoNum", {1}},
        {"8|1,2", 8, "", {1, 2}},                   // no name
        {"1/X|16777216>16777300/1", 1, "X", {16777216}},  // the step is below the float spacing
        {"1/X|1e30>1e31/1", 1, "X", {1e30f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputText);
        CTxt msg;
        CStratInputs* in = ParseSpec(c.inputText, msg);
        ASSERT_NE(in, nullptr) << static_cast<const char*>(msg);
        EXPECT_EQ(in->m_number, c.number);
        EXPECT_STREQ(in->m_name.GetData() ? static_cast<const char*>(in->m_name) : "", c.name);
        EXPECT_EQ(in->m_textInput, 0);
        EXPECT_EQ(Values(*in), c.values);
        EXPECT_EQ(in->GetCount(), static_cast<int>(c.values.size()));
        EXPECT_STREQ(in->m_spec, c.inputText);
        delete in;
    }
}

// The values reached by adding 0.1 in 32-bit floats: 2 itself is missed by rounding. Their bits go
// into event records and the FIXED line, so they are pinned here.
TEST(StratInputs, FineStepKeepsTheFloatSums) {
    CTxt msg;
    CStratInputs* in = ParseSpec("3/Len|1>2/0.1", msg);
    ASSERT_NE(in, nullptr);
    const uint32_t bits[] = {0x3F800000, 0x3F8CCCCD, 0x3F99999A, 0x3FA66667, 0x3FB33334,
                             0x3FC00001, 0x3FCCCCCE, 0x3FD9999B, 0x3FE66668, 0x3FF33335};
    ASSERT_EQ(in->GetCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(in->GetValue(i)), bits[i]) << i;
    delete in;
}

TEST(StratInputs, TextInputs) {
    CTxt msg;
    CStratInputs* in = ParseSpec("7/Mode/ParTxt|Fast|Slow|fast", msg);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->m_textInput, 1);
    EXPECT_EQ(in->GetCount(), 2);
    EXPECT_STREQ(in->m_texts.GetAtTxt(0), "Fast");
    EXPECT_STREQ(in->m_texts.GetAtTxt(1), "Slow");
    EXPECT_STREQ(in->m_valuesTxt, "Fast|Slow|fast");
    EXPECT_EQ(in->GetValue(0), EMPTY_VALUE);
    delete in;

    // The marker is the whole third field, in any case; a range still gives numbers.
    in = ParseSpec("7/Mode/partxt|Fast|1>3", msg);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->GetCount(), 1);
    EXPECT_EQ(Values(*in), (std::vector<float>{1, 2, 3}));
    delete in;
    in = ParseSpec("7/Mode/ParTxtX|1,2", msg);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->m_textInput, 0);
    delete in;
}

TEST(StratInputs, FailuresNameTheSpec) {
    const struct {
        const char* inputText;
        const char* msg;
    } cases[] = {
        {"7/Mode/ParTxt|", "Missing Strategy Text Input Value(s) in 7/Mode/ParTxt|"},
        {"9/X|", "Missing Strategy Input Value(s) in 9/X|"},
        {"9/X", "Missing Strategy Input Value(s) in 9/X"},
        {"9/X|,,", "Missing Strategy Input Value(s) in 9/X|,,"},
        {"1/X|0>1000000/1", "Too many values (more than 10000) in 1/X|0>1000000/1"},
        {"1/X|0>-1e9/0.001", "Too many values (more than 10000) in 1/X|0>-1e9/0.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputText);
        CTxt msg;
        CStratInputs* in = ParseSpec(c.inputText, msg);
        EXPECT_EQ(in, nullptr);
        EXPECT_STREQ(msg, c.msg);
    }
}

TEST(StratInputs, ValueAccessAndClearing) {
    CTxt msg;
    CStratInputs* in = ParseSpec("11/PercentIn|30,40", msg);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->GetValue(-1), EMPTY_VALUE);
    EXPECT_EQ(in->GetValue(2), EMPTY_VALUE);
    EXPECT_EQ(in->GetValue(1), 40.0f);
    in->m_readPos = 5;
    EXPECT_EQ(in->Rewind(), 2);
    EXPECT_EQ(in->m_readPos, 0);
    in->SetCurrent(40.0f);
    EXPECT_EQ(in->m_current, 0x42200000u);
    in->ClearValues();
    EXPECT_EQ(in->GetCount(), 0);
    EXPECT_EQ(in->m_current, 0u);
    delete in;
}

TEST(StratInputs, ListOwnsItsInputs) {
    CStratInputList list;
    CTxt msg;
    CStratInputs* a = list.AddSpec("11/PercentIn|30,40", msg);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_owner, &list);
    EXPECT_EQ(list.AddSpec("9/X|", msg), nullptr);
    EXPECT_EQ(list.GetSize(), 1);
    ASSERT_NE(list.AddSpec("12/PercentOut|50,60", msg), nullptr);
    EXPECT_EQ(list.GetSize(), 2);
    list.Release();
    EXPECT_EQ(list.GetSize(), 0);
    ASSERT_NE(list.AddSpec("3/Len|5", msg), nullptr);  // released again by the destructor
}

// The configuration dialog's value lists go through the same routine: it adds to a list that may
// already hold values, skips those present and reports only a full list.
TEST(ValueRange, AddsToAnExistingList) {
    SFltArray values;
    CTxt msg;
    EXPECT_EQ(AddValueItem("5", values, 100, "list", msg), 1);
    EXPECT_EQ(AddValueItem("1", values, 100, "list", msg), 1);
    EXPECT_EQ(AddValueItem("3>5/0.5", values, 100, "list", msg), 4);  // 5 was there
    EXPECT_EQ(values.GetSize(), 6);
    EXPECT_EQ(AddValueItem("10>12", values, 8, "5,1,3>5/0.5,10>12", msg), -1);
    EXPECT_STREQ(msg, "Too many values (more than 8) in 5,1,3>5/0.5,10>12");
    EXPECT_EQ(values.GetSize(), 8);
    EXPECT_EQ(AddValueItem("1e999>5", values, 100, "list", msg), 1);  // infinity minus 1 stays put
}

}  // namespace
