// KLX_TrendReversal: the ladder of averages, where the price lies in their band, the band's width,
// and when an entry is made again.
#include <gtest/gtest.h>

#include <vector>

#include "support/FnTestEnv.h"

namespace {

constexpr int kDate = 1240102;

class TrendRev : public fntest::LibraryTest {
protected:
    struct Answer {
        int result;
        float score, spread;
    };
    // One call per price, one minute apart.
    Answer Feed(const char* symbol, const std::vector<float>& prices, int fast, int slow, float factor = 1,
                int barType = 1, int interval = 5) {
        Answer a{0, 0, 0};
        for (float p : prices) {
            a.result = KLX_TrendReversal(0, symbol, kDate, 930 + m_minute++, barType, interval, p, factor, fast, slow,
                                         &a.score, &a.spread);
        }
        return a;
    }
    CTrendRevEntry* Entry(const char* symbol, int barType = 1, int interval = 5) {
        return FnObjects().trendRev.FindEntry(symbol, barType, interval);
    }
    int m_minute = 0;
};

TEST_F(TrendRev, WhereThePriceLiesInTheBand) {
    // Lengths 2 and 3 (fast 2, slow 3): the averages of the last two and the last three prices.
    // Each case ends with lo = 100 (three prices) and the price as the last of them.
    struct BandCase {
        const char* what;
        std::vector<float> prices;
        int result;
        float score, spread;
    };
    const BandCase cases[] = {
        {"at the midpoint of 100 .. 104", {92, 106, 102}, 0, -25, 400},
        {"just above the midpoint", {92, 105.98f, 102.02f}, 0, 0, 400},
        {"just above lo", {92, 107.98f, 100.02f}, 0, -100, 400},
        {"at hi 104", {92, 104, 104}, 0, 75, 400},
        {"band 100 .. 101", {98, 101, 101}, 0, 75, 100},
        {"below every average", {100, 100, 100, 94}, 1, -100, 10000.0f / 97},  // averages 97 and 98
        {"above every average", {100, 101, 102, 103, 104}, 2, 100, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string sym = std::string("S").append(std::to_string(++n));
        const Answer a = Feed(sym.c_str(), c.prices, 2, 3);
        EXPECT_EQ(a.result, c.result) << c.what;
        EXPECT_FLOAT_EQ(a.score, c.score) << c.what;
        if (c.spread > 0) {
            EXPECT_NEAR(a.spread, c.spread, 0.5) << c.what;
        }
    }
}

TEST_F(TrendRev, TheDefaultLadderFansOutOnRisingPrices) {
    std::vector<float> prices;
    for (int i = 0; i < 11; ++i) prices.push_back(100.0f + static_cast<float>(i));
    const Answer first = Feed("ES", {100}, 10, 120);
    EXPECT_EQ(first.result, 0) << "one value: every average is the price, a flat band";
    EXPECT_EQ(first.score, 0.0f);
    CTrendRevEntry* entry = Entry("ES");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->GetLadderSize(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(entry->GetLength(i), 10 * (i + 1));
    const Answer rising = Feed("ES", std::vector<float>(prices.begin() + 1, prices.end()), 10, 120);
    // 11 prices: the 10-bar average is 105.5, every longer one 105; the price 110 lies above all.
    EXPECT_EQ(rising.result, 2);
    EXPECT_EQ(rising.score, 100.0f);
    EXPECT_NEAR(rising.spread, 0.5 * 10000 / 105, 1e-3);
    EXPECT_TRUE(LogHas("TrendRev        |AddSym (Ver=1.2c) ret=   0, Sym=ES        , Bar=1/  5, Fast=  10, "
                       "Slow= 120, Steps=  11, Exp=0"));
}

TEST_F(TrendRev, LadderLengths) {
    struct LadderCase {
        int fast, slow;
        std::vector<int> lengths;
    };
    const LadderCase cases[] = {
        {10, 100, {10, 18, 26, 34, 42, 50, 58, 66, 74, 82, 90, 98}},
        {10, 15, {10, 11, 12, 13, 14, 15}},  // a band narrower than the steps: one length per bar
        {10, 10, {10}},
        {130, 120, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string sym = std::string("L").append(std::to_string(++n));
        Feed(sym.c_str(), {100}, c.fast, c.slow);
        std::vector<int> lengths;
        for (int i = 0; i < Entry(sym.c_str())->GetLadderSize(); ++i) lengths.push_back(Entry(sym.c_str())->GetLength(i));
        EXPECT_EQ(lengths, c.lengths) << c.fast << ".." << c.slow;
    }
    EXPECT_EQ(Feed("L4", {100}, 130, 120).result, -1) << "no averages";
}

TEST_F(TrendRev, EntriesByKeyAndPass) {
    Feed("NQ", {100, 101}, 2, 3);
    CTrendRevEntry* entry = Entry("NQ");
    Feed("nq", {102}, 5, 50);
    EXPECT_EQ(Entry("NQ"), entry) << "letter case and other lengths leave the entry";
    EXPECT_EQ(entry->GetLadderSize(), 2);
    Feed("NQ", {102}, 2, 3, 1, 1, 10);
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 2) << "another interval is another entry";
    // An earlier date-time is a new pass: a new entry with empty averages (and the new lengths).
    float score = 9, spread = 9;
    EXPECT_EQ(KLX_TrendReversal(0, "NQ", kDate, 900, 1, 5, 100, 1, 4, 8, &score, &spread), 0);
    EXPECT_EQ(Entry("NQ")->fast, 4);
    EXPECT_EQ(Entry("NQ")->GetLadderSize(), 5);
    EXPECT_EQ(spread, 0.0f);
}

TEST_F(TrendRev, ArgumentsRefused) {
    float score = 9, spread = 9;
    EXPECT_EQ(KLX_TrendReversal(0, "ES", 899999, 930, 1, 5, 100, 1, 10, 120, &score, &spread), -1);
    EXPECT_EQ(score, 0.0f);
    EXPECT_EQ(spread, 0.0f);
    score = spread = 9;
    EXPECT_EQ(KLX_TrendReversal(0, nullptr, kDate, 930, 1, 5, 100, 1, 10, 120, &score, &spread), -2);
    EXPECT_EQ(score, 0.0f);
    EXPECT_EQ(KLX_TrendReversal(0, "ES", kDate, 930, 1, 5, 100, 1, 10, 120, nullptr, &spread), -3);
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 1) << "the price still counted";
}

}  // namespace
