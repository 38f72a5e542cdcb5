#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Core/ShortDatePattern.h"

// The user's regional setting answers with a day, a month and a year field; a fixed pattern
// replaces it.
TEST(ShortDatePattern, SystemSettingAndOverride) {
    char pattern[1001];
    ASSERT_GT(KlxGetShortDatePattern(pattern, sizeof pattern), 0);
    std::string upper(pattern);
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(std::string::npos, upper.find('D')) << pattern;
    EXPECT_NE(std::string::npos, upper.find('M')) << pattern;
    EXPECT_NE(std::string::npos, upper.find('Y')) << pattern;
    KlxSetShortDatePattern("dd/MM/yyyy");
    EXPECT_EQ(10, KlxGetShortDatePattern(pattern, sizeof pattern));
    EXPECT_STREQ("dd/MM/yyyy", pattern);
    KlxSetShortDatePattern("");
    EXPECT_EQ(0, KlxGetShortDatePattern(pattern, sizeof pattern));
    KlxSetShortDatePattern(nullptr);
}
