#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/CalcPack.h"
#include "Core/KlxDefs.h"
#include "Core/Txt.h"

namespace {

TEST(CalcPackText, ValueListNewestFirst) {
    struct Case {
        int capacity;
        std::vector<float> inputs;
        int withIndex;
        const char* text;
    };
    const std::vector<Case> cases = {
        {5, {}, 0, ""},
        {5, {2.5f}, 1, "[0]=2.5"},
        {5, {1, 2.25f, -0.5f}, 0, "-0.5+2.25+1"},
        {5, {1, 2.25f, -0.5f}, 1, "[0]=-0.5+[1]=2.25+[2]=1"},
        {3, {1, 2, 3, 4, 5}, 1, "[0]=5+[1]=4+[2]=3"},  // wrapped
        {4, {0.12345f, 100}, 0, "100+0.1235"},
        {2, {EMPTY_VALUE, 0}, 2, "0+1000000000"},  // withIndex other than 1: no index
    };
    for (const Case& c : cases) {
        CalcPack s;
        s.Init(c.capacity);
        for (float v : c.inputs) s.Add(v);
        CTxt out("stale");
        EXPECT_EQ(s.GetValList(out, c.withIndex), static_cast<int>(std::string(c.text).size()));
        EXPECT_STREQ(static_cast<const char*>(out), c.text);
    }
    CalcPack none;
    CTxt out("stale");
    EXPECT_EQ(none.GetValList(out, 1), 0);
    EXPECT_STREQ(static_cast<const char*>(out), "");
}

}  // namespace
