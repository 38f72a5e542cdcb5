// The portfolio's list, sort orders, files, settings, popup menu and commands through the host.
#include "PortfolioTestSupport.h"
#include "Core/ClockAt.h"
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/LogRecorder.h"
#include <filesystem>

using namespace portfoliotest;

namespace {
// Exercises the portfolio model: its list, sorting, saving, snapshot export, settings, menu and
// commands. SetUp fixes the clock, which gives the time stamps in backup names and exports, and
// makes a model that saves to Main.txt under root; adding a position already writes that file and
// its mirror. Commands work on the position in current and pass through host when one is set.
// Message boxes and opened pages are recorded and read back with Boxes() and Opened(), so errors
// can be checked without a user. The settings file is state shared by the model and the tests,
// which edit it and read it back.
class PortfolioModel : public PortfolioTest {
protected:
    void SetUp() override {
        PortfolioTest::SetUp();
        KlxSetFixedClock(ClockAt(2026, 12, 17, 15, 4, 5));
        model = std::make_unique<CKLXPortfolioModel>();
        model->portfolioFile = (root + "/Main.txt").c_str();
    }
    void TearDown() override {
        model.reset();
        PortfolioTest::TearDown();
    }
    // Adds without saving (as a host that fills the list itself would).
    void Fill() {
        // profit / percent at the current price: AAPL 100/10%, msft -50/-5%, ESZ5 100/1%, IBM 0/0%
        Add(MakePosition("AAPL", 100, 10, 11, 9, 11));
        Add(MakePosition("msft", 100, 10, 11, 9, 9.5));
        Add(MakePosition("ESZ5", 1, 100, 102, 99, 101));
        Add(MakePosition("IBM", 1, 10, 11, 9, 10));
        // One contract gains 1 point; the factor 100 turns this into the profit of 100 that ties
        // with AAPL, while the percentage stays 1.
        model->GetPosition(2)->multiplier = 100;
    }
    void Add(CKLXPortfolioPos* position) {
        // Straight into the list through the sort-free path of the host's own code.
        model->AddPositionToList(position);
    }
    std::string Order() const {
        std::string order;
        for (int i = 0; i < model->GetCount(); ++i) order += std::string(model->GetPosition(i)->symbol) + " ";
        return order;
    }
    std::unique_ptr<CKLXPortfolioModel> model;
};

TEST_F(PortfolioModel, SortOrders) {
    Fill();
    struct Case {
        int command;
        const char* order;
    };
    const Case cases[] = {
        {KLX_PCMD_SORT_AMOUNT_UP, "msft IBM AAPL ESZ5 "},     // AAPL and ESZ5 tie at 100: by symbol
        {KLX_PCMD_SORT_AMOUNT_DOWN, "AAPL ESZ5 IBM msft "},
        {KLX_PCMD_SORT_PERCENT_UP, "msft IBM ESZ5 AAPL "},
        {KLX_PCMD_SORT_PERCENT_DOWN, "AAPL ESZ5 IBM msft "},
        {KLX_PCMD_SORT_SYMBOL_UP, "AAPL ESZ5 IBM msft "},     // ignoring case
        {KLX_PCMD_SORT_SYMBOL_DOWN, "msft IBM ESZ5 AAPL "},
    };
    // The cases run on one list, so each starts from the order the last one left. The tie of AAPL
    // and ESZ5 is settled by rising symbol in both directions of the amount.
    for (const Case& c : cases) {
        EXPECT_EQ(model->SortPositions(c.command), 4);
        EXPECT_EQ(Order(), c.order) << c.command;
        EXPECT_EQ(model->GetSortKey(), c.command);
    }
}

TEST_F(PortfolioModel, SortingFewerThanTwoKeepsTheKey) {
    EXPECT_EQ(model->GetSortKey(), KLX_PCMD_SORT_PERCENT_DOWN);
    Add(MakePosition("AAPL", 100, 10, 11, 9, 11));
    EXPECT_EQ(model->SortPositions(KLX_PCMD_SORT_SYMBOL_UP), 0);
    EXPECT_EQ(model->GetSortKey(), KLX_PCMD_SORT_PERCENT_DOWN);
    Add(MakePosition("IBM", 100, 10, 11, 9, 11));
    EXPECT_EQ(model->SortPositions(64021), 0) << "no sort command";
    EXPECT_EQ(model->GetSortKey(), KLX_PCMD_SORT_PERCENT_DOWN);
}

TEST_F(PortfolioModel, PositionAtPointExcludesRightAndBottomEdges) {
    Fill();
    // Both tiles share the edge y = 50; since the bottom is excluded, (50, 50) belongs to the
    // second alone.
    model->GetPosition(0)->tileRect = {5, 10, 100, 50};
    model->GetPosition(1)->tileRect = {5, 50, 100, 90};
    EXPECT_EQ(model->GetPositionAt(5, 10), model->GetPosition(0));
    EXPECT_EQ(model->GetPositionAt(99, 49), model->GetPosition(0));
    EXPECT_EQ(model->GetPositionAt(50, 50), model->GetPosition(1));
    EXPECT_EQ(model->GetPositionAt(100, 20), nullptr);
    EXPECT_EQ(model->GetPositionAt(4, 20), nullptr);
    // Four positions have the indexes 0 to 3; one below and one above give null.
    EXPECT_EQ(model->GetPosition(-1), nullptr);
    EXPECT_EQ(model->GetPosition(4), nullptr);
}

TEST_F(PortfolioModel, SaveWritesPortfolioMirrorAndBackupOfTheOldFile) {
    // There must be an old file, because the backup is a copy of what the save replaces.
    WriteFile(root + "/Main.txt", "old line\r\n");
    Add(MakePosition("AAPL", 100, 10, 11, 9, 11));
    // The current price 11 is not saved. The empty seventh field is the name, filled further down.
    const std::string one = "AAPL,100,10.000000,11.000000,9.000000,,,\r\n";
    EXPECT_EQ(ReadFile(root + "/Main.txt"), one);
    EXPECT_EQ(ReadFile(root + "/Mirror.tolv"), one);
    EXPECT_EQ(ReadFile(root + "/Backup/Main-20261217_150405.txt"), "old line\r\n");

    // 1000 ms further, so that the second backup gets the name ending in 06 and does not meet the
    // first.
    KlxAdvanceFixedClock(1000);
    LogRecorder log;
    model->GetPosition(0)->name = "Apple";
    CTxt message;
    EXPECT_EQ(model->UpdatePortfolio(&message), 0);
    EXPECT_STREQ(message, ("Saved 1 line to " + root + "/Main.txt").c_str());
    EXPECT_EQ(ReadFile(root + "/Main.txt"), "AAPL,100,10.000000,11.000000,9.000000,,Apple,\r\n");
    EXPECT_EQ(ReadFile(root + "/Backup/Main-20261217_150406.txt"), one);
    EXPECT_TRUE(log.Contains("Portfolio|1|Mirror(0): Saved 1 line to " + root + "/Mirror.tolv"));
    EXPECT_TRUE(log.Contains("Portfolio|1|UpdatePortfolio(0): Saved 1 line to " + root + "/Main.txt"));
    EXPECT_TRUE(Boxes().empty());
    // Only the files themselves are left: no temporary file beside them.
    int files = 0;
    // Main.txt and Mirror.tolv; the iterator does not enter folders, and Backup is no regular
    // file.
    for (const auto& entry : std::filesystem::directory_iterator(root)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

TEST_F(PortfolioModel, FailedSaveIsReportedAndKeepsThePosition) {
    // The folder does not exist, so the save inside Add fails. The position stays in the list all
    // the same.
    model->portfolioFile = (root + "/missing/Main.txt").c_str();
    Add(MakePosition("AAPL", 100, 10, 11, 9, 11));
    EXPECT_EQ(model->GetCount(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    // rfind from position 0 tests for a prefix; the reason in the brackets comes after it and may
    // vary.
    EXPECT_EQ(Boxes()[0].text.rfind("Cannot open " + root + "/missing/Main.txt (", 0), 0u) << Boxes()[0].text;
    EXPECT_EQ(Boxes()[0].style & KLX_MB_ICONERROR, KLX_MB_ICONERROR);
    EXPECT_EQ(model->busy, 0);

    model->portfolioFile.Empty();
    CTxt message;
    // Without a file name the call fails with -1 and reports through message.
    EXPECT_EQ(model->UpdatePortfolio(&message), -1);
    EXPECT_STREQ(message, "Cannot open the portfolio file (no file name is set)");
}

TEST_F(PortfolioModel, FailedReplaceLeavesTheOldFile) {
    // A folder in the place of the portfolio file cannot be replaced: what is there stays.
    std::filesystem::create_directories(root + "/Main.txt");
    Add(MakePosition("AAPL", 100, 10, 11, 9, 11));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.rfind("Cannot write " + root + "/Main.txt", 0), 0u) << Boxes()[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Main.txt"));
}

TEST_F(PortfolioModel, SnapshotExport) {
    Fill();
    CTxt message;
    // The export's name comes from the portfolio file: Main.txt gives Main_Snapshot.csv, and the
    // message returns the full path.
    EXPECT_EQ(model->ExportSnapshot(&message), 0);
    EXPECT_STREQ(message, (root + "/Main_Snapshot.csv").c_str());
    // Symbol, two date and time pairs, volume, entry, current price and profit, in list order.
    // ESZ5: (101 - 100) * 1 * 100 = 100.00.
    EXPECT_EQ(ReadFile(root + "/Main_Snapshot.csv"),
              "AAPL,12/17/2026,15:04:05,12/17/2026,15:04:05,100,10.00,11.00,100.00,0.00,\r\n"
              "msft,12/17/2026,15:04:05,12/17/2026,15:04:05,100,10.00,9.50,-50.00,0.00,\r\n"
              "ESZ5,12/17/2026,15:04:05,12/17/2026,15:04:05,1,100.00,101.00,100.00,0.00,\r\n"
              "IBM,12/17/2026,15:04:05,12/17/2026,15:04:05,1,10.00,10.00,0.00,0.00,\r\n");
}

TEST_F(PortfolioModel, SettingsAndDrawingDefaultsAreWritten) {
    // The model made in SetUp has already written its defaults.
    const std::string ini = IniText();
    for (const char* line : {"DataSource=1", "RefMode=1", "PercentTarget=3.0000", "PercentStop=2.0000", "ShowTT=YES"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    for (const char* line : {"1=Default|Black", "2=ColorBackground|Cyan", "7=ColorPosNeg|Red", "9=ColorPosRect|Black",
                             "1=PenPosFrame|Blue|3", "4=FontSym|Arial|18|Bold|"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::is_directory(root)) << "the mirror's folder";

    // Existing entries stay, except the default colour.
    IniWriteString("COLOR", "1", "Default|White");
    IniWriteString("COLOR", "2", "ChartBackground|Yellow");
    IniWriteString("Portfolio", "RefMode", "9");
    // A new model reads the changed settings. It puts the default colour back to Black, keeps the
    // changed second colour and takes scale 1 for the unknown 9.
    CKLXPortfolioModel second;
    EXPECT_NE(IniText().find("1=Default|Black"), std::string::npos);
    EXPECT_NE(IniText().find("2=ChartBackground|Yellow"), std::string::npos);
    EXPECT_EQ(second.refMode, 1) << "an unknown scale is shown as the first";
}

TEST_F(PortfolioModel, RefModeAndDataSourceChangesAreLoggedAndKept) {
    LogRecorder log;
    // 0 means the value was already set, 1 that it changed.
    EXPECT_EQ(model->SetRefMode(1), 0);
    EXPECT_EQ(model->SetRefMode(2), 1);
    EXPECT_TRUE(log.Contains("Portfolio|1|Ref Mode Changed: 1 -> 2"));
    EXPECT_EQ(IniGetInt("Portfolio", "RefMode", 0), 2);
    EXPECT_EQ(model->SetDataSource(1), 0);
    EXPECT_EQ(model->SetDataSource(3), 1);
    EXPECT_TRUE(log.Contains("Portfolio|1|Source Changed: Internet(1) -> MultiCharts(3)"));
    EXPECT_EQ(IniGetInt("Portfolio", "DataSource", 0), 3);
    // Two entries for four calls: setting the same value again logs nothing.
    EXPECT_EQ(log.Get().size(), 2u);

    const char* names[] = {"(Unknown)", "Internet", "Tradestation", "MultiCharts", "(Unknown)"};
    for (int source = 0; source <= 4; ++source) {
        CTxt name;
        EXPECT_EQ(CKLXPortfolioModel::GetDataSourceName(source, &name), static_cast<int>(strlen(names[source])));
        EXPECT_STREQ(name, names[source]);
    }
}

TEST_F(PortfolioModel, MenuWithAndWithoutCurrentPosition) {
    Fill();
    // Reads the menu anew at each call. Separators become - and a checked item gets a trailing *,
    // so text and state are compared in one go.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& item : model->GetMenuItems())
            out.push_back(item.kind == KlxPortfolioMenuItem::SEPARATOR ? "-" : item.text + (item.checked ? "*" : ""));
        return out;
    };
    std::vector<std::string> plain = texts();
    EXPECT_EQ(plain.front(), "Add new Position");
    EXPECT_EQ(plain[1], "-");
    EXPECT_EQ(plain[2], "Hide Position Details");
    EXPECT_EQ(plain[3], "Hide Scale");
    EXPECT_EQ(plain.back(), "Display Local (%)");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "Data Source - Internet*"), 1);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "Display Global (%)*"), 1);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "Sort by"), 1);

    model->current = model->GetPosition(0);
    model->RunCommand(KLX_PCMD_SOURCE_TRADESTATION);
    model->RunCommand(KLX_PCMD_GLOBAL_AMOUNT);
    // These two commands toggle, so the menu texts change from Hide to Show.
    model->RunCommand(KLX_PCMD_DETAILS);
    model->RunCommand(KLX_PCMD_SCALE);
    std::vector<std::string> withCurrent = texts();
    const std::vector<std::string> head = {"Add new Position",
                                           "Modify Position: AAPL - 100 Long",
                                           "Close Position: AAPL - 100 Long",
                                           "-",
                                           "Chart & News for AAPL (Google)",
                                           "Chart & News for AAPL (Yahoo)",
                                           "Chart & News for AAPL (WSJ)",
                                           "Fundamentals for AAPL",
                                           "-",
                                           "Show Position Details",
                                           "Show Scale"};
    EXPECT_EQ(std::vector<std::string>(withCurrent.begin(), withCurrent.begin() + head.size()), head);
    EXPECT_EQ(std::count(withCurrent.begin(), withCurrent.end(), "Data Source - TradeStation*"), 1);
    EXPECT_EQ(std::count(withCurrent.begin(), withCurrent.end(), "Display Global ($)*"), 1);
    // The default passed here is 1, so a 0 must come from the settings file.
    EXPECT_EQ(IniGetBool("Portfolio", "ShowTT", 1), 0);
    EXPECT_EQ(IniGetBool("Portfolio", "ShowScale", 1), 0);
}

TEST_F(PortfolioModel, CommandsWithoutHostShowErrors) {
    Fill();
    model->current = model->GetPosition(0);
    // RunCommand answers true for an id it handles, even when it can just show an error.
    for (unsigned id : {KLX_PCMD_CLOSE, KLX_PCMD_MODIFY, KLX_PCMD_ADD}) EXPECT_TRUE(model->RunCommand(id));
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0].text, "Missing Position interface function!");
    EXPECT_EQ(Boxes()[1].text, "Missing Position interface function!");
    EXPECT_EQ(Boxes()[2].text, "Missing Add Position function!");
    EXPECT_EQ(model->GetCount(), 4);
    EXPECT_TRUE(model->RunCommand(64099)) << "the window's range, no command";
    EXPECT_FALSE(model->RunCommand(1001));
}

TEST_F(PortfolioModel, CommandsGoThroughTheHost) {
    FakeHost host;
    model->host = &host;
    host.addSymbol = "ESZ5";
    MakeDirs((root + "/Multi.ini").c_str(), 1);
    // The key is ES while the symbol is ESZ5: the multiplier is looked up without the trailing Z5.
    WriteFile(root + "/Multi.ini", "[Multiplier]\r\nES=50\r\n");
    model->RunCommand(KLX_PCMD_ADD);
    ASSERT_EQ(model->GetCount(), 1);
    EXPECT_DOUBLE_EQ(model->GetPosition(0)->multiplier, 50);
    EXPECT_EQ(ReadFile(root + "/Main.txt"), "ESZ5,100,10.000000,11.000000,9.500000,,,\r\n");

    // The host is still asked, as the call list below shows, but its -1 keeps the position out.
    host.addResult = -1;
    model->RunCommand(KLX_PCMD_ADD);
    EXPECT_EQ(model->GetCount(), 1) << "a refused position is dropped";

    model->current = model->GetPosition(0);
    // The volume is changed directly here; the host's answer to Modify then decides whether the
    // file is written. With -1 it keeps volume 3.
    model->GetPosition(0)->volume = 3;
    model->RunCommand(KLX_PCMD_MODIFY);
    EXPECT_EQ(ReadFile(root + "/Main.txt"), "ESZ5,3,10.000000,11.000000,9.500000,,,\r\n") << "saved after the change";
    host.modifyResult = -1;
    model->GetPosition(0)->volume = 4;
    model->RunCommand(KLX_PCMD_MODIFY);
    EXPECT_EQ(ReadFile(root + "/Main.txt"), "ESZ5,3,10.000000,11.000000,9.500000,,,\r\n") << "not saved";
    model->RunCommand(KLX_PCMD_CLOSE);
    model->current = nullptr;
    // Close reaches the host even without a current position.
    model->RunCommand(KLX_PCMD_CLOSE);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Add", "Add", "Modify ESZ5", "Modify ESZ5", "Close ESZ5",
                                                     "Close (none)"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PortfolioModel, QuotePagesEncodeTheSymbolIntoTheTemplate) {
    // A space and an ampersand would break a query string, so they have to come out as %20 and
    // %26.
    Add(MakePosition("BRK B&x", 100, 10, 11, 9, 11));
    model->RunCommand(KLX_PCMD_PAGE_YAHOO);
    EXPECT_TRUE(Opened().empty()) << "no current position";
    model->current = model->GetPosition(0);
    model->RunCommand(KLX_PCMD_PAGE_YAHOO);
    // Both %s are replaced, while %d, %n and %% stay as they are: the template is plain text, not
    // a printf format.
    IniWriteString("Portfolio", "URLWSJ", "http://quotes.example/q?s=%s&fmt=%d%n%%&again=%s");
    model->RunCommand(KLX_PCMD_PAGE_WSJ);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://finance.yahoo.com/quote/BRK%20B%26x",
                                                   "http://quotes.example/q?s=BRK%20B%26x&fmt=%d%n%%&again=BRK%20B%26x"}));
    EXPECT_NE(IniText().find("URLYahoo=https://finance.yahoo.com/quote/%s"), std::string::npos) << "written back";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PortfolioModel, QuotePageThatIsNoWebAddressIsRefused) {
    Add(MakePosition("AAPL", 100, 10, 11, 9, 11));
    model->current = model->GetPosition(0);
    // None begins with a web scheme: a program path, a file address and a shell command. Each
    // gives a message box and opens nothing.
    for (const char* bad : {"C:\\Windows\\System32\\calc.exe %s", "file:///C:/x/%s", "cmd /c start %s"}) {
        IniWriteString("Portfolio", "URLGoogle", bad);
        model->RunCommand(KLX_PCMD_PAGE_GOOGLE);
    }
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(Boxes().size(), 3u);
    // The scheme is compared without regard to case.
    IniWriteString("Portfolio", "URLGoogle", "HTTPS://www.google.com/finance?q=%s");
    model->RunCommand(KLX_PCMD_PAGE_GOOGLE);
    EXPECT_EQ(Opened(), std::vector<std::string>{"HTTPS://www.google.com/finance?q=AAPL"});

    CTxt url;
    // The % in the symbol becomes %25, the single % at the end of the template stays.
    EXPECT_EQ(BuildQuotePageUrl("https://x.example/%s/%", "A%B", url), 0);
    EXPECT_STREQ(url, "https://x.example/A%25B/%");
    EXPECT_EQ(BuildQuotePageUrl("javascript:alert(%s)", "A", url), -1);
    // url still held the last result, so the refusal has to empty it.
    EXPECT_TRUE(url.IsEmpty());
}

TEST_F(PortfolioModel, ExportAsksToViewTheFile) {
    Fill();
    // Set beforehand, since the command asks its question while it runs.
    BoxAnswer() = KLX_IDNO;
    model->RunCommand(KLX_PCMD_EXPORT);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, root + "/Main_Snapshot.csv\r\n\r\nView exported file?\r\n");
    // The mask cuts out the button bits, so an icon in the style does not matter.
    EXPECT_EQ(Boxes()[0].style & KLX_MB_BUTTONS_MASK, KLX_MB_YESNO);

    Boxes().clear();
    std::filesystem::remove(root + "/Main_Snapshot.csv");
    std::filesystem::create_directories(root + "/Main_Snapshot.csv");  // cannot be replaced
    model->RunCommand(KLX_PCMD_EXPORT);
    // A single box means that the question about viewing is left out after a failed export.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.rfind("Cannot write", 0), 0u) << Boxes()[0].text;
}

TEST_F(PortfolioModel, DoubleClickCommandFromSettings) {
    // 1 to 4 choose a command; 5 and 0 are outside and fall back to modifying.
    const std::pair<int, unsigned> cases[] = {{1, KLX_PCMD_MODIFY},    {2, KLX_PCMD_PAGE_GOOGLE},
                                              {3, KLX_PCMD_PAGE_YAHOO}, {4, KLX_PCMD_PAGE_WSJ},
                                              {5, KLX_PCMD_MODIFY},    {0, KLX_PCMD_MODIFY}};
    for (const auto& [setting, command] : cases) {
        IniSetInt("Portfolio", "PositionDoubleClick", setting);
        EXPECT_EQ(CKLXPortfolioModel::DoubleClickCommand(), command) << setting;
    }
}
}  // namespace
