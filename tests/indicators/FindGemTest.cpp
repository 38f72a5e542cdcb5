// The excursion point store: its mode, the points kept in order, and the moves after a reference
// point within a scope.
#include <gtest/gtest.h>

#include <array>

#include "support/FnTestEnv.h"

namespace {

constexpr int kDate = 1240102;

class FindGem : public fntest::LibraryTest {
protected:
    // Adds a point with open 0, high, low, close 0 and volume 1000 (divisor 1).
    int Add(const char* symbol, int date, int time, int high, int low, int mode = 20) {
        int open = 0, close = 0, volume = 1000;
        return KLX_FindGemAdd(0, symbol, date, time, 1, &open, &high, &low, &close, &volume, mode);
    }
    std::array<float, 4> r{};
    int Calc(int date, int time) { return KLX_FindGemCalc(0, "X", date, time, 0, &r[0], &r[1], &r[2], &r[3]); }
    CFindGemStore& Store() { return FnObjects().findGem; }
};

TEST_F(FindGem, ModeOfANewSymbol) {
    struct ModeCase {
        int mode;
        int sameDay, basisPoints, scope;
    };
    const ModeCase cases[] = {
        {20, 1, 0, 20}, {-1020, 0, 1, 20}, {1, 1, 0, 2}, {1000, 1, 0, 2}, {1001, 1, 1, 2}, {-2147483647 - 1, 0, 1, 648},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string sym = std::string("M").append(std::to_string(++n));
        EXPECT_EQ(Add(sym.c_str(), kDate, 930, 1, 1, c.mode), 1) << c.mode;
        EXPECT_EQ(Store().sameDay, c.sameDay) << c.mode;
        EXPECT_EQ(Store().basisPoints, c.basisPoints) << c.mode;
        EXPECT_EQ(Store().scope, c.scope) << c.mode;
    }
    Add("M6", kDate, 931, 1, 1, 7);
    EXPECT_EQ(Store().scope, 648) << "a new symbol takes the mode; later calls do not";
    EXPECT_EQ(Store().GetCount(), 2);
    EXPECT_TRUE(LogHas("MORVA_FUNC      |LoadDB done, Sym=M1, Date=20240102 (Mode=20, I=1, MaxPt=0. Scope=20, "
                       "Version May 10 2018 13:05:21)"));
    EXPECT_TRUE(LogHas("FindGem         |Add Max=   1 Idx=   0"));
}

TEST_F(FindGem, ExcursionsWithinTheScope) {
    // 31 points of one day: high 100 + i, low 90 + i at 9:00 + i minutes.
    for (int i = 0; i <= 30; ++i) ASSERT_EQ(Add("X", kDate, 900 + i, 100 + i, 90 + i), i + 1);
    // At point 25 the reference is point 5 (low 95, high 105); the scan covers points 6 to 25.
    EXPECT_EQ(Calc(kDate, 925), 20);
    EXPECT_FLOAT_EQ(r[0], 0);   // no low below 95
    EXPECT_FLOAT_EQ(r[1], 30);  // high 125 above the reference low 95
    EXPECT_FLOAT_EQ(r[2], 20);  // high 125 above the reference high 105
    EXPECT_FLOAT_EQ(r[3], 9);   // low 96 below the reference high 105
    EXPECT_EQ(Calc(kDate, 919), -1) << "point 19 has no point 20 points before it";
    EXPECT_EQ(Calc(kDate, 1000), -1) << "no such bar";
    EXPECT_EQ(r, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Calc(899999, 925), -1);
    EXPECT_EQ(KLX_FindGemCalc(0, nullptr, kDate, 925, 0, &r[0], &r[1], &r[2], &r[3]), -2);
    EXPECT_TRUE(LogHas("FindGem         |ret=  20, Long=    0.0000+    30.0000-, Short=   20.0000+     9.0000-"));
}

TEST_F(FindGem, SameDayAndBasisPoints) {
    for (int mode : {2, -2}) {
        const std::string sym = std::string("D").append(std::to_string(mode));
        Add(sym.c_str(), kDate, 1500, 100, 100, mode);      // reference: low and high 100
        Add(sym.c_str(), kDate + 1, 900, 110, 95, mode);    // the next day
        Add(sym.c_str(), kDate + 1, 901, 100, 100, mode);
        EXPECT_EQ(KLX_FindGemCalc(0, "D", kDate + 1, 901, 0, &r[0], &r[1], &r[2], &r[3]), 2);
        const std::array<float, 4> expected =
            mode > 0 ? std::array<float, 4>{0, 0, 0, 0}     // the scan stops at the next date
                     : std::array<float, 4>{5, 10, 10, 5};  // the scan runs over the date change
        EXPECT_EQ(r, expected) << mode;
    }
    Add("BP", kDate, 900, 100, 100, 1002);
    Add("BP", kDate, 901, 101, 100, 1002);
    Add("BP", kDate, 902, 100, 99, 1002);
    EXPECT_EQ(Calc(kDate, 902), 2);
    EXPECT_EQ(r, (std::array<float, 4>{100, 100, 100, 100})) << "one point on 100 is 100 basis points";
    // References of 0 or below give no moves on their side.
    Add("Z", kDate, 900, 100, 0, 2);
    Add("Z", kDate, 901, 120, 80, 2);
    Add("Z", kDate, 902, 120, 80, 2);
    EXPECT_EQ(Calc(kDate, 902), 2);
    EXPECT_EQ(r, (std::array<float, 4>{0, 0, 20, 20}));
}

TEST_F(FindGem, PointsStayInOrder) {
    EXPECT_EQ(Add("X", kDate, 900, 100, 100, 2), 1);
    EXPECT_EQ(Add("X", kDate, 900, 200, 200, 2), 1) << "the same bar twice adds nothing";
    EXPECT_EQ(Store().GetPoint(0)->values.GetAt(1), 100.0f) << "the first values stay";
    EXPECT_EQ(Add("X", kDate, 902, 104, 104, 2), 2);
    EXPECT_EQ(Add("X", kDate, 901, 102, 102, 2), 3) << "an older bar arrives";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Store().FindPoint(&Store().GetPoint(i)->dt), i);
    EXPECT_EQ(Store().GetPoint(1)->dt.minute, 1);
    EXPECT_EQ(Calc(kDate, 902), 2) << "the search finds the bar in an ordered store";
    EXPECT_FLOAT_EQ(r[1], 4);
    // A new symbol clears the store, also with an older date.
    EXPECT_EQ(Add("Y", kDate - 1, 900, 1, 1, 2), 1);
    EXPECT_EQ(Calc(kDate, 902), -1);
}

TEST_F(FindGem, ArgumentsRefused) {
    int v = 1;
    EXPECT_EQ(KLX_FindGemAdd(0, "X", 899999, 930, 1, &v, &v, &v, &v, &v, 20), -1);
    EXPECT_EQ(KLX_FindGemAdd(0, nullptr, kDate, 930, 1, &v, &v, &v, &v, &v, 20), -2);
    EXPECT_EQ(KLX_FindGemAdd(0, "X", kDate, 930, 0, &v, &v, &v, &v, &v, 20), -3);
    EXPECT_EQ(KLX_FindGemAdd(0, "X", kDate, 930, 1, &v, &v, nullptr, &v, &v, 20), -4);
    EXPECT_EQ(Store().GetCount(), 0);
    // Values divided by the divisor, all but the fifth.
    int open = 1234, high = 1250, low = 1200, close = 1240, volume = 77;
    EXPECT_EQ(KLX_FindGemAdd(0, "X", kDate, 930, 100, &open, &high, &low, &close, &volume, 20), 1);
    const SFltArray& values = Store().GetPoint(0)->values;
    EXPECT_FLOAT_EQ(values.GetAt(0), 12.34f);
    EXPECT_FLOAT_EQ(values.GetAt(2), 12.0f);
    EXPECT_FLOAT_EQ(values.GetAt(4), 77.0f);
    EXPECT_EQ(KLX_FindGemCalc(0, "X", kDate, 930, 0, &r[0], nullptr, &r[2], &r[3]), -3);
}

}  // namespace
