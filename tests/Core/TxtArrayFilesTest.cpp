/*
 * Exercises writing a text array to disk and loading it back through the plain, buffered and CSV
 * loaders. Each test writes bytes into a scratch folder, runs one operation and compares the
 * return value, the entries or raw bytes and, for many calls, the message left in msg. The arrays
 * are reused between calls, so the expected entries also show whether a call replaces or appends.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Core/LineReader.h"
#include "Core/TxtArray.h"
#include "ScratchFolder.h"

namespace {

using Lines = std::vector<std::string>;

Lines Entries(const CTxtArray& a) {
    Lines out;
    // A null text becomes a visible marker, since building a std::string from a null pointer is
    // undefined and an empty entry must stay distinguishable.
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "<null>");
    return out;
}

bool StartsWith(const char* text, const std::string& prefix) {
    return std::string(text).rfind(prefix, 0) == 0;
}

}  // namespace

TEST(TxtArrayFiles, SaveWritesCrLfLinesAndReportsTheCount) {
    ScratchFolder dir;
    CTxtArray a;
    a.Add("a");
    a.Add(nullptr);
    a.Add("c");
    CTxt msg;
    const std::string path = dir.Path("out.txt");
    EXPECT_EQ(a.SaveToFile(path.c_str(), msg, 0, 0), 0);
    EXPECT_EQ(dir.Read("out.txt"), "a\r\n\r\nc\r\n");
    EXPECT_EQ(std::string(msg), "Saved 3 lines to " + path);

    // The third argument limits the lines written, with 0 meaning no limit; the null entry counts
    // as a line and is written as a bare line end.
    EXPECT_EQ(a.SaveToFile(path.c_str(), msg, 2, 0), 0);
    EXPECT_EQ(dir.Read("out.txt"), "a\r\n\r\n");
    EXPECT_EQ(std::string(msg), "Saved 2 lines to " + path);

    // With 1 as the last argument the line is appended to the two already there, and the message
    // counts only the one line written by this call.
    EXPECT_EQ(a.SaveToFile(path.c_str(), msg, 1, 1), 0);
    EXPECT_EQ(dir.Read("out.txt"), "a\r\n\r\na\r\n");
    EXPECT_EQ(std::string(msg), "Saved 1 line to " + path);

    CTxtArray empty;
    EXPECT_EQ(empty.SaveToFile(path.c_str(), msg, 0, 0), 0);
    EXPECT_EQ(std::string(msg), "Saved 0 line to " + path);
    EXPECT_EQ(dir.Read("out.txt"), "");

    const std::string bad = dir.Path("no/such/folder.txt");
    EXPECT_EQ(a.SaveToFile(bad.c_str(), msg, 0, 0), -1);
    EXPECT_TRUE(StartsWith(msg, "Cannot open " + bad + " (")) << msg.GetData();
}

TEST(TxtArrayFiles, SaveToNextFileTakesTheFirstFreeNumber) {
    ScratchFolder dir;
    dir.Write("Run_001.txt", "x");
    CTxtArray a;
    a.Add("line");
    CTxt msg;
    EXPECT_EQ(a.SaveToNextFile(dir.Path("Run_%%%.txt").c_str(), msg), 0);
    EXPECT_EQ(dir.Read("Run_002.txt"), "line\r\n");
    // One % is not accepted as a number field; the call fails with -10 and reports the pattern.
    EXPECT_EQ(a.SaveToNextFile(dir.Path("Run_%.txt").c_str(), msg), -10);
    EXPECT_EQ(std::string(msg), "Missing Sequence Placeholder (%) in: " + dir.Path("Run_%.txt"));
}

// A carriage return ends a line and takes the next byte with it, whatever that is: in "a\rbc\n"
// the b is lost and the entries are "a" and "c". With keepLast, whatever follows the last line end
// becomes an entry, even when it is empty, so "a\r\n" gives "a" and "".
TEST(TxtArrayFiles, LoadFromFileLineEndsAndLastLine) {
    struct Case {
        const char* name;
        std::string bytes;
        int keepLast;
        Lines want;
    } cases[] = {
        {"last line dropped", "a\r\nb", 0, {"a"}},
        {"last line kept", "a\r\nb", 1, {"a", "b"}},
        {"final line end with keepLast", "a\r\n", 1, {"a", ""}},
        {"final line end", "a\nb\n", 0, {"a", "b"}},
        {"lone cr swallows a byte", "a\rbc\n", 0, {"a", "c"}},
    };
    ScratchFolder dir;
    CTxtArray a;
    CTxt msg;
    for (const Case& c : cases) {
        const std::string path = dir.Write("in.txt", c.bytes);
        EXPECT_EQ(a.LoadFromFile(path.c_str(), msg, c.keepLast), static_cast<int>(c.want.size())) << c.name;
        EXPECT_EQ(Entries(a), c.want) << c.name;
    }
    const std::string missing = dir.Path("missing.txt");
    EXPECT_EQ(a.LoadFromFile(missing.c_str(), msg, 0), -1);
    EXPECT_TRUE(StartsWith(msg, "Cannot open " + missing + " (")) << msg.GetData();
}

TEST(TxtArrayFiles, LoadFromFileBufCountsAppendsAndCutsLongLines) {
    ScratchFolder dir;
    const std::string path = dir.Write("in.txt", "a\r\nb");
    CTxtArray a;
    CTxt msg;
    // Unlike LoadFromFile without keepLast, this loader keeps the unterminated "b". A limit of 1
    // stops after one line, and -1 adds to the entries already held.
    EXPECT_EQ(a.LoadFromFileBuf(path.c_str(), msg, 0), 2);
    EXPECT_EQ(Entries(a), (Lines{"a", "b"}));
    EXPECT_EQ(a.LoadFromFileBuf(path.c_str(), msg, 1), 1);
    EXPECT_EQ(Entries(a), (Lines{"a"}));
    EXPECT_EQ(a.LoadFromFileBuf(path.c_str(), msg, -1), 3);  // appends
    EXPECT_EQ(Entries(a), (Lines{"a", "a", "b"}));

    // The line holding byte 0x1A ends the load, so only "x" is counted and "y" is not reached.
    const std::string eof = dir.Write("eof.txt", "x\n\x1a\ny\n");
    EXPECT_EQ(a.LoadFromFileBuf(eof.c_str(), msg, 0), 1);

    // Both loaders cut a line to 99999 characters and drop the other 50001, so "next" is still
    // entry 1.
    const std::string longLine(150000, 'L');
    const std::string big = dir.Write("big.txt", longLine + "\nnext\n");
    EXPECT_EQ(a.LoadFromFileBuf(big.c_str(), msg, 0), 2);
    EXPECT_EQ(std::string(a.GetAtTxt(0)), longLine.substr(0, 99999));
    EXPECT_STREQ(a.GetAtTxt(1), "next");
    EXPECT_EQ(a.LoadFromFile(big.c_str(), msg, 0), 2);
    EXPECT_EQ(std::string(a.GetAtTxt(0)), longLine.substr(0, 99999));

    const std::string missing = dir.Path("missing.csv");
    EXPECT_EQ(a.LoadFromFileBuf(missing.c_str(), msg, 0), -1);
    EXPECT_TRUE(StartsWith(msg, "Cannot open " + missing + " (")) << msg.GetData();
    bgetlClose();
}

TEST(TxtArrayFiles, LoadFromCsvTurnsCommasOutsideQuotesIntoTabs) {
    ScratchFolder dir;
    // The quotes themselves are removed. In the last line the quote is never closed, so its comma
    // counts as quoted and stays.
    const std::string path = dir.Write("in.csv", "\"x,y\",z\r\nplain,,end\n\"open,quote\n");
    CTxtArray a;
    CTxt msg;
    EXPECT_EQ(a.LoadFromCSV(path.c_str(), msg), 3);
    EXPECT_EQ(Entries(a), (Lines{"x,y\tz", "plain\t\tend", "open,quote"}));
    EXPECT_EQ(a.LoadFromCSV(dir.Path("none.csv").c_str(), msg), -1);
    bgetlClose();
}
