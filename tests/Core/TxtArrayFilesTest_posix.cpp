/*
 * Writes far more than a stream buffer holds to /dev/full, where writes fail for lack of space,
 * and expects -2 with an error message.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include "Core/TxtArray.h"

TEST(TxtArrayFiles, WriteFailureIsNotReportedAsSaved) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    CTxtArray a;
    for (int i = 0; i < 10000; ++i) a.Add("a line that fills the stream buffer");
    CTxt msg;
    EXPECT_EQ(a.SaveToFile("/dev/full", msg, 0, 0), -2);
    EXPECT_EQ(std::string(msg).rfind("Cannot write /dev/full (", 0), 0u) << msg.GetData();
}
