#include <gtest/gtest.h>
#include "Core/Txt.h"
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// A pipe cannot tell its size: the record is read in chunks and a false count fails on the short read.
TEST(TxtFilePipe, BinaryReadFromAStreamOfUnknownSize) {
    struct Case {
        std::string bytes;
        int result;
        const char* text;
    } cases[] = {
        {std::string("\x03\0\0\0ab\0", 7), 0, "ab"},
        {std::string("\x00\x00\x01\x00"
                     "abc",
                     7),
         -1, nullptr},  // claims 65536 bytes
    };
    for (const Case& c : cases) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        close(fds[1]);
        FILE* f = fdopen(fds[0], "rb");
        ASSERT_NE(f, nullptr);
        CTxt t;
        EXPECT_EQ(t.BinaryRead(f), c.result);
        if (c.text)
            EXPECT_STREQ(t, c.text);
        else
            EXPECT_EQ(t.GetData(), nullptr);
        std::fclose(f);
    }
}

// A write that does not reach the disk is reported as a failure.
TEST(TxtFileFull, SavingToAFullDeviceFails) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    CTxt t("some text");
    EXPECT_EQ(t.SaveToFile("/dev/full"), -1);
    EXPECT_EQ(std::string(t.GetData()),
              std::string("Cannot write '/dev/full' (") + std::strerror(ENOSPC) + ")");
}
