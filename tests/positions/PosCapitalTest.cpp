// The capital-in-market analysis: the slot grid and the slots a position is marked in, the
// summary, the sections and the position list of the report, and the failures.
#include <algorithm>

#include "Core/Random.h"
#include "FakePosPrompts.h"
#include "PosFilesTestSupport.h"
#include "positions/PosMarketGrid.h"
#include "Core/FileBytes.h"

namespace {

std::vector<std::string> ReportLines(const std::string& path) { return CrlfLines(ReadFileBytes(path)); }

// The rows of a section, found by its title.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& title) {
    std::vector<std::string> rows;
    auto it = std::find(lines.begin(), lines.end(), title);
    if (it == lines.end() || ++it == lines.end()) return rows;
    EXPECT_EQ(*it, "Seq#,Date,Time,Pos#,MaxCapital,NetCapital,CapLong,CapShort,PosList,");
    for (++it; it != lines.end() && !it->empty(); ++it) rows.push_back(*it);
    return rows;
}

// Time-ordered rows that list positions: "date,time:count:list" each.
std::vector<std::string> Marked(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& row : Section(lines, "SORTED IN TIME ORDER")) {
        if (row.find("FLAT") != std::string::npos) continue;
        // "%5d,MM/DD/YYYY,hh:mm:ss,%4d,..."
        const size_t date = row.find(',') + 1;
        const size_t count = row.find(',', row.find(',', date) + 1) + 1;
        const size_t list = row.find(',', count);
        size_t at = list;
        for (int k = 0; k < 4; ++k) at = row.find(',', at + 1);
        std::string text = row.substr(date, count - 1 - date) + ":" + std::to_string(std::stoi(row.substr(count))) +
                           ":" + row.substr(at + 1, row.size() - at - 2);
        out.push_back(text);
    }
    return out;
}

class CapitalReport : public PosFilesTest {
protected:
    void SetUp() override {
        PosFilesTest::SetUp();
        set.currentFile = folder.File("Sys1.qonl").c_str();
        set.filePath = set.currentFile;
    }
    // The set of the positions, the header's trading period from its first entry to its last exit.
    void Fill(std::initializer_list<PosSpec> positions, int firstDate = 0, int lastDate = 0) {
        FillSet(set, positions);
        set.fileHeader.firstTrade = *set.GetStats().GetDate(0, PosDate::kFirstEntry);
        set.fileHeader.lastTrade = *set.GetStats().GetDate(0, PosDate::kLastExit);
        if (firstDate) set.fileHeader.firstTrade.SetDate(firstDate);
        if (lastDate) set.fileHeader.lastTrade.SetDate(lastDate);
    }
    // Runs the analysis, answering Yes and then No to viewing; the report's lines.
    std::vector<std::string> Analyse() {
        prompts.yesNoAnswers = {true, false};
        CTxt msg;
        const int result = set.CapitalAnalysis(msg);
        EXPECT_EQ(std::string(msg), ReportPath());
        const std::vector<std::string> lines = ReportLines(ReportPath());
        EXPECT_EQ(result, static_cast<int>(lines.size()));
        return lines;
    }
    std::string ReportPath() const { return folder.File("Sys1-TrdHist.CSV"); }

    CPosSet set;
    FakePosPrompts prompts;
};

PosSpec Pos(const char* symbol, int entryDate, int entryTime, int exitDate, int exitTime, int volume = 100,
            float price = 10) {
    return {symbol, entryDate, entryTime, exitDate, exitTime, volume, price, price, 0, 0, 0, ""};
}

}  // namespace

// 2014-01-06 is a Monday.
TEST_F(CapitalReport, DefaultDayHas32SlotsAndAPositionIsMarkedFromItsEntrySlotToTheSlotAfterItsExit) {
    Fill({Pos("ES", 20140106, 100700, 20140106, 105200)}, 20140106, 20140107);  // Monday and Tuesday
    const std::vector<std::string> lines = Analyse();
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.questions[0],
              "Analyse Trading History using:\nMarketInc=15 Minutes\nMarketSatSun: NO\nMarket24Hr: NO\n"
              "MarketStart=083000\nMarketEnd=161500");
    EXPECT_EQ(prompts.questions[1], "View Trade History?\r\n" + ReportPath());
    EXPECT_TRUE(prompts.spreadsheetsOpened.empty());

    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "File:," + folder.File("Sys1.qonl"));
    EXPECT_EQ(lines[1], "Incr:,15,Minutes");
    EXPECT_EQ(lines[2], "In Mkt,7.81,%,5 from 64");
    EXPECT_EQ(lines[3], "Flat,92.19,%,59 from 64");
    EXPECT_EQ(lines[4], "AvgCAP:,1000,$");
    EXPECT_EQ(lines[5], "AvgNet:,1000,$");
    EXPECT_EQ(lines[6], "");

    const std::vector<std::string> timeRows = Section(lines, "SORTED IN TIME ORDER");
    ASSERT_EQ(timeRows.size(), 64u);
    EXPECT_EQ(timeRows[0], "    1,01/06/2014,08:30:00,FLAT1,");
    EXPECT_EQ(timeRows[31], "   32,01/06/2014,16:15:00,FLAT27,");
    EXPECT_EQ(timeRows[6], "    7,01/06/2014,10:00:00,   1,      1000,      1000,      1000,         0,1(ES),");
    EXPECT_EQ(Marked(lines), (std::vector<std::string>{"01/06/2014,10:00:00:1:1(ES)", "01/06/2014,10:15:00:1:1(ES)",
                                                       "01/06/2014,10:30:00:1:1(ES)", "01/06/2014,10:45:00:1:1(ES)",
                                                       "01/06/2014,11:00:00:1:1(ES)"}));
    // The sorted sections: the five marked slots first (earliest first among equals), then the flat ones.
    const std::vector<std::string> byCapital = Section(lines, "SORTED BY ALL CAPITAL USED");
    ASSERT_EQ(byCapital.size(), 51u);
    EXPECT_EQ(byCapital[0].substr(0, 29), "    1,01/06/2014,10:00:00,   ");
    EXPECT_EQ(byCapital[4].substr(0, 29), "    5,01/06/2014,11:00:00,   ");
    EXPECT_EQ(byCapital[5], "    6,01/06/2014,08:30:00,FLAT1,");
    EXPECT_EQ(Section(lines, "SORTED BY NET CAPITAL USED").size(), 51u);
    EXPECT_EQ(Section(lines, "SORTED BY TRADE POSITIONS").size(), 51u);

    const auto list = std::find(lines.begin(), lines.end(), "POSITION LIST");
    ASSERT_NE(list, lines.end());
    EXPECT_EQ(*(list - 1), "");
    EXPECT_EQ(*(list - 2), "");
    EXPECT_EQ(*(list + 1), "Seq,Cost$,Symbol,Start,,End,,Shares,Entry,Exit,PL$,");
    CTxt text;
    set.GetPos(0)->GetTxt(text, 4, set.GetPriceDecimals());
    EXPECT_EQ(*(list + 2), std::string("   1,      1000,") + static_cast<const char*>(text));
    EXPECT_EQ(list + 3, lines.end());
}

struct SlotCase {
    const char* name;
    const char* increment;  // [SYS] MarketInc
    const char* allDay;     // [SYS] Market24Hr
    PosSpec position;
    int firstDate, lastDate;  // the header's trading period
    const char* countLine;    // "In Mkt" line
    std::vector<std::string> marked;
};

TEST_F(CapitalReport, SlotCases) {
    const SlotCase cases[] = {
        {"exit after 16:15: up to 16:15 and the next trading day's first slot",
         "15", "NO", Pos("ES", 20140106, 155000, 20140106, 173000), 20140106, 20140107, "In Mkt,6.25,%,4 from 64",
         {"01/06/2014,15:45:00:1:1(ES)", "01/06/2014,16:00:00:1:1(ES)", "01/06/2014,16:15:00:1:1(ES)",
          "01/07/2014,08:30:00:1:1(ES)"}},
        {"Friday after 16:15: the next trading day is Monday", "15", "NO",
         Pos("ES", 20140110, 160500, 20140110, 180000), 20140110, 20140113, "In Mkt,4.69,%,3 from 64",
         {"01/10/2014,16:00:00:1:1(ES)", "01/10/2014,16:15:00:1:1(ES)", "01/13/2014,08:30:00:1:1(ES)"}},
        {"entry before 8:30 starts in the 8:30 slot", "15", "NO", Pos("ES", 20140106, 70000, 20140106, 84000),
         20140106, 20140106, "In Mkt,6.25,%,2 from 32", {"01/06/2014,08:30:00:1:1(ES)", "01/06/2014,08:45:00:1:1(ES)"}},
        {"24 hours: no clipping, 96 slots a day", "15", "YES", Pos("ES", 20140106, 70000, 20140106, 74000), 20140106,
         20140106, "In Mkt,4.17,%,4 from 96",
         {"01/06/2014,07:00:00:1:1(ES)", "01/06/2014,07:15:00:1:1(ES)", "01/06/2014,07:30:00:1:1(ES)",
          "01/06/2014,07:45:00:1:1(ES)"}},
        {"increment 0 is one minute", "0", "NO", Pos("ES", 20140106, 83000, 20140106, 83200), 20140106, 20140106,
         "In Mkt,0.86,%,4 from 466",
         {"01/06/2014,08:30:00:1:1(ES)", "01/06/2014,08:31:00:1:1(ES)", "01/06/2014,08:32:00:1:1(ES)",
          "01/06/2014,08:33:00:1:1(ES)"}},
        // Entered after the market end: the cursor times 17:00 .. 16:15 of the next day all find
        // Tuesday's 8:30 slot or later; it lists the position once.
        {"entered after the market end: the next day's first slot once", "15", "NO",
         Pos("ES", 20140106, 170000, 20140107, 90000), 20140106, 20140107, "In Mkt,6.25,%,4 from 64",
         {"01/07/2014,08:30:00:1:1(ES)", "01/07/2014,08:45:00:1:1(ES)", "01/07/2014,09:00:00:1:1(ES)",
          "01/07/2014,09:15:00:1:1(ES)"}},
        {"entered on a Saturday: Monday's slots from 8:30, each once", "15", "NO",
         Pos("ES", 20140111, 100000, 20140113, 90000), 20140110, 20140113, "In Mkt,6.25,%,4 from 64",
         {"01/13/2014,08:30:00:1:1(ES)", "01/13/2014,08:45:00:1:1(ES)", "01/13/2014,09:00:00:1:1(ES)",
          "01/13/2014,09:15:00:1:1(ES)"}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        IniWriteString("SYS", "MarketInc", c.increment);
        IniWriteString("SYS", "Market24Hr", c.allDay);
        Fill({c.position}, c.firstDate, c.lastDate);
        const std::vector<std::string> lines = Analyse();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.countLine);
        EXPECT_EQ(Marked(lines), c.marked);
    }
}

// Long and short capital, the net, the busiest slots by each order and the 51-row limit.
TEST_F(CapitalReport, SortedSectionsListTheBusiestFiftyOneSlots) {
    // Monday and Tuesday, 64 slots: a long all day Monday (cost 1000; also in Tuesday's 8:30 slot),
    // a short (cost 300 at the exit price) from 10:00 to 11:00 (slots 10:00 .. 11:15), a long of 500
    // from 10:30 to 10:44 on Tuesday (slots 10:30, 10:45).
    Fill({Pos("ES", 20140106, 83000, 20140106, 161500, 100, 10),
          {"NQ", 20140106, 100000, 20140106, 110000, -30, 12, 10, 60, 0, 0, ""},
          Pos("YM", 20140107, 103000, 20140107, 104400, 50, 10)});
    const std::vector<std::string> lines = Analyse();
    EXPECT_EQ(lines[2], "In Mkt,54.69,%,35 from 64");  // 32 Monday slots, 8:30 Tuesday, 10:30 and 10:45
    const std::vector<std::string> byAll = Section(lines, "SORTED BY ALL CAPITAL USED");
    const std::vector<std::string> byNet = Section(lines, "SORTED BY NET CAPITAL USED");
    const std::vector<std::string> byCount = Section(lines, "SORTED BY TRADE POSITIONS");
    ASSERT_EQ(byAll.size(), 51u);
    ASSERT_EQ(byNet.size(), 51u);
    ASSERT_EQ(byCount.size(), 51u);
    EXPECT_EQ(Section(lines, "SORTED IN TIME ORDER").size(), 64u);
    EXPECT_EQ(byAll[0], "    1,01/06/2014,10:00:00,   2,      1300,       700,      1000,       300,1(ES),2(NQ),");
    EXPECT_EQ(byAll[5], "    6,01/06/2014,11:15:00,   2,      1300,       700,      1000,       300,1(ES),2(NQ),");
    EXPECT_EQ(byAll[6], "    7,01/06/2014,08:30:00,   1,      1000,      1000,      1000,         0,1(ES),");
    // Net: the 27 slots of the long alone (1000) before the mixed ones (700) and Tuesday's (500).
    EXPECT_EQ(byNet[0].substr(0, 37), "    1,01/06/2014,08:30:00,   1,      ");
    EXPECT_EQ(byNet[27].substr(0, 25), "   28,01/06/2014,10:00:00");
    EXPECT_EQ(byCount[0].substr(0, 29), "    1,01/06/2014,10:00:00,   ");
    EXPECT_EQ(byCount[6].substr(0, 29), "    7,01/06/2014,08:30:00,   ");
    EXPECT_EQ(byCount[50], "   51,01/07/2014,13:00:00,FLAT16,");  // after the 35 slots in the market
    EXPECT_EQ(lines[4], "AvgCAP:,1023,$");  // (27 x 1000 + 6 x 1300 + 2 x 500) / 35
    EXPECT_EQ(lines[5], "AvgNet:,920,$");   // (27 x 1000 + 6 x 700 + 2 x 500) / 35
}

TEST_F(CapitalReport, AnswersAndFailures) {
    Fill({Pos("ES", 20140106, 100700, 20140106, 105200)}, 20140106, 20140106);
    CTxt msg;
    EXPECT_EQ(set.CapitalAnalysis(msg), PosCapital::kDeclined);  // no answer is No
    EXPECT_FALSE(std::ifstream(ReportPath()).good());

    prompts.yesNoAnswers = {true, true};
    EXPECT_GT(set.CapitalAnalysis(msg), 0);
    EXPECT_EQ(prompts.spreadsheetsOpened, std::vector<std::string>{ReportPath()});

    // The header's first trade after its last: no slots, nothing divided by zero.
    set.fileHeader.firstTrade.SetDate(20140107);
    EXPECT_EQ(Analyse()[2], "In Mkt,0.00,%,0 from 0");
    EXPECT_EQ(ReportLines(ReportPath())[3], "Flat,0.00,%,0 from 0");
    EXPECT_EQ(ReportLines(ReportPath())[4], "AvgCAP:,0,$");

    IniWriteString("SYS", "MarketStart", "25:00");
    prompts.yesNoAnswers = {true};
    EXPECT_EQ(set.CapitalAnalysis(msg), PosCapital::kBadSetting);
    EXPECT_STREQ(msg, "Invalid MarketStart=25:00 in section SYS: enter a time of day such as 8:30");
    IniWriteString("SYS", "MarketStart", "8:30");

    // A slot longer than a day is refused, before its length in seconds could overflow.
    for (const char* increment : {"1441", "35791395", "2147483647"}) {
        IniWriteString("SYS", "MarketInc", increment);
        EXPECT_EQ(set.CapitalAnalysis(msg), PosCapital::kBadSetting) << increment;
        EXPECT_EQ(std::string(msg), std::string("Invalid MarketInc=") + increment +
                                        " in section SYS: enter a slot length of 1 to 1440 minutes");
    }
    IniWriteString("SYS", "MarketInc", "1440");
    prompts.yesNoAnswers = {true, false};
    EXPECT_GT(set.CapitalAnalysis(msg), 0) << static_cast<const char*>(msg);
    IniWriteString("SYS", "MarketInc", "15");

    set.fileHeader.lastTrade.Reset();
    EXPECT_EQ(set.CapitalAnalysis(msg), PosCapital::kInvalidDate);
    EXPECT_STREQ(msg, "Invalid End Date - re-save Result)");
    set.fileHeader.firstTrade.Reset();
    EXPECT_EQ(set.CapitalAnalysis(msg), PosCapital::kInvalidDate);
    EXPECT_STREQ(msg, "Invalid Start Date - re-save Result)");
    EXPECT_EQ(prompts.waitDepth, 0);
    EXPECT_EQ(prompts.waitMaxDepth, 1);

    // The settings read are written back with their defaults.
    CTxt value;
    IniReadTxt("SYS", "MarketEnd", "", value);
    EXPECT_STREQ(value, "16:15");
    IniReadTxt("SYS", "MarketSatSun", "", value);
    EXPECT_STREQ(value, "NO");
}

// The trading period comes from the positions wherever the set came from: a trade list opened
// as File > Open does, and a set put together in memory and then saved.
TEST_F(CapitalReport, WorksOnAnImportedListAndOnASavedSet) {
    // 10:07-10:52 is in the slots 10:00 ... 11:00, 14:00-14:20 in 14:00 ... 14:30: 8 of the 64
    // slots of the two days.
    const std::string list = folder.File("Trades.txt");
    WriteFileBytes(list,
                   "ES,1/6/2014,10:07:00,1/6/2014,10:52:00,1,1830.25,1832.50,112.50,4.50,A\r\n"
                   "ES,1/7/2014,14:00:00,1/7/2014,14:20:00,-1,1833,1834.25,-62.50,4.50,B\r\n");
    const char* kInMarket = "In Mkt,12.50,%,8 from 64";
    CPosSet imported;
    CTxt msg;
    ASSERT_EQ(0, imported.Open(list.c_str(), msg, 0)) << msg;
    prompts.yesNoAnswers = {true, false};
    EXPECT_GT(imported.CapitalAnalysis(msg), 0) << msg;
    EXPECT_EQ(std::string(msg), folder.File("Trades-TrdHist.CSV"));
    EXPECT_EQ(ReportLines(folder.File("Trades-TrdHist.CSV"))[2], kInMarket);

    CPosSet built;
    FillSet(built, {Pos("ES", 20140106, 100700, 20140106, 105200), Pos("ES", 20140107, 140000, 20140107, 142000)});
    CTxt path = folder.File("Built.qonl").c_str();
    ASSERT_EQ(0, built.SaveZVM(path, 0, 0)) << path;
    built.currentFile = built.filePath;  // as the document does after a save
    prompts.yesNoAnswers = {true, false};
    EXPECT_GT(built.CapitalAnalysis(msg), 0) << msg;
    EXPECT_EQ(ReportLines(folder.File("Built-TrdHist.CSV"))[2], kInMarket);
}

// The binary search finds what a scan from the first slot finds.
TEST(PosMarketGrid, FindSlotAgreesWithTheLinearScan) {
    for (const bool allDay : {false, true}) {
        CMarketGridSettings settings;
        settings.increment = 7;
        settings.allDay = allDay;
        CMarketGrid grid(settings);
        CKLXDateTime first, last;
        first.SetDT(20140103, 83000);  // a Friday
        last.SetDT(20140121, 161500);
        grid.Build(first, last);
        ASSERT_GT(grid.GetSize(), 100);
        KlxSeedRandom(17);
        for (int k = 0; k < 2000; ++k) {
            CKLXDateTime t = first;
            t.ShiftTime(KlxRandomBelow(20 * 86400) - 86400);
            int expected = -1;
            for (int i = 0; i < grid.GetSize() && expected < 0; ++i)
                if (grid.GetSlot(i).start.GetDT() >= t.GetDT()) expected = i;
            ASSERT_EQ(grid.FindSlot(t), expected) << t.GetDT();
        }
        for (int i = 1; i < grid.GetSize(); ++i) {
            ASSERT_LT(grid.GetSlot(i - 1).start.GetDT(), grid.GetSlot(i).start.GetDT());
            const int day = grid.GetSlot(i).start.GetWeekDay();
            ASSERT_TRUE(day != 0 && day != 6);
        }
    }
}
