// The quick readers of bulk text against the general readers they stand in for: numbers against
// strtod, plain date-times against CKLXDateTime::SetDT, file lines against the buffered line reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/DecimalText.h"
#include "Core/KLXDateTime.h"
#include "Core/LineReader.h"
#include "Core/TextFileLines.h"
#include "Core/Txt.h"
#include "ScratchFolder.h"

// strtod defines the expected value even for texts that are no plain number: "12abc" gives 12,
// "1.2.3" gives 1.2, "0x10" gives 16, and "-", "." and the empty text give 0. A change that makes
// the reader stricter than this fails here; refusing a text is the job of ReadDecimalField.
TEST(DecimalText, ReadsEveryTextAsStrtodDoes) {
    const char* texts[] = {"0", "-0", "7", "-1234.50", ".5", "-.5", "5.", "0.0001", "123456789012345",
                           "1234567890123456", "0.1234567890123456789012", "0.12345678901234567890123",
                           "3.14159", "1e5", "2E-3", "0x10", "12abc", "1.2.3", " 7", "+5", "-", ".", "", "inf",
                           "-nan", "999999999999999.9", "00000000000000000000012.5", "1830.2500", "-9500.0",
                           "4.35", "0.1", "0.3", "2.675", "100000000000000000000000"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const double expected = std::strtod(t, nullptr);
        const double got = DecimalTextToDouble(t);
        // Only a NaN differs from itself. The "-nan" row is checked this way because two NaNs
        // never compare equal and their bits may differ.
        if (expected != expected) {
            EXPECT_NE(got, got);
        } else {
            // The bits are compared because == takes 0 and -0 as equal, so the row "-0" would pass
            // even if its sign were lost.
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " vs " << expected;
        }
    }
}

// The end returned points at the separator or at the terminating zero, and null refuses the field.
// Fifteen digits are taken and sixteen refused, with leading zeros counted: "0.12345678901234" has
// 15 digits in 16 characters and is read, while "000000000000012.5," has 16 and is not. In
// "100,000" the comma is the separator, so the field is 100 with length 3; "4.35;" is refused
// because its number ends at neither the separator nor the end of the text.
TEST(DecimalText, FieldReadsOnlyPlainDecimalsAndEndsAtTheSeparator) {
    struct Case {
        const char* text;
        int fieldLength;  // where the field ends, -1 refused
    } cases[] = {
        {"1830.25,", 7}, {"-9500.0", 7},  {"7", 1},        {"0,1", 1},        {"-0,", 2},        {".5,", 2},
        {"5.,", 2},      {"-.5", 3},      {"000000000000012.5,", -1},          {"123456789012345", 15},
        {"1234567890123456", -1},         {"0.12345678901234", 16},           {"99999999999999.99", -1},
        {"", -1},        {",", -1},       {"-", -1},       {".", -1},         {"-,", -1},        {"1e5,", -1},
        {"0x10", -1},    {"+5,", -1},     {" 7,", -1},     {"7 ,", -1},       {"1.2.3,", -1},    {"12abc", -1},
        {"inf", -1},     {"4.35;", -1},   {"100,000", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row holds 42, so a value written before a refusal would show.
        double value = 42;
        const char* end = ReadDecimalField(c.text, ',', value);
        if (c.fieldLength < 0) {
            EXPECT_EQ(end, nullptr);
            EXPECT_EQ(value, 42) << "a refused field leaves the value";
            continue;
        }
        // Fatal, because the subtraction on the next line needs a real pointer.
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end - c.text, c.fieldLength);
        // strtod stops at the comma by itself, so the whole text can be passed: "1830.25," gives
        // 1830.25.
        const double expected = std::strtod(c.text, nullptr);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " vs " << expected;
    }
}

// The fixed form of the bar exports, read straight into the fields, against the general reader
// of the joined text: the same six fields where it takes a text, and nothing changed where it
// leaves one to the general reader (every invalid date-time among them).
TEST(SetDTFixedForm, AgreesWithSetDTAndLeavesEveryOtherTextAlone) {
    // The rows stand on both sides of each limit: the years 1900 and 2155 are taken, 1899 and 2156
    // are not. 29 February is taken in 2000, which is divisible by 400, and left in 1900 and 2100,
    // which are not leap years. "2359" is the last time taken; "2360" and "2400" are left.
    struct Case {
        const char* date;
        const char* time;
        bool taken;
    } cases[] = {
        {"01/04/2010", "0930", true},  {"12/31/2155", "2359", true},  {"01/01/1900", "0000", true},
        {"02/29/2000", "1200", true},  {"02/29/2012", "0000", true},  {"02/29/1900", "1200", false},
        {"02/29/2011", "1200", false}, {"02/29/2100", "1200", false}, {"04/31/2020", "1000", false},
        {"01/01/2156", "1000", false}, {"12/31/1899", "1000", false}, {"00/10/2020", "1000", false},
        {"13/01/2020", "1000", false}, {"01/00/2020", "1000", false}, {"01/01/2020", "2400", false},
        {"01/01/2020", "2360", false}, {"01/01/2020", "0960", false}, {"01/01/2020", "12:3", false},
        {"01/01/2020", " 930", false}, {"01/01/2020", "-930", false}, {"01-02-2020", "1000", false},
        {"1a/01/2020", "1000", false}, {"01/01/20 0", "1000", false}, {"2020/01/01", "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        CKLXDateTime fixed, general;
        // A valid date that is in no row, so that a partly written result can be told from an
        // untouched one.
        fixed.SetDT(19990101u, 120000u);
        const CKLXDateTime before = fixed;
        EXPECT_EQ(fixed.SetDTFixedForm(c.date, c.time), c.taken);
        if (!c.taken) {
            EXPECT_EQ(std::memcmp(&fixed, &before, 6), 0) << "a text left alone changes nothing";
            continue;
        }
        // SetDT takes one text, so date and time are joined with a blank; it returns 0 on success.
        EXPECT_EQ(general.SetDT((std::string(c.date) + " " + c.time).c_str()), 0);
        EXPECT_TRUE(general.IsValid());
        EXPECT_EQ(std::memcmp(&fixed, &general, 6), 0) << fixed.GetDT() << " vs " << general.GetDT();
        // SetDTPlain takes this form through the same path.
        CKLXDateTime plain;
        // Starts at a value other than 0, so the 0 expected below must have been written by the
        // call.
        int result = -9;
        EXPECT_TRUE(plain.SetDTPlain(c.date, 10, c.time, 4, &result));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(std::memcmp(&plain, &general, 6), 0);
    }
}

// A true return means that the text was handled without SetDT, not that it is a valid date-time.
// "20101399" with "096100" has month 13 and minute 61 and still counts as plain; there the result
// code and the fields must equal those SetDT gives. A text in slashes with a bad month, such as
// "13/01/2010", is left to SetDT instead.
TEST(SetDTPlain, AgreesWithSetDTOfTheJoinedText) {
    struct Case {
        const char* date;
        const char* time;
        bool plain;  // read without SetDT
    } cases[] = {
        {"01/04/2010", "09:30:00", true}, {"1/4/2010", "9:30", true},       {"12/31/2155", "23:59:59", true},
        {"20100104", "093000", true},     {"20100104", "0930", true},       {"20100104", "", true},
        {"02/29/2012", "00:00:00", true}, {"02/29/2011", "10:00:00", false}, {"13/01/2010", "10:00:00", false},
        {"00/05/2010", "10:00:00", false}, {"01/04/10", "10:00:00", false},  {"20101399", "096100", true},
        {"20100104", "246000", true},     {"01/04/2010", "24:00:00", false}, {"01/04/2010", "9:30 PM", false},
        {"2010-01-04", "10:00", false},   {" 01/04/2010", "10:00", false},   {"01/04/2010", "10:00:", false},
        {"12/31/2156", "10:00:00", true}, {"00000000", "100000", false},     {"29991231", "100000", true},
        {"01/04/2010", "930", false},     {"01/04/2010", "1:2:3", true},     {"Today", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        CKLXDateTime quick, full;
        // Both objects start from the same fields, so the comparison below also holds for a text
        // that leaves some of them unset.
        quick.SetDT(19990101u, 120000u);
        full = quick;
        int result = 0;
        const bool plain = quick.SetDTPlain(c.date, static_cast<int>(std::strlen(c.date)), c.time,
                                            static_cast<int>(std::strlen(c.time)), &result);
        EXPECT_EQ(plain, c.plain);
        // For a text left to SetDT only the refusal is checked, not the fields.
        if (!plain) continue;
        const int expected = full.SetDT((std::string(c.date) + " " + c.time).c_str());
        EXPECT_EQ(result, expected);
        EXPECT_EQ(std::memcmp(&quick, &full, 6), 0) << quick.GetDT() << " vs " << full.GetDT();
    }
}

namespace {

// The expected side of the comparison. An unreadable file gives no lines, the same as an empty
// one.
std::vector<std::string> BufferedReaderLines(const std::string& path) {
    std::vector<std::string> lines;
    // The bgetl calls take no handle and so share one current file. Closing first drops a file
    // that is still open from elsewhere.
    bgetlClose();
    if (bgetlOpen(path.c_str()) != 1) return lines;
    // Holds 99999 characters and the terminating zero. The line of 150000 characters in the cases
    // exceeds it, so the treatment of overlong lines is compared too. An empty line returns 0 and
    // the loop must go on; only a negative result ends it.
    std::vector<char> line(100000);
    while (bgetl(line.data(), static_cast<int>(line.size())) >= 0) lines.emplace_back(line.data());
    bgetlClose();
    return lines;
}

// The lines are counted before the first one is fetched, so the count must not use up any of them.
// When the file cannot be opened, counted keeps the caller's value.
std::vector<std::string> BlockReaderLines(const std::string& path, int* counted) {
    std::vector<std::string> lines;
    CTextFileLines file;
    CTxt msg;
    if (file.Open(path.c_str(), msg) < 0) return lines;
    *counted = file.CountLines();
    int length = 0;
    // Null marks the end of the data; an empty line is a valid pointer with length 0 and does not
    // stop the loop.
    while (const char* line = file.Next(&length)) {
        // Holds only if the line is terminated right after its last character and has no zero byte
        // inside.
        EXPECT_EQ(length, static_cast<int>(std::strlen(line)));
        lines.emplace_back(line);
    }
    return lines;
}

// The block reader gives the lines of the buffered line reader, also when it counted them first.
void ExpectTheBufferedReadersLines(ScratchFolder& dir, const std::string& text) {
    const std::string path = dir.Write("lines.txt", text);
    // No count can be -2. If both readers failed to open the file, both lists would be empty and
    // equal, and only this value would give the failure away.
    int counted = -2;
    const std::vector<std::string> got = BlockReaderLines(path, &counted);
    const std::vector<std::string> expected = BufferedReaderLines(path);
    EXPECT_EQ(counted, static_cast<int>(expected.size()));
    // Fatal, because the loop indexes both lists with one counter.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], expected[i]) << "line " << i;
        // After a lost or extra cut all later lines are shifted, so only the first difference is
        // reported.
        if (got[i] != expected[i]) break;
    }
}

}  // namespace

TEST(TextFileLines, CutsLinesAsTheBufferedLineReader) {
    ScratchFolder dir;
    const std::string big(150000, 'x');
    // The letters and the CR LF take 1048572 bytes. With a block of 1048576 bytes, four of the
    // thirteen b's stand before its end and nine after it.
    std::string acrossBlocks(1048570, 'a');  // a CR LF and a line across the first block's end
    acrossBlocks += "\r\nbbbbbbbbbbbbb\r";
    // The text with a zero byte gives its length, 13, because a plain literal would end at that
    // byte. Literals are split after \x1a because a following letter such as c or a would be read
    // as another hexadecimal digit.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"CR LF lines and no final end", "a,b\r\nc\r\n\r\nlast"},
        {"CR inside a line and alone", "a\rb\r\n\r\r\nc\r"},
        {"zero byte ends a line", std::string("one\0two\nthree", 13)},
        {"Ctrl-Z inside a line, then at a line's start", "ab\x1a" "cd\n\x1a" "after"},
        {"Ctrl-Z after a CR", "\r\x1a" "x\n"},
        {"a line longer than 99999 characters", big + "\nnext\n"},
        {"lines across the block's end", acrossBlocks + "\ncc\n"},
        {"CR at the block's end, LF in the next block", std::string(1048575, 'z') + "\r\nw\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTheBufferedReadersLines(dir, c.text);
    }
}

// Files larger than a block are read a block ahead on another thread; a line longer than the room
// kept for carrying it over makes the reader read on by itself. The lines stay those of the
// buffered line reader, also when counted first.
TEST(TextFileLinesThreads, ReadingAheadGivesTheLinesOfTheBufferedLineReader) {
    ScratchFolder dir;
    // Each line starts with its own number, so a lost, doubled or swapped line is noticed. The 0
    // to 36 added letters vary the lengths, so that block ends fall at different places within a
    // line.
    auto lines = [](int n, const char* end) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += std::to_string(i * 7919) + std::string(static_cast<size_t>(i % 37), 'q') + end;
        return text;
    };
    const size_t block = CTextFileLines::kBlock;
    std::string longAcross = lines(20000, "\r\n");
    longAcross.resize(block - CTextFileLines::kCarry - 2000);  // the block ends deep in the long line
    longAcross += '\n';
    // The long line starts kCarry + 1999 bytes before the block's end. That is more than the
    // carried room, and the last 3001 letters lie in the next block.
    longAcross.append(CTextFileLines::kCarry + 5000, 'L');
    longAcross += "\r\n" + lines(60000, "\n");
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"short lines over three blocks", lines(90000, "\r\n") + "last"},
        {"a line longer than the carried room across a block's end", longAcross},
        {"a line longer than a block among others",
         lines(30000, "\n") + std::string(block + 10, 'B') + "\n" + lines(40000, "\r\n")},
        {"a Ctrl-Z in the second block ends the data", lines(50000, "\n") + "\x1a" + lines(100, "\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A text that fits into one block would pass without any reading ahead, so the case must
        // prove its size first.
        ASSERT_GT(c.text.size(), block);
        ExpectTheBufferedReadersLines(dir, c.text);
    }
}

// The message is compared only over its first 12 characters, which leaves the wording after them
// free. Next must still be callable after a failed Open and then reports the end at once.
TEST(TextFileLines, UnreadableFilesSayWhy) {
    ScratchFolder dir;
    CTextFileLines file;
    CTxt msg;
    EXPECT_EQ(file.Open(dir.Path("missing.csv").c_str(), msg), -1);
    EXPECT_EQ(std::strncmp(msg, "Cannot open ", 12), 0) << static_cast<const char*>(msg);
    EXPECT_EQ(file.Next(), nullptr);
}
