// The menu commands' decisions without windows: the two chart-style cycles, the date filler's
// period letter, the edited label and the capture's file name.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "app/quonel/MenuCommandSteps.h"
#include "positions/PosSet.h"

TEST(MenuCommandSteps, DrawdownModeWalksOneZeroTwoOneFromAMissingKey) {
    AppIniSandbox sandbox;
    CPosSet set;
    struct Step {
        int mode, equityChart, drawdownPercent;
    };
    const Step expected[] = {{1, 0, 0}, {0, 1, 0}, {2, 0, 1}, {1, 0, 0}};
    for (const Step& e : expected) {
        EXPECT_EQ(StepDrawdownMode(set), e.mode);
        EXPECT_EQ(IniGetInt("Vostrel", "DDMode", -7), e.mode);
        EXPECT_EQ(set.equityChart, e.equityChart) << e.mode;
        EXPECT_EQ(set.drawdownPercent, e.drawdownPercent) << e.mode;
    }
    // A value written by hand beyond the modes continues at the last mode.
    IniSetInt("Vostrel", "DDMode", 9);
    EXPECT_EQ(StepDrawdownMode(set), 2);
}

TEST(MenuCommandSteps, ChartLineModeCyclesThroughBandAndMidLine) {
    AppIniSandbox sandbox;
    CPosSet set;
    struct Step {
        int mode;
        const char *bollinger, *midLine;
    };
    // From a missing key the first press stores 3: band and mid line on.
    const Step expected[] = {{3, "YES", "YES"}, {2, "NO", "YES"}, {1, "YES", "NO"}, {0, "NO", "NO"}, {3, "YES", "YES"}};
    for (const Step& e : expected) {
        EXPECT_EQ(StepChartLineMode(set), e.mode);
        EXPECT_EQ(IniGetInt("Vostrel", "ChartLineMode", -7), e.mode);
        CTxt band, mid;
        IniReadTxt("Vostrel", "Bollinger", "", band);
        IniReadTxt("Vostrel", "MidLine", "", mid);
        EXPECT_STREQ(band, e.bollinger) << e.mode;
        EXPECT_STREQ(mid, e.midLine) << e.mode;
        EXPECT_EQ(set.bollinger, std::string(e.bollinger) == "YES" ? 1 : 0);
        EXPECT_EQ(set.midLine, std::string(e.midLine) == "YES" ? 1 : 0);
    }
    IniSetInt("Vostrel", "ChartLineMode", 40);
    EXPECT_EQ(StepChartLineMode(set), 3);
}

TEST(MenuCommandSteps, PeriodLetterOfTheDateBranches) {
    const struct {
        int type;
        char letter;
    } cases[] = {{8, 'Y'}, {9, 'Q'}, {10, 'M'}, {11, 'W'}, {12, 'D'}, {7, '?'}, {13, '?'}, {0, '?'}, {-1, '?'}};
    for (const auto& c : cases) EXPECT_EQ(FillDatesPeriodLetter(c.type), c.letter) << c.type;
}

TEST(MenuCommandSteps, EditedLabelIsTrimmedAndCutToNine) {
    const struct {
        const char *oldLabel, *answer;
        bool changed;
        const char* label;
    } cases[] = {
        {"OLD", "ABCDEFGHIJKL", true, "ABCDEFGHI"},  // twelve characters keep the first nine
        {"OLD", "  Breakout  ", true, "Breakout"},
        {"OLD", " 123456789X ", true, "123456789"},  // trimmed first, then cut
        {"Breakout", "BREAKOUT", false, ""},         // the same ignoring case: nothing changes
        {"Breakout", "Breakout ", true, "Breakout"},
        {"OLD", "", true, ""},                       // an empty answer clears the label
        {"", "", false, ""},
    };
    for (const auto& c : cases) {
        CTxt label;
        EXPECT_EQ(EditedPositionLabel(c.oldLabel, c.answer, label), c.changed) << c.answer;
        if (c.changed) {
            EXPECT_STREQ(label, c.label) << c.answer;
        }
    }
}

TEST(MenuCommandSteps, CaptureFileBesideTheCurrentFileOrInTheProgramFolder) {
    CKLXDateTime now;
    ASSERT_EQ(now.SetDT(20240305u, 70809u), 0);
    const struct {
        const char* currentFile;
        const char* path;
    } cases[] = {
        {"C:/Trades/ES.qonl", "C:\\Trades\\ZV_20240305_070809.bmp"},
        {"C:\\Trades\\Sub\\ES.csv", "C:\\Trades\\Sub\\ZV_20240305_070809.bmp"},
        // An empty document or a bare name has no folder: the root of the drive would be written
        // to, so those capture into the program folder.
        {"", "D:\\Prog\\ZV_20240305_070809.bmp"},
        {"ES.qonl", "D:\\Prog\\ZV_20240305_070809.bmp"},
        {"C:ES.qonl", "D:\\Prog\\ZV_20240305_070809.bmp"},
        {"C:/ES.qonl", "C:\\ZV_20240305_070809.bmp"},  // a file in the root: beside it
        {nullptr, "D:\\Prog\\ZV_20240305_070809.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CaptureFilePath(c.currentFile, "D:/Prog", now), c.path) << (c.currentFile ? c.currentFile : "null");
}

TEST(MenuCommandSteps, AFinishedEntryBacktestIsNewsNotAnError) {
    AppIniSandbox sandbox;
    struct Case {
        const char* command;  // [Vostrel] RunEntryBT
        int result;
        bool finished;
    };
    const Case cases[] = {
        {"ITM/10/2/20/4", PosEntryBT::kFinished, true},
        {" itm/10/2/20/4 ", PosEntryBT::kFinished, true},
        {"ITMX/10/2/20/4", PosEntryBT::kUnknownCommand, false},  // the same number, an error
        {"ITM/10/2/20/4", PosEntryBT::kNoTrades, false},
        {"ITM/10/2/20/4", PosEntryBT::kRunFilesFailed, false},
        {"", -1, false},  // the Monte Carlo table itself
    };
    for (const Case& c : cases) {
        IniWriteString("Vostrel", "RunEntryBT", c.command);
        EXPECT_EQ(EntryBacktestFinished(c.result), c.finished) << c.command << " " << c.result;
    }
}
