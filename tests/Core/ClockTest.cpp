#include <gtest/gtest.h>
#include "Core/Clock.h"

TEST(Clock, FixedClockAnswersAndAdvancesAcrossMidnight) {
    KlxClockTime t;
    t.year = 2024; t.month = 2; t.day = 28; t.hour = 23; t.minute = 59; t.second = 59; t.millisecond = 500;
    KlxSetFixedClock(t, 300);  // New York in winter: UTC is 5 hours ahead
    EXPECT_EQ(KlxLocalNow().weekday, 3);  // a Wednesday
    EXPECT_EQ(KlxUtcNow().day, 29);
    EXPECT_EQ(KlxUtcNow().hour, 4);
    KlxAdvanceFixedClock(1500);
    KlxClockTime n = KlxLocalNow();
    EXPECT_EQ(n.month, 2);
    EXPECT_EQ(n.day, 29);  // leap year
    EXPECT_EQ(n.hour, 0);
    EXPECT_EQ(n.second, 1);
    EXPECT_EQ(KlxTickMs(), 1500);
    KlxUseSystemClock();
    EXPECT_GE(KlxLocalNow().year, 2020);
}
