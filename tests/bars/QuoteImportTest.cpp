// The CSV files of the two quote services read into a bar manager:
// hand-written files in the services' layouts, newest or oldest day first, and rows that give no bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BarTestSupport.h"
#include "bars/BarMgr.h"

namespace {

class QuoteImport : public BarMgrInTempFolder {
protected:
    // The fixture copied into the temporary folder (the import may delete it).
    std::string Copy(const char* name) {
        const std::string path = folder.File(name);
        WriteBytes(path, ReadBytes(Fixture((std::string("quotes/") + name).c_str())));
        return path;
    }
    std::vector<std::string> Bars() {
        std::vector<std::string> bars;
        for (int i = 0; i < mgr.GetSize(); ++i) {
            CTxt line;
            mgr.GetBar(i)->GetTxt(line, 3, 2);
            bars.push_back(static_cast<const char*>(line));
        }
        return bars;
    }
    CTxt msg;
};

TEST_F(QuoteImport, YahooTableNewestFirstGivesBarsInDateOrderAt1600) {
    const std::string path = Copy("yahoo_table.csv");
    EXPECT_EQ(3, mgr.ImportYahooCSV(path.c_str(), msg, 0, 0));
    const std::vector<std::string> want = {
        "Bar#1[01/02/2019 16:00]: O=99.55, H=101.75, L=98.94, C=101.12, Vol=35329300",
        "Bar#2[01/03/2019 16:00]: O=103.86, H=104.88, L=100.26, C=101.12, Vol=38727100",
        "Bar#3[01/04/2019 16:00]: O=101.64, H=103.27, L=100.11, C=101.93, Vol=44060600",
    };
    EXPECT_EQ(want, Bars());
    EXPECT_EQ(kBarDaily, mgr.GetBarType());
    EXPECT_EQ(1, mgr.GetInterval());
    EXPECT_STREQ("yahoo_table", mgr.GetSymbol());  // an empty symbol takes the file's name
    EXPECT_TRUE(std::filesystem::exists(path));    // deleteFile 0 keeps it
}

// Where the header names its columns they are taken by name: "Adj Close" before "Volume" is not
// the volume.
TEST_F(QuoteImport, ColumnsAreTakenByTheNamesOfTheHeader) {
    mgr.SetSymbol("MSFT");
    const std::string path = Copy("yahoo_adj_close_before_volume.csv");
    EXPECT_EQ(2, mgr.ImportYahooCSV(path.c_str(), msg, 0, 1));
    const std::vector<std::string> want = {
        "Bar#1[01/02/2019 16:00]: O=101.12, H=101.75, L=98.94, C=101.12, Vol=35329300",  // open 0: the close
        "Bar#2[01/03/2019 16:00]: O=103.86, H=104.88, L=100.26, C=101.12, Vol=38727100",
    };
    EXPECT_EQ(want, Bars());
    EXPECT_STREQ("MSFT", mgr.GetSymbol());
    EXPECT_FALSE(std::filesystem::exists(path));  // deleteFile 1
}

// Today's downloads list the oldest day first; the bars are in date order whatever the order of
// the answer, numbered 1, 2, ... by date, and a day the answer holds twice is one bar.
TEST_F(QuoteImport, OldestFirstAnswersGiveBarsInDateOrder) {
    const std::vector<std::string> want = {
        "Bar#1[01/02/2019 16:00]: O=99.55, H=101.75, L=98.94, C=101.12, Vol=35329300",
        "Bar#2[01/03/2019 16:00]: O=100.10, H=100.19, L=97.20, C=97.40, Vol=42579100",
        "Bar#3[01/04/2019 16:00]: O=99.72, H=102.51, L=98.93, C=101.93, Vol=44060600",
    };
    std::string path = Copy("yahoo_oldest_first.csv");
    EXPECT_EQ(3, mgr.ImportYahooCSV(path.c_str(), msg, 0, 0));
    EXPECT_EQ(want, Bars());

    WriteBytes(path, "Date,Open,High,Low,Close,Volume\n"
                     "3-Jan-19,100.10,100.19,97.20,97.40,42579100\n"
                     "2-Jan-19,99.55,101.75,98.94,101.12,35329300\n"
                     "4-Jan-19,99.72,102.51,98.93,101.93,44060600\n"
                     "3-Jan-19,100.10,100.19,97.20,97.40,42579100\n");
    EXPECT_EQ(3, mgr.ImportGoogleCSV(path.c_str(), msg, 0, 0));
    EXPECT_EQ(want, Bars());
}

// A day without prices ("null" in every column) or a row cut short, with a field that is not a
// number, or with prices that contradict each other gives no bar: it is skipped and counted in
// the message, never saved as a bar of zeros or of the neighbouring column.
TEST_F(QuoteImport, RowsThatDoNotReadWholeAreSkippedAndCounted) {
    const char* header = "Date,Open,High,Low,Close,Adj Close,Volume\n";
    const char* good = "2019-01-02,99.55,101.75,98.94,101.12,98.60,35329300\n";
    const struct {
        const char* row;
        const char* why;
    } cases[] = {
        {"2019-01-03,null,null,null,null,null,null\n", "no price"},
        {"2019-01-03,null,null,null,null,null\n", "no price"},
        {"2019-01-03,100.10,100.19,97.20,97.40,94.97,null\n", "a field is not a number"},
        {"2019-01-03,100.10,100.19,97.20,97.40,94.97,\n", "a field is not a number"},
        {"2019-01-03,100.10,,97.20,97.40,94.97,42579100\n", "a field is not a number"},
        {"2019-01-03,100.10,100.19,97.20,97.4x,94.97,42579100\n", "a field is not a number"},
        {"2019-01-03,100.10,96.19,97.20,97.40,94.97,42579100\n", "prices do not fit together"},
        {"2019-01-03,100.10,100.19,97.20,104.88,94.97,42579100\n", "prices do not fit together"},
        {"2019-01-03,100.10,100.19", "cut short"},
        {"2019-01-03,100.10,100.19,97.20,97.40\n", "cut short"},
    };
    const std::string path = folder.File("MSFT.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        WriteBytes(path, std::string(header) + good + c.row);
        msg = "";
        EXPECT_EQ(1, mgr.ImportYahooCSV(path.c_str(), msg, 0, 0));
        EXPECT_EQ(std::vector<std::string>{"Bar#1[01/02/2019 16:00]: O=99.55, H=101.75, L=98.94, C=101.12, Vol=35329300"},
                  Bars());
        EXPECT_EQ(std::string("1 line skipped (first line 3: ") + c.why + ")", std::string(msg));
    }

    // Saved, the count follows the save's message; the null rows of a real answer.
    mgr.SetSymbol("MSFT");
    const std::string nulls = Copy("yahoo_null_rows.csv");
    EXPECT_EQ(2, mgr.ImportYahooCSV(nulls.c_str(), msg, 1, 1));
    EXPECT_EQ("Saved 2 Bars to: " + data + "/MSFT/MSFT_Daily.bmd\r\n2 lines skipped (first line 3: no price)",
              std::string(msg));
    for (int i = 0; i < mgr.GetSize(); ++i) EXPECT_GT(+mgr.GetBar(i)->close, 90.0f);
}

TEST_F(QuoteImport, GoogleDatesWithByteOrderMarkAndTwoDigitYears) {
    const std::string path = Copy("google_bom.csv");
    EXPECT_EQ(4, mgr.ImportGoogleCSV(path.c_str(), msg, 0, 0));
    const std::vector<std::string> bars = Bars();
    ASSERT_EQ(4u, bars.size());
    EXPECT_EQ("Bar#1[12/31/1985 16:00]: O=21.50, H=21.75, L=21.25, C=21.60, Vol=1200", bars[0]);  // 85: 1985
    EXPECT_EQ("Bar#2[01/02/2019 16:00]: O=99.55, H=101.75, L=98.94, C=101.12, Vol=35329300", bars[1]);
    EXPECT_EQ("Bar#4[01/04/2019 16:00]: O=99.72, H=102.51, L=98.93, C=101.93, Vol=44060600", bars[3]);
}

TEST_F(QuoteImport, MissingPricesTakeTheClose) {
    const std::string path = Copy("google_missing_open.csv");
    EXPECT_EQ(2, mgr.ImportGoogleCSV(path.c_str(), msg, 0, 0));
    const std::vector<std::string> want = {
        "Bar#1[01/02/2019 16:00]: O=101.12, H=101.75, L=101.12, C=101.12, Vol=35329300",  // open raised to the low
        "Bar#2[01/03/2019 16:00]: O=97.40, H=100.19, L=97.20, C=97.40, Vol=42579100",
    };
    EXPECT_EQ(want, Bars());
}

// A byte-order mark in front of a first line that is already a day must not cost that day.
TEST_F(QuoteImport, ByteOrderMarkBeforeADataLineIsDropped) {
    const std::string path = folder.File("bom.csv");
    WriteBytes(path, "\xEF\xBB\xBF" "2019-01-03,2,3,1,2.5,100\n2019-01-02,1,2,0.5,1.5,200");
    EXPECT_EQ(2, mgr.ImportYahooCSV(path.c_str(), msg, 0, 0));
    WriteBytes(path, "\xEF\xBB\xBF" "3-Jan-19,2,3,1,2.5,100\n");
    EXPECT_EQ(1, mgr.ImportGoogleCSV(path.c_str(), msg, 0, 0));
}

TEST_F(QuoteImport, LinesWithoutADateAreSkippedAndImpossibleDaysReported) {
    const std::string path = folder.File("odd.csv");
    WriteBytes(path,
               "  2019-01-04 ,3,4,2,3.5,10  \r\n"  // blanks around the line
               "2019-02-30,1,1,1,1,1\r\n"         // no such day
               "Notice: delayed,,,,,\r\n"
               "\r\n"
               "2019-01-02,1,2,0.5,1.5,20\r\n");
    EXPECT_EQ(2, mgr.ImportYahooCSV(path.c_str(), msg, 0, 0));
    EXPECT_STREQ("Invalid date/time in 2019-02-30 (20190230)", msg);
    WriteBytes(path, "31-Feb-19,1,1,1,1,1\n2-Jan-19,1,2,0.5,1.5,20\n");
    EXPECT_EQ(1, mgr.ImportGoogleCSV(path.c_str(), msg, 0, 0));  // 31-Feb does not read as a day
}

TEST_F(QuoteImport, SaveWritesTheDailyFileAndNothingToSaveIsAFailure) {
    mgr.SetSymbol("MSFT");
    std::string path = Copy("yahoo_table.csv");
    EXPECT_EQ(3, mgr.ImportYahooCSV(path.c_str(), msg, 1, 1));
    EXPECT_EQ("Saved 3 Bars to: " + data + "/MSFT/MSFT_Daily.bmd", std::string(msg));

    struct Case {
        const char* fixture;
        bool google;
    } empty[] = {{"error_page.html", false}, {"empty.csv", false}, {"error_page.html", true}, {"empty.csv", true}};
    for (const Case& c : empty) {
        SCOPED_TRACE(c.fixture);
        path = Copy(c.fixture);
        const int result = c.google ? mgr.ImportGoogleCSV(path.c_str(), msg, 1, 1) : mgr.ImportYahooCSV(path.c_str(), msg, 1, 1);
        EXPECT_EQ(CBarMgr::kErrNoBars, result);
        EXPECT_EQ("No Data to save\r\nNo daily quotes in " + path, std::string(msg));
        EXPECT_EQ(0, mgr.GetSize());
        EXPECT_FALSE(std::filesystem::exists(path));
        // Without saving, no bar is no failure.
        path = Copy(c.fixture);
        EXPECT_EQ(0, c.google ? mgr.ImportGoogleCSV(path.c_str(), msg, 0, 1) : mgr.ImportYahooCSV(path.c_str(), msg, 0, 1));
    }
    EXPECT_EQ(3u, ReadBytes(data + "/MSFT/MSFT_Daily.bmd").size() / 30);  // the saved file stays
}

TEST_F(QuoteImport, UnreadableFileIsAFailureWithTheReadersMessage) {
    const std::string path = folder.File("missing.csv");
    EXPECT_EQ(-1, mgr.ImportYahooCSV(path.c_str(), msg, 1, 1));
    EXPECT_EQ(0u, std::string(msg).find("Cannot open " + path)) << static_cast<const char*>(msg);
}

}  // namespace
