#include <gtest/gtest.h>
#include "Core/ProgressFeed.h"
#include "Core/Txt.h"

TEST(ProgressFeed, OneLevelTexts) {
    struct Case {
        const char* message;
        int step, steps;
        const char* text;
    } cases[] = {
        {"Loading", 0, 1, "50.0\t1 of 1 - Loading"},
        {"Loading", 4, 9, "50.0\t5 of 9 - Loading"},
        {"Loading", 9, 10, "90.9\t10 of 10 - Loading"},
        {nullptr, 0, 3, "25.0\t1 of 3"},
        {"x", 2, 0, "50.0\t3 of 0 - x"},
    };
    for (const Case& c : cases) {
        CTxt text;
        TirvaloUpdateText(text, c.message, c.step, c.steps);
        EXPECT_STREQ(c.text, text);
    }
    EXPECT_LT(TirvaloPercent(-200, 2), -100.0f);  // the caller's code for "switch the feed off"
    EXPECT_LT(TirvaloPercent(-2, 10), 0.0f);      // closes the windows
    EXPECT_GE(TirvaloPercent(-2, 10), -100.0f);
}

TEST(ProgressFeed, TwoLevelTexts) {
    struct Case {
        const char* message;
        int inner, innerSteps, outer, outerSteps;
        const char* text;
    } cases[] = {
        {"Bars", 4, 9, 1, 4, "35.0\t2 of 4: 5 of 9 - Bars"},
        {"Bars", 4, 9, 0, 1, "40.0\t1 of 1: 5 of 9 - Bars"},
        {nullptr, 0, 1, 2, 4, "50.0\t3 of 4: 1 of 1"},
        {"neg", -5, 9, 0, 1, "0.0\t1 of 1: -4 of 9 - neg"},
    };
    for (const Case& c : cases) {
        CTxt text;
        TirvaloUpdate2Text(text, c.message, c.inner, c.innerSteps, c.outer, c.outerSteps);
        EXPECT_STREQ(c.text, text);
    }
}

TEST(ProgressFeed, ProgramLivesBesideThisModuleUnlessNamed) {
    CTxt program;
    TirvaloSetProgram(nullptr);
    TirvaloGetProgram(program);
    std::string path(program);
    ASSERT_GE(path.size(), 12u);
    EXPECT_EQ("/Tirvalo.exe", path.substr(path.size() - 12));
    EXPECT_NE(std::string::npos, path.find("tests"));  // the folder of this test program
    TirvaloSetProgram("C:/elsewhere/Tirvalo.exe");
    TirvaloGetProgram(program);
    EXPECT_STREQ("C:/elsewhere/Tirvalo.exe", program);
    TirvaloSetProgram(nullptr);
}
