/*
 * Tests how a text is loaded from and saved to files, how free numbered names are found, and how
 * binary records are written and read. Each test gets its own fixture with a temporary folder,
 * prepares raw bytes in it, calls the text's method and checks the result against bytes read
 * independently. On failure the load and save methods replace the text with an error message, so
 * the text object doubles as the error channel. Binary reads instead empty it and report by code
 * alone.
 */
#include <gtest/gtest.h>
#include "Core/Txt.h"
#include "Core/TempFolder.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Binary mode keeps line ends untouched, and the stream closes on return, so the bytes are in the
// file before the code under test opens it.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator reads raw characters; istream_iterator would skip white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Str(const CTxt& t) {
    return t.GetData() ? std::string(t.GetData(), t.GetLength()) : std::string();
}

bool StartsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

class TxtFile : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(TxtFile, LoadingAnEmptyFileGivesATwoByteBuffer) {
    WriteBytes(folder.File("empty.txt"), {});
    CTxt t("previous");
    EXPECT_EQ(t.LoadFromFile(folder.File("empty.txt").c_str()), 0);
    ASSERT_NE(t.GetData(), nullptr);
    // One character and the terminating zero fit into the two bytes, so the Add below has room for
    // its 'x'.
    EXPECT_EQ(t.GetCapacity(), 2);
    EXPECT_EQ(t.Add('x'), 1);
    EXPECT_STREQ(t, "x");
}

TEST_F(TxtFile, LoadingKeepsEveryByte) {
    Bytes content = {'a', 0, 'b', '\r', '\n', 0xFF};
    WriteBytes(folder.File("bin.dat"), content);
    CTxt t;
    EXPECT_EQ(t.LoadFromFile(folder.File("bin.dat").c_str()), 6);
    // The buffer is the file size plus two: 6 + 2 = 8, with a zero placed right after the content.
    EXPECT_EQ(t.GetCapacity(), 8);
    EXPECT_EQ(Str(t), std::string("a\0b\r\n\xFF", 6));
    EXPECT_EQ(t.GetData()[6], 0);
}

TEST_F(TxtFile, LoadingAMissingFileLeavesTheMessage) {
    std::string path = folder.File("missing.txt");
    CTxt t("previous");
    EXPECT_EQ(t.LoadFromFile(path.c_str()), -1);
    EXPECT_EQ(Str(t), "Cannot open '" + path + "' (" + std::strerror(ENOENT) + ")");
    // A null path is shown as an empty name in the message.
    EXPECT_EQ(t.LoadFromFile(nullptr), -1);
    EXPECT_TRUE(StartsWith(Str(t), "Cannot open '' ("));
}

TEST_F(TxtFile, LoadingAFolderFails) {
    CTxt t;
    EXPECT_EQ(t.LoadFromFile(folder.Path().generic_string().c_str()), -1);
    EXPECT_TRUE(StartsWith(Str(t), "Cannot open '")) << Str(t);
    EXPECT_TRUE(EndsWith(Str(t), ")")) << Str(t);
    // On Linux fopen can open a folder for reading, and the size then reported may be absurdly
    // large. The message must not blame the file size for that.
    EXPECT_EQ(Str(t).find(std::strerror(EFBIG)), std::string::npos) << Str(t);
}

TEST_F(TxtFile, SaveReplacesOrAppendsAndLoadsBack) {
    std::string path = folder.File("out.txt");
    CTxt t("line 1\r\n");
    EXPECT_EQ(t.SaveToFile(path.c_str()), 8);
    CTxt more("line 2");
    // The result counts the bytes of this call, 6, and not the 14 the file then holds.
    EXPECT_EQ(more.SaveToFile(path.c_str(), 1), 6);
    CTxt back;
    EXPECT_EQ(back.LoadFromFile(path.c_str()), 14);
    EXPECT_STREQ(back, "line 1\r\nline 2");
    EXPECT_EQ(more.SaveToFile(path.c_str()), 6);  // replaces
    EXPECT_EQ(ReadBytes(path).size(), 6u);
    CTxt unallocated;
    // A text without a buffer still truncates the file, leaving it with no bytes.
    EXPECT_EQ(unallocated.SaveToFile(path.c_str()), 0);
    EXPECT_EQ(ReadBytes(path).size(), 0u);
}

TEST_F(TxtFile, SaveFailuresLeaveTheMessage) {
    CTxt t("x");
    EXPECT_EQ(t.SaveToFile(nullptr), -1);
    EXPECT_STREQ(t, "Missing filename");
    // The failed call has overwritten the text with its message, so it is set again before the
    // next attempt.
    t = "x";
    EXPECT_EQ(t.SaveToFile(""), -1);
    EXPECT_STREQ(t, "Missing filename");
    std::string path = folder.File("no/such/folder.txt");
    t = "x";
    EXPECT_EQ(t.SaveToFile(path.c_str()), -1);
    EXPECT_EQ(Str(t), "Cannot open '" + path + "' (" + std::strerror(ENOENT) + ")");
}

TEST_F(TxtFile, CommittedSaveWritesTheSameBytes) {
    std::string path = folder.File("commit.txt");
    CTxt t("abc");
    EXPECT_EQ(t.SaveToFileCommit(path.c_str()), 3);
    EXPECT_EQ(t.SaveToFileCommit(path.c_str(), 1), 3);
    EXPECT_EQ(ReadBytes(path), (Bytes{'a', 'b', 'c', 'a', 'b', 'c'}));
    std::string bad = folder.File("no/folder.txt");
    EXPECT_EQ(t.SaveToFileCommit(bad.c_str()), -1);
    EXPECT_TRUE(StartsWith(Str(t), "Cannot open '" + bad + "' ("));
}

TEST_F(TxtFile, NextFreeNumberedName) {
    WriteBytes(folder.File("Run_001.csv"), {'1'});
    WriteBytes(folder.File("Run_002.csv"), {'2'});
    std::string pattern = folder.File("Run_%%%.csv");
    CTxt t;
    // The number of '%' signs sets the digits: with 001 and 002 taken, "%%%" becomes "003". The
    // free number itself is returned.
    EXPECT_EQ(t.GetNextFile(pattern.c_str()), 3);
    EXPECT_EQ(Str(t), folder.File("Run_003.csv"));
    EXPECT_EQ(t.GetNextFile(folder.File("x%%").c_str()), 1);
    EXPECT_EQ(Str(t), folder.File("x01"));
    std::string single = folder.File("Run_%.csv");
    EXPECT_EQ(t.GetNextFile(single.c_str()), -1);
    EXPECT_EQ(Str(t), "Missing Sequence Placeholder (%) in: " + single);
}

// A record is a four-byte count, lowest byte first, followed by the text with its terminating
// zero, which the count includes. "abc" therefore has count 4 and takes 8 bytes. An unallocated
// text and an empty one are stored alike, as count 1 and a zero, so the difference is lost on
// reading.
TEST_F(TxtFile, BinaryRecordsRoundTrip) {
    std::string path = folder.File("rec.bin");
    CTxt abc("abc"), unallocated, empty("");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(abc.BinarySave(f), 8);
    EXPECT_EQ(unallocated.BinarySave(f), 5);
    EXPECT_EQ(empty.BinarySave(f), 5);
    std::fclose(f);
    Bytes expected = {4, 0, 0, 0, 'a', 'b', 'c', 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(ReadBytes(path), expected);

    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    CTxt back("old");
    EXPECT_EQ(back.BinaryRead(f), 0);
    EXPECT_STREQ(back, "abc");
    EXPECT_EQ(back.GetLength(), 3);
    // Reading allocates one byte more than the count: 4 + 1 here, and 1 + 1 for the empty record.
    EXPECT_EQ(back.GetCapacity(), 5);
    EXPECT_EQ(back.BinaryRead(f), 0);
    EXPECT_EQ(back.GetLength(), 0);
    EXPECT_EQ(back.GetCapacity(), 2);
    EXPECT_EQ(back.BinaryRead(f), 0);
    EXPECT_EQ(back.BinaryRead(f), -1);  // the end of the file
    std::fclose(f);

    CTxt mem;
    // The memory form returns the bytes consumed rather than 0, so a caller can step to the next
    // record, as the offset of 8 below does.
    EXPECT_EQ(mem.BinaryRead(expected.data()), 8);
    EXPECT_STREQ(mem, "abc");
    EXPECT_EQ(mem.GetCapacity(), 5);
    EXPECT_EQ(mem.BinaryRead(expected.data() + 8), 5);
    EXPECT_EQ(mem.GetLength(), 0);
    EXPECT_EQ(mem.BinaryRead(expected.data(), expected.size()), 8);
    EXPECT_STREQ(mem, "abc");
}

// A count read from a file is checked against what the file still holds before anything is allocated.
TEST_F(TxtFile, BinaryReadRejectsFalseCounts) {
    // Counts that cannot be valid give -2, and counts larger than the data left give -1. The
    // largest int is refused outright, since the extra byte of the buffer would overflow it, while
    // 0x7FFFFFF0 is a possible count that fails only because two bytes remain.
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    } cases[] = {
        {"count zero", {0, 0, 0, 0, 'x'}, -2},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 'x'}, -2},
        {"most negative count", {0, 0, 0, 0x80, 'x'}, -2},
        {"count beyond the file", {5, 0, 0, 0, 'a', 'b', 0}, -1},
        {"huge count", {0xF0, 0xFF, 0xFF, 0x7F, 'a', 0}, -1},
        {"largest count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, -2},
        {"cut count", {4, 0}, -1},
        {"no count", {}, -1},
    };
    for (const Case& c : cases) {
        std::string path = folder.File("bad.bin");
        WriteBytes(path, c.bytes);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        CTxt t("old");
        EXPECT_EQ(t.BinaryRead(f), c.result) << c.name;
        EXPECT_EQ(t.GetData(), nullptr) << c.name;  // emptied, nothing allocated
        std::fclose(f);

        CTxt m("old");
        // The length passed with the memory form takes the place of the file size, so both forms
        // must agree on every case.
        EXPECT_EQ(m.BinaryRead(c.bytes.data(), c.bytes.size()), c.result) << c.name;
        EXPECT_EQ(m.GetData(), nullptr) << c.name;
    }
}

TEST_F(TxtFile, BinaryReadTakesTheCountFromTheCurrentPosition) {
    std::string path = folder.File("two.bin");
    // A good record, then one whose count claims one byte more than is left.
    WriteBytes(path, {2, 0, 0, 0, 'z', 0, 3, 0, 0, 0, 'a', 0});
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    CTxt t;
    EXPECT_EQ(t.BinaryRead(f), 0);
    EXPECT_STREQ(t, "z");
    // The second record claims 3 bytes and 2 are left. Compared with the whole file of 12 bytes
    // the count would pass, so the check has to use the current position.
    EXPECT_EQ(t.BinaryRead(f), -1);
    std::fclose(f);
    // A stored record whose last byte is no zero still reads as a terminated text.
    WriteBytes(path, {3, 0, 0, 0, 'a', 'b', 'c'});
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(t.BinaryRead(f), 0);
    // The count of 3 includes the terminator, so the third byte gives way to a zero and "ab"
    // remains.
    EXPECT_STREQ(t, "ab");
    std::fclose(f);
}
