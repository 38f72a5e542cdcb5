#include <gtest/gtest.h>
#include "Core/SysLookups.h"
#include "Core/Txt.h"
#include <string>

TEST(SysLookups, EasternOffsetFollowsTheMachinesDaylightSavingState) {
    EXPECT_EQ(EasternUtcOffsetFromBias(300, 300), -18000);   // New York in winter
    EXPECT_EQ(EasternUtcOffsetFromBias(300, 240), -14400);   // New York in summer
    EXPECT_EQ(EasternUtcOffsetFromBias(-60, -120), -14400);  // Berlin in summer
    EXPECT_EQ(EasternUtcOffsetFromBias(0, 0), -18000);       // no daylight saving
    int now = GetEasternUtcOffset();
    EXPECT_TRUE(now == -18000 || now == -14400) << now;
}

TEST(SysLookups, UnknownFolderGivesTheMessage) {
    CTxt out;
    EXPECT_EQ(GetSystemPath(0x7E, out), -3);
    std::string expected =
        "GetSystemPath: Could not find path type " + std::string(2 * sizeof(void*) - 2, '0') + "7E";
    EXPECT_EQ(std::string(out), expected);
}
