// The bar savers: files beside the platform ("<host folder>/../CSV") byte for byte, the shared
// row count of the two CSV savers, headers, layouts, and rows that could not be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "support/FnTestEnv.h"
#include "Core/FileBytes.h"

namespace {

// Drives the three bar savers through small helpers and compares the files they leave with whole
// expected texts. Each helper builds one bar, passes it on and hands back the saver's answer: the
// row count so far, or a negative code for a refusal. That count lives in the library between
// calls, and a row for another symbol starts it at 1 again, so the table tests save a row for "XX"
// first to get a fresh file. The date is the same in all rows; time, prices and flags vary.
constexpr int kDate = 1240102;

class Savers : public fntest::LibraryTest {
protected:
    // High and low come from the open alone (open + 2, open - 2), so the close may lie outside
    // them: open 12345 with close 12399 gives a high of 12347. The prices travel as whole numbers
    // by address.
    int Csv(const char* symbol, int time, int open, int close, int append = 0, int divisor = 1) {
        int high = open + 2, low = open - 2, volume = 1500;
        return KLX_SaveDataToCsv(0, symbol, kDate, time, divisor, &open, &high, &low, &close, &volume, append);
    }
    // The divisor is fixed at 1 here, so an open of 50 is written as 50.0000.
    int Txt(const char* symbol, int time, int open, int close, int closeOnly) {
        int high = open + 2, low = open - 2, volume = 700;
        return KLX_SaveDataToTxt(0, symbol, kDate, time, 1, &open, &high, &low, &close, &volume, closeOnly);
    }
    // KLX_SaveDataToCsv2 with flags: append, time column, symbol column, layout.
    int Csv2(const char* symbol, int time, float append, float timeColumn, float symbolColumn, float layout) {
        fntest::Slots s;
        // Slots 0 to 6 take date, time, open, high, low, close and the up volume, slot 11 the down
        // volume, slots 12 to 15 the flags. The date 1240102 is below 2^24, so a float holds it
        // exactly, and as a constant it needs no cast inside the braces.
        const float values[16] = {kDate, static_cast<float>(time), 10.5f, 11.25f, 9.25f, 10.0f, 300, 0, 0, 0, 0,
                                  200, append, timeColumn, symbolColumn, layout};
        for (int i = 0; i < 16; ++i) s.Set(i, values[i]);
        return KLX_SaveDataToCsv2(symbol, s.Data(), error);
    }
    // The base class must be named: the Csv helper above hides the base's path function of the
    // same name. Reading raw bytes keeps the \r\n line ends visible to the comparison.
    std::string File(const std::string& name) { return ReadFileBytes(LibraryTest::Csv(name)); }
    char error[256] = "";
};

const char* const kCsvHeader = "\"Symbol\",Date,Time,Open,High,Low,Close,Volume\r\n";

// The header is written with the first row only. The time 930 is hours and minutes and becomes
// 093000; the date 1240102 becomes 20240102, which is 19000000 more.
TEST_F(Savers, CsvRowsOfOneSymbol) {
    EXPECT_EQ(Csv("ES", 930, 100, 101), 1);
    EXPECT_EQ(Csv("ES", 931, 101, 102), 2);
    EXPECT_EQ(Csv("ES", 932, 102, 103), 3);
    const std::string three = std::string(kCsvHeader) +
                              "\"ES\",20240102,093000,100.0000,102.0000,98.0000,101.0000,1500\r\n"
                              "\"ES\",20240102,093100,101.0000,103.0000,99.0000,102.0000,1500\r\n"
                              "\"ES\",20240102,093200,102.0000,104.0000,100.0000,103.0000,1500\r\n";
    EXPECT_EQ(File("ES.csv"), three);
    EXPECT_EQ(Csv("es", 933, 103, 104), 4) << "the symbol's letter case does not count";
    EXPECT_EQ(File("ES.csv"), three + "\"es\",20240102,093300,103.0000,105.0000,101.0000,104.0000,1500\r\n");
}

TEST_F(Savers, SwitchingSymbolsStartsTheFileAnew) {
    Csv("ES", 930, 100, 101);
    Csv("ES", 931, 100, 101);
    EXPECT_EQ(Csv("NQ", 930, 200, 201), 1);
    // One count serves the latest symbol, not one count per symbol: after the NQ row, ES begins at
    // 1 and, without append, its two earlier rows are gone.
    EXPECT_EQ(Csv("ES", 932, 100, 101), 1);
    EXPECT_EQ(File("ES.csv"), std::string(kCsvHeader) + "\"ES\",20240102,093200,100.0000,102.0000,98.0000,101.0000,1500\r\n");
    // As second row it goes below the row of the other saver without a header, in its own layout
    // and with two decimals instead of four.
    EXPECT_EQ(Csv2("ES", 933, 0, 0, 0, 1), 2) << "the second CSV saver shares the count";
    // This row makes NQ the latest symbol, so the ES row that follows is a first row again.
    EXPECT_EQ(Csv2("NQ", 934, 0, 0, 0, 1), 1);
    // Asking to append: the header goes to the end of the existing file again.
    EXPECT_EQ(Csv("ES", 935, 100, 101, 1), 1);
    EXPECT_EQ(File("ES.csv"), std::string(kCsvHeader) +
                                  "\"ES\",20240102,093200,100.0000,102.0000,98.0000,101.0000,1500\r\n"
                                  "20240102,10.50,11.25,9.25,10.00,300,200\r\n" +
                                  kCsvHeader + "\"ES\",20240102,093500,100.0000,102.0000,98.0000,101.0000,1500\r\n");
}

TEST_F(Savers, CsvWithoutTimeAndWithADivisor) {
    // A time of -1 removes the Time column from header and row. The divisor 100 applies to prices
    // only: 12345 becomes 123.4500, while the volume stays 1500.
    EXPECT_EQ(Csv("CL", -1, 12345, 12399, 0, 100), 1);
    EXPECT_EQ(File("CL.csv"), "\"Symbol\",Date,Open,High,Low,Close,Volume\r\n"
                              "\"CL\",20240102,123.4500,123.4700,123.4300,123.9900,1500\r\n");
}

TEST_F(Savers, Csv2Layouts) {
    struct LayoutCase {
        const char* what;
        float timeColumn, symbolColumn, layout;
        const char* text;
    };
    // Layout 2 adds the volumes, 300 + 200 = 500. Layout 7 keeps the headings but leaves the date
    // and time cells empty. These headers end in a comma, the rows do not.
    const LayoutCase cases[] = {
        {"text date and time, two volumes", 1, 1, 0,
         "\"Symbol\",Date,Time,Open,High,Low,Close,VolUp,VolDn,\r\n\"GC\",01/02/2024,09:30,10.50,11.25,9.25,10.00,300,200\r\n"},
        {"numbers", 1, 0, 1, "Date,Time,Open,High,Low,Close,VolUp,VolDn,\r\n20240102,093000,10.50,11.25,9.25,10.00,300,200\r\n"},
        {"one summed volume", 0, 0, 2, "Date,Open,High,Low,Close,Volume,\r\n01/02/2024,10.50,11.25,9.25,10.00,500\r\n"},
        {"another layout: no date", 1, 1, 7,
         "\"Symbol\",Date,Time,Open,High,Low,Close,VolUp,VolDn,\r\n\"GC\",,,10.50,11.25,9.25,10.00,300,200\r\n"},
    };
    for (const auto& c : cases) {
        Csv("XX", 930, 1, 1);  // another symbol first: the next GC row starts the file
        EXPECT_EQ(Csv2("GC", 930, 0, c.timeColumn, c.symbolColumn, c.layout), 1) << c.what;
        EXPECT_EQ(File("GC.csv"), c.text) << c.what;
    }
    EXPECT_EQ(Csv2(nullptr, 930, 0, 0, 0, 0), -9);
    // The last GC row of the loop left the count at 1, and the failed call answers that same 1.
    // Only the error text and the log tell it from a row written.
    EXPECT_EQ(KLX_SaveDataToCsv2("GC", nullptr, error), 1) << "no slots: contained, the row count";
    EXPECT_STREQ(error, "Internal Error occured (State=1)");
    EXPECT_TRUE(LogHas("CSV2            |Internal Error occured (State=1)"));
}

TEST_F(Savers, TextRows) {
    struct TxtCase {
        int time, closeOnly;
        const char* text;
    };
    const TxtCase cases[] = {
        {930, 0, "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n1/2/2024,09:30:00,50.0000,52.0000,48.0000,51.0000,700\r\n"},
        {930, 1, "\"Date\",\"Time\",\"Close\",\"Volume\"\r\n1/2/2024,09:30:00,51.0000,700\r\n"},
        {-1, 0, "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n1/2/2024,50.0000,52.0000,48.0000,51.0000,700\r\n"},
        {-1, 1, "\"Date\",\"Close\",\"Volume\"\r\n1/2/2024,51.0000,700\r\n"},
    };
    // The XX row makes each SI row the first of its symbol, so the header for that mix of time and
    // closeOnly is written anew.
    for (const auto& c : cases) {
        Txt("XX", 930, 1, 1, 0);
        EXPECT_EQ(Txt("SI", c.time, 50, 51, c.closeOnly), 1);
        EXPECT_EQ(File("SI.txt"), c.text) << c.time << "/" << c.closeOnly;
    }
    EXPECT_EQ(Txt("SI", 931, 50, 51, 1), 2);
    EXPECT_EQ(Csv("SI", 931, 50, 51), 1) << "the text saver keeps its own count";
}

TEST_F(Savers, ARowThatCouldNotBeWrittenIsNotCounted) {
    // A folder in the file's place: the file cannot be opened.
    std::filesystem::create_directories(LibraryTest::Csv("ES.csv"));
    // A counted failure would make the later row number 3 and leave the file without its header.
    EXPECT_EQ(Csv("ES", 930, 100, 101), -10);
    EXPECT_EQ(Csv("ES", 931, 100, 101), -10);
    std::filesystem::remove(LibraryTest::Csv("ES.csv"));
    EXPECT_EQ(Csv("ES", 932, 100, 101), 1) << "the first row written is the first row";
    EXPECT_EQ(File("ES.csv"), std::string(kCsvHeader) + "\"ES\",20240102,093200,100.0000,102.0000,98.0000,101.0000,1500\r\n");
}

TEST_F(Savers, SymbolsBecomeNamesInsideTheFolder) {
    struct NameCase {
        const char* symbol;
        const char* file;
    };
    // A character unfit for a file name becomes ~ and its code in hex: / is 2F, : is 3A. The dots
    // of "../up" may stay once the slash is coded, but ".." alone is a folder, so both are coded.
    // CON is a device name on Windows; coding its first letter (43) is enough.
    const NameCase cases[] = {
        {"EUR/USD", "EUR~2FUSD.csv"}, {"../up", "..~2Fup.csv"}, {"C:\\x", "C~3A~5Cx.csv"},
        {"..", "~2E~2E.csv"},         {"CON", "~43ON.csv"},     {"a*b?", "a~2Ab~3F.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Csv(c.symbol, 930, 1, 1), 1) << c.symbol;
        const std::string text = File(c.file);
        EXPECT_NE(text.find(std::string("\"") + c.symbol + "\""), std::string::npos) << c.symbol << ": written as given";
    }
    // As many files as cases also means that no two symbols ended up in one file.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(temp.File("CSV"))) files += e.is_regular_file();
    EXPECT_EQ(files, std::size(cases)) << "nothing outside the folder";
    // This is where "../up" would have landed if taken as a path.
    EXPECT_FALSE(fntest::Exists(temp.File("up.csv")));
    // 200 characters: no fixed buffer cuts the name or the symbol written.
    const std::string longName(200, 'L');
    EXPECT_EQ(Csv(longName.c_str(), 930, 1, 1), 1);
    EXPECT_NE(File(longName + ".csv").find("\"" + longName + "\","), std::string::npos);
}

// -9 stands for a symbol that is null or empty, -11 for a null price address, -12 for a divisor of
// 0. The refusal comes before the file is touched, so no ES.csv may exist at the end.
TEST_F(Savers, ArgumentsRefused) {
    int v = 1;
    EXPECT_EQ(KLX_SaveDataToCsv(0, nullptr, kDate, 930, 1, &v, &v, &v, &v, &v, 0), -9);
    EXPECT_EQ(KLX_SaveDataToCsv(0, "", kDate, 930, 1, &v, &v, &v, &v, &v, 0), -9);
    EXPECT_EQ(KLX_SaveDataToCsv(0, "ES", kDate, 930, 1, &v, &v, &v, nullptr, &v, 0), -11);
    EXPECT_EQ(KLX_SaveDataToCsv(0, "ES", kDate, 930, 0, &v, &v, &v, &v, &v, 0), -12);
    EXPECT_EQ(KLX_SaveDataToTxt(0, "ES", kDate, 930, 1, nullptr, &v, &v, &v, &v, 0), -11);
    EXPECT_FALSE(fntest::Exists(temp.File("CSV/ES.csv")));
}

}  // namespace
