// Portfolio positions: symbol kinds, multipliers, profit and percent, size texts and the text
// formats of tiles, files, menus and tooltips.
#include "PortfolioTestSupport.h"
#include "Core/ClockAt.h"
#include "Core/FileUtil.h"
#include <cmath>
#include <memory>

using namespace portfoliotest;

namespace {
// Adds nothing to its base; it gives these tests a suite name of their own while PortfolioTest
// still sets up a fresh folder and recorded message boxes around each of them.
class PortfolioPos : public PortfolioTest {};

// The return value tells the shape: 1 a share, 2 a future, 3 a currency pair, -1 an empty symbol,
// which still gets the kind and decimals of a share. A dot makes a pair when it splits three
// letters from three, so BRK.B stays a share, and so does the seven-letter EURUSDX.
TEST_F(PortfolioPos, ClassifiesSymbolsByTheirShape) {
    struct Case {
        const char* symbol;
        int result;
        char kind;
        int decimals;
    };
    const Case cases[] = {
        {"ESZ5", 2, 'F', 2},    {"EURUSD", 3, 'X', 5}, {"EUR.USD", 3, 'X', 5}, {"AAPL", 1, 'S', 2},
        {"BRK.B", 1, 'S', 2},   {"", -1, 'S', 2},      {"GOOGLE", 3, 'X', 5},   // six letters read as a pair
        {"EURUSDX", 1, 'S', 2}, {"CL1", 2, 'F', 2},
    };
    for (const Case& c : cases) {
        // A new position for each case, so that the kind and decimals of the previous symbol
        // cannot pass for a result.
        CKLXPortfolioPos position;
        position.symbol = c.symbol;
        EXPECT_EQ(position.ClassifySymbol(), c.result) << c.symbol;
        EXPECT_EQ(position.kind, c.kind) << c.symbol;
        EXPECT_EQ(position.decimals, c.decimals) << c.symbol;
    }
}

// ESZ5 drops its month letter and year digit and is looked up as ES, giving 50, while shares and
// pairs are looked up by the whole symbol. The positions get nothing but a symbol, so the lookup
// must work without the caller running ClassifySymbol first.
TEST_F(PortfolioPos, MultiplierComesFromTheMultipliersFileByFutureRoot) {
    // WriteFile creates no folders and reports no failure, so the folder has to exist before the
    // write.
    MakeDirs((root + "/Multi.ini").c_str(), 1);
    WriteFile(root + "/Multi.ini", "[Multiplier]\r\nES=50\r\nAAPL=1.000\r\nNQ=abc\r\nYM=-5\r\nEURUSD=100000\r\n");
    struct Case {
        const char* symbol;
        double multiplier;
    };
    const Case cases[] = {
        {"ESZ5", 50},  {"ES", 50},   {"AAPL", 1}, {"MSFT", 1},  // missing key
        {"NQH6", 1},   {"YMM6", 1},  // no positive number: kept at 1
        {"EURUSD", 100000},
    };
    for (const Case& c : cases) {
        CKLXPortfolioPos position;
        position.symbol = c.symbol;
        EXPECT_DOUBLE_EQ(position.ApplyMultiplier(), c.multiplier) << c.symbol;
        EXPECT_DOUBLE_EQ(position.multiplier, c.multiplier) << c.symbol;
    }
}

TEST_F(PortfolioPos, MissingMultipliersFileLeavesOne) {
    CKLXPortfolioPos position;
    position.symbol = "ESZ5";
    EXPECT_DOUBLE_EQ(position.ApplyMultiplier(), 1.0);
}

// Profit is price change by volume by multiplier: (98 - 100) x -2 x 50 = 200 for the short future.
// Percent leaves out volume and multiplier but takes the sign of the side. Cost is size by entry
// without the multiplier, here 2 x 100 = 200, and is 0 at a volume of one.
TEST_F(PortfolioPos, ProfitPercentAndCost) {
    struct Case {
        const char* symbol;
        int volume;
        double entry, multiplier, price;
        double profit, percent, cost;
    };
    const Case cases[] = {
        {"AAPL", 1, 10, 1, 11, 0, 10, 0},         // a share without size: no profit, no cost
        {"AAPL", -1, 10, 1, 11, 0, -10, 0},
        {"AAPL", 100, 10, 1, 11, 100, 10, 1000},
        {"AAPL", -100, 10, 1, 9, 100, 10, 1000},
        {"ESZ5", -2, 100, 50, 98, 200, 2, 200},   // percent negated for a short
        {"ESZ5", 1, 100, 50, 101, 50, 1, 0},      // a future of one contract has a profit
        {"AAPL", 100, 10, 1, 0, 0, 0, 1000},      // no price yet
        {"AAPL", 100, 0, 1, 11, 0, 0, 0},         // no entry
        {"AAPL", 0, 10, 1, 11, 0, 10, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CKLXPortfolioPos> p(MakePosition(c.symbol, c.volume, c.entry, 0, 0, c.price));
        p->multiplier = c.multiplier;
        EXPECT_NEAR(p->GetProfitAt(c.price), c.profit, 1e-9) << c.symbol << " " << c.volume;
        EXPECT_NEAR(p->GetPercentAt(c.price), c.percent, 1e-9) << c.symbol << " " << c.volume;
        EXPECT_NEAR(p->GetCost(), c.cost, 1e-9) << c.symbol << " " << c.volume;
    }
}

// The widths are compared without their signs: the stop at -8 % beats the target at 4 %, and 8 of
// price on 100 shares makes 800.
TEST_F(PortfolioPos, LargestPercentAndAmountTakeTheWiderSide) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", 100, 100, 104, 92, 0));
    EXPECT_NEAR(p->GetTargetPercent(), 4, 1e-9);
    EXPECT_NEAR(p->GetStopPercent(), -8, 1e-9);
    EXPECT_NEAR(p->GetMaxPercent(), 8, 1e-9);
    EXPECT_NEAR(p->GetMaxAmount(), 800, 1e-9);
}

// A unit of the scale is one percent here: pixel 250 lies 50 right of the centre, 50 / 10 = 5 %,
// and 5 % of the entry 50 is 2.5, hence 52.5.
TEST_F(PortfolioPos, PriceAtPixelFollowsTheBarScale) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", 100, 50, 55, 45, 0));
    EXPECT_EQ(p->GetPriceAtX(250), 0) << "no scale before the first paint";
    p->barLeft = 100;
    p->barRight = 301;  // centre 200 with integer halving
    p->pixelsPerUnit = 10;
    EXPECT_NEAR(p->GetPriceAtX(250), 52.5, 1e-9);
    EXPECT_NEAR(p->GetPriceAtX(150), 47.5, 1e-9);
    p->volume = -100;
    EXPECT_NEAR(p->GetPriceAtX(250), 47.5, 1e-9) << "a short gains to the right";
}

// A share volume from -1 to 1 counts as having no size, so the number is left out; a future shows
// even 0 and 1. Zero reads as long. 10000 is still written out, while 20000 becomes 20K.
TEST_F(PortfolioPos, SizeTexts) {
    struct Case {
        const char* symbol;
        int volume;
        const char* text;
    };
    const Case cases[] = {
        {"AAPL", -1, "Short"},        {"AAPL", 0, "Long"},         {"AAPL", 1, "Long"},
        {"AAPL", 5, "5 Long"},        {"AAPL", -5, "5 Short"},     {"ESZ5", 1, "1 Long"},
        {"ESZ5", 0, "0 Long"},        {"ESZ5", -3, "3 Short"},     {"AAPL", 25000, "25K Long"},
        {"AAPL", -20000, "20K Short"}, {"AAPL", 10000, "10000 Long"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CKLXPortfolioPos> p(MakePosition(c.symbol, c.volume, 10, 0, 0, 0));
        CTxt text;
        p->GetSizeText(text);
        EXPECT_STREQ(text, c.text) << c.symbol << " " << c.volume;
    }
}

TEST_F(PortfolioPos, TextFormats) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", 100, 10, 11, 9.5, 10.5));
    // The date and the time of day are set separately; secondTime gets a date alone, which is why
    // format 2 prints it with 00:00:00.
    p->entryTime.SetDate(2024, 3, 5);
    p->entryTime.hour = 9, p->entryTime.minute = 30, p->entryTime.second = 0;
    p->secondTime.SetDate(2024, 3, 6);
    p->name = "Apple";
    struct Case {
        int format;
        int decimals;
        const char* text;
    };
    // Decimals of 0 means the position's own, two for a share, and 3 overrides them; format 4
    // writes six decimals when passed 0. The gain is (10.50 - 10) x 100 = 50, or 5 % of the entry.
    const Case cases[] = {
        {1, 0, "AAPL,100,10.00,11.00,9.50 (10.50)"},
        {1, 3, "AAPL,100,10.000,11.000,9.500 (10.500)"},
        {2, 0, "AAPL,100,10.00,11.00,9.50 (10.50 03/06/2024 00:00:00) 3/5/2024 09:30:00"},
        {3, 0, "100 Long +5.00% +50.00$ (10.50)"},
        {4, 0, "AAPL,100,10.000000,11.000000,9.500000,3/5/2024 09:30:00,Apple,"},
        {5, 0, "AAPL - 100 Long"},
        {6, 0, "AAPL: 100 Long Entry=10.00, Target=11.00, Stop=9.50"},
        {7, 0, "AAPL,03/05/2024,09:30:00,03/05/2024,09:30:00,100,10.00,10.50,50.00,0.00,"},
        {8, 0,
         "Symbol: AAPL (Apple)\nSize: 100 Long\nEntry Price: 10.00\nTarget Price: 11.00 (10.00% 100.00$)\n"
         "StopOut Price: 9.50 (-5.00% -50.00$)\nCurrentPrice: 10.50 (5.00%)\nEntry Date: 3/5/2024 09:30:00\n"
         "Cost: 1000.00$\n"},
    };
    for (const Case& c : cases) {
        CTxt text;
        EXPECT_EQ(p->GetText(&text, c.format, c.decimals), 0);
        EXPECT_STREQ(text, c.text) << "format " << c.format;
    }
}

TEST_F(PortfolioPos, TileLineWithoutPriceOrInLoss) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("AAPL", -200, 10, 9, 11, 0));
    CTxt text;
    p->GetText(&text, KLX_PTXT_TILE, 0);
    EXPECT_STREQ(text, "200 Short");
    p->currentPrice = 10.5;
    p->GetText(&text, KLX_PTXT_TILE, 0);
    EXPECT_STREQ(text, "200 Short -5.00% -100.00$ (10.50)");
    // In floating point 0 x -200 is a negative zero, which would print as -0.00, so a short at its
    // entry price is the case that shows the sign is handled.
    p->currentPrice = 10;
    p->GetText(&text, KLX_PTXT_TILE, 0);
    EXPECT_STREQ(text, "200 Short 0.00% 0.00$ (10.00)") << "no gain: no plus sign";
}

// The order matters: the file line leaves the date empty, but the snapshot line fills a missing
// entry date from the clock and stores it in the position. Gain: 0.0025 x 10000 = 25.
TEST_F(PortfolioPos, FileLineWithoutDateAndSnapshotLineDatedNow) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("EURUSD", 10000, 1.0825, 1.09, 1.08, 1.085));
    CTxt text;
    p->GetText(&text, KLX_PTXT_FILE, 0);
    EXPECT_STREQ(text, "EURUSD,10000,1.082500,1.090000,1.080000,,,");
    KlxSetFixedClock(ClockAt(2026, 12, 17, 15, 4, 5));
    p->GetText(&text, KLX_PTXT_SNAPSHOT, 0);
    EXPECT_STREQ(text, "EURUSD,12/17/2026,15:04:05,12/17/2026,15:04:05,10000,1.08250,1.08500,25.00,0.00,");
    EXPECT_TRUE(p->entryTime.IsValid()) << "the position keeps the date it was exported with";
}

// A short gains below its entry: the target gives (100 - 95) x 2 x 50 = 500 and the stop 2 x 2 x
// 50 = 200 of loss. Without a name the brackets after the symbol disappear, and a missing price is
// shown as zeros.
TEST_F(PortfolioPos, TooltipWithoutPriceOrName) {
    std::unique_ptr<CKLXPortfolioPos> p(MakePosition("ESZ5", -2, 100, 95, 102, 0));
    p->multiplier = 50;
    CTxt text;
    p->GetText(&text, KLX_PTXT_TOOLTIP, 0);
    EXPECT_STREQ(text,
                 "Symbol: ESZ5\nSize: 2 Short\nEntry Price: 100.00\nTarget Price: 95.00 (5.00% 500.00$)\n"
                 "StopOut Price: 102.00 (-2.00% -200.00$)\nCurrentPrice: 0.00 (0.00%)\nEntry Date: \n"
                 "Cost: 200.00$\n");
}
}  // namespace
