/*
 * Tests two ways of reading text line by line. The bgetl functions share one reader for the whole
 * process: an open call or a memory block feeds it, bgetl hands out lines until -1, and its buffer
 * size comes from BGETLRAM. ReadLineFile instead works on a FILE the caller opened and treats line
 * ends differently. Scratch files are written byte by byte, so each case controls its exact line
 * ends.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Core/FileUtil.h"
#include "Core/LineReader.h"
#include "ScratchFolder.h"

namespace {

using Lines = std::vector<std::string>;

// Every line bgetl hands out until -1 (at most 100, so that a fault cannot loop forever).
Lines ReadAll(int size = 1000) {
    Lines out;
    std::vector<char> line(static_cast<size_t>(size));
    for (int k = 0; k < 100; ++k) {
        int n = bgetl(line.data(), size);
        // Zero is a valid answer, an empty line; only a negative one means the end.
        if (n < 0) break;
        EXPECT_EQ(n, static_cast<int>(strlen(line.data())));
        out.emplace_back(line.data());
    }
    return out;
}

class LineReader : public ::testing::Test {
protected:
    // The reader and the environment variable outlive a test, so both are reset before and after
    // each one. bgetlClose is needed here, as bgetlCloseFile would keep the buffer size of the
    // test before.
    void SetUp() override {
        bgetlClose();
        SetEnvVar("BGETLRAM", nullptr);
    }
    void TearDown() override {
        bgetlClose();
        SetEnvVar("BGETLRAM", nullptr);
    }
    ScratchFolder dir;
};

}  // namespace

// Without the variable the buffer has 300000 bytes. A small number such as 500, or text that is no
// number, gives 1010, and 5000 is taken as it is.
TEST_F(LineReader, BufferSizeFollowsBgetlram) {
    struct Case {
        const char* env;
        int want;
    } cases[] = {{nullptr, 300000}, {"500", 1010}, {"5000", 5000}, {"abc", 1010}};
    const std::string path = dir.Write("x.txt", "x\n");
    for (const Case& c : cases) {
        SetEnvVar("BGETLRAM", c.env);
        EXPECT_EQ(bgetlBufferSizeFromEnv(), c.want) << (c.env ? c.env : "unset");
        ASSERT_EQ(bgetlOpen(path.c_str()), 1);
        EXPECT_EQ(bgetlBufferSize(), c.want);
        bgetlClose();
    }
    // The size is kept until bgetlClose, even when the variable changes.
    SetEnvVar("BGETLRAM", "2000");
    ASSERT_EQ(bgetlOpen(path.c_str()), 1);
    // Only the file is closed, so the buffer of 2000 bytes lives on and the later value 3000 has
    // no effect.
    bgetlCloseFile();
    SetEnvVar("BGETLRAM", "3000");
    ASSERT_EQ(bgetlOpen(path.c_str()), 1);
    EXPECT_EQ(bgetlBufferSize(), 2000);
}

TEST_F(LineReader, LineEndsOfFiles) {
    struct Case {
        const char* name;
        // The row with a zero byte passes its length, as a plain literal would end at the zero.
        // The Ctrl-Z row is split into two literals because the compiler would read "\x1acd" as
        // one long hex escape.
        std::string bytes;
        Lines want;
    } cases[] = {
        {"crlf, last line without end", "a\r\nb", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"ctrl-z alone ends the file", "a\n\x1a\nafter\n", {"a"}},
        {"ctrl-z inside ends the line only",
         "ab\x1a"
         "cd\n",
         {"ab", "cd"}},
        {"zero byte ends a line", std::string("a\0b\n", 4), {"a", "b"}},
        {"empty lines", "\n\r\n", {"", ""}},
        {"lone cr dropped", "a\rb\n", {"ab"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("f.txt", c.bytes);
        ASSERT_EQ(bgetlOpen(path.c_str()), 1) << c.name;
        EXPECT_EQ(ReadAll(), c.want) << c.name;
        char line[10];
        // Reading on after the end keeps answering -1.
        EXPECT_EQ(bgetl(line, sizeof line), -1) << c.name;
        bgetlCloseFile();
    }
}

TEST_F(LineReader, OpenFailures) {
    EXPECT_EQ(bgetlOpen(nullptr), 0);
    EXPECT_EQ(bgetlOpen(""), 0);
    // A failed opening ends the previous reading instead of handing out its rest.
    const std::string path = dir.Write("f.txt", "one\ntwo\n");
    ASSERT_EQ(bgetlOpen(path.c_str()), 1);
    char line[10];
    // Only the first line is taken, so "two" is still waiting when the next opening fails.
    EXPECT_EQ(bgetl(line, sizeof line), 3);
    EXPECT_EQ(bgetlOpen(dir.Path("missing.txt").c_str()), 0);
    EXPECT_EQ(bgetl(line, sizeof line), -1);
}

// Each line is 5001 characters plus CR LF, so with 1010 bytes of buffer it needs several refills,
// and the pieces must join without a gap.
TEST_F(LineReader, LinesLongerThanTheBufferAreReadWholeAcrossRefills) {
    SetEnvVar("BGETLRAM", "500");  // 1010 bytes
    const std::string longLine(5000, 'x');
    std::string bytes;
    for (int i = 0; i < 3; ++i) bytes += longLine + std::to_string(i) + "\r\n";
    const std::string path = dir.Write("long.txt", bytes);
    ASSERT_EQ(bgetlOpen(path.c_str()), 1);
    EXPECT_EQ(bgetlBufferSize(), 1010);
    // The line buffer must exceed 5001 characters here, or the lines would be cut.
    Lines got = ReadAll(10000);
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], longLine + std::to_string(i));
}

// A 10-byte buffer takes 9 characters and the closing zero. The other 11 characters,
// "jklmnopqrst", are skipped up to the line end, so the next call starts at "next".
TEST_F(LineReader, FullLineBufferKeepsTheStartAndDropsTheRest) {
    const std::string path = dir.Write("f.txt", "abcdefghijklmnopqrst\nnext\n");
    ASSERT_EQ(bgetlOpen(path.c_str()), 1);
    char line[10];
    EXPECT_EQ(bgetl(line, sizeof line), 9);
    EXPECT_STREQ(line, "abcdefghi");
    EXPECT_EQ(bgetl(line, sizeof line), 4);
    EXPECT_STREQ(line, "next");
    EXPECT_EQ(bgetl(line, sizeof line), -1);
}

TEST_F(LineReader, MemoryBlockIsReadWithoutAFileAndStaysTheCallers) {
    // No closing zero and no final line end: the length passed to bgetlSetRam is the only thing
    // that ends the block.
    char block[] = {'x', '\n', 'y'};
    EXPECT_EQ(bgetlSetRam(nullptr, 3), -1);
    EXPECT_EQ(bgetlSetRam(block, 0), -2);
    ASSERT_EQ(bgetlSetRam(block, 3), 0);
    EXPECT_EQ(ReadAll(), (Lines{"x", "y"}));
    // Opening a file without bgetlResetRam must not read into the caller's block.
    const std::string path = dir.Write("f.txt", "file line\n");
    ASSERT_EQ(bgetlOpen(path.c_str()), 1);
    EXPECT_EQ(ReadAll(), (Lines{"file line"}));
    EXPECT_EQ(std::string(block, 3), std::string("x\ny"));
    bgetlClose();

    ASSERT_EQ(bgetlSetRam(block, 3), 0);
    // The reset drops the block with both lines unread, so the next read finds nothing.
    bgetlResetRam();
    char line[10];
    EXPECT_EQ(bgetl(line, sizeof line), -1);
}

// Unlike bgetl, which drops a lone CR, ReadLineFile ends the line there and takes the next byte as
// its LF: "a\rbc" gives "a" and "c".
TEST(ReadLineFile, StreamLines) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        std::string bytes;
        Lines want;        // lines answered with a count
        std::string last;  // what stays in the line at -1
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}, ""},
        {"lone cr swallows the next byte", "a\rbc\n", {"a", "c"}, ""},
        {"partial last line stays", "a\nrest", {"a"}, "rest"},
        {"overlong line cut", "0123456789abc\nz\n", {"012345678", "z"}, ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("s.txt", c.bytes);
        // Binary mode, so that CR bytes reach the reader unchanged on Windows too.
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        Lines got;
        char line[10];
        int n;
        // A last line without a line end is answered with -1 like the plain end of the file. A
        // caller who needs it must look into the buffer after the loop.
        while ((n = ReadLineFile(line, sizeof line, f)) >= 0) {
            EXPECT_EQ(n, static_cast<int>(strlen(line)));
            got.emplace_back(line);
        }
        fclose(f);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(std::string(line), c.last) << c.name;
    }
}
