// The view builder's charts against the chart model (tracks, names, colours, pens, flags, values
// and captions), and the set's chart callbacks: the equity colouring, markers, tooltips, gestures
// and the price chart's menu commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Clock.h"
#include "Core/Graph/KLXChart.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "Core/TempFolder.h"
#include "PosTestSupport.h"
#include "bars/BarMgr.h"
#include "bars/BarType.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosSet.h"
#include "positions/PosViewHooks.h"
#include "positions/PosViewResults.h"

namespace {

// The charts are computed by hand from these rows. In date order the profits 250, -250 and 50 give
// the running equity 250, 0, 50. The entries fall on a Tuesday, a Wednesday and a Monday, in two
// months, with two longs and one short, so each grouping used below has a known answer. Changing a
// row changes expected values throughout the tests.
const PosSpec kFixture[] = {
    {"AAPL", 20240102, 93000, 20240102, 153000, 100, 150.0f, 152.5f, 250, 1, 0, "L1"},
    {"MSFT", 20240103, 100000, 20240104, 110000, -50, 300.0f, 305.0f, -250, 2, 0, "S1"},
    {"IBM", 20240205, 100000, 20240205, 120000, 10, 6.0f, 120.0f, 50, 0, 0, ""},
};

// A null track gives an empty vector, so a track that FindTrack did not find shows up as a failed
// comparison instead of a crash.
std::vector<float> Values(const CKLXChartTrack* t) {
    std::vector<float> out;
    for (int i = 0; t && i < t->GetCount(); ++i) out.push_back(t->GetY(i));
    return out;
}

// Names come out in track order, so comparing the whole vector also pins the order in which the
// view adds its tracks, which the GetTrack(n) lookups in the tests rely on.
std::vector<std::string> TrackNames(const CKLXChart& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.GetTrackCount(); ++i) out.emplace_back(static_cast<const char*>(c.GetTrack(i)->name));
    return out;
}

// The command hook is a plain function pointer, so what it records has to live outside the
// fixture; SetUp clears it so that one test's commands don't leak into the next.
std::vector<int> g_commands;
void RecordCommand(void*, int command) { g_commands.push_back(command); }
// Answers OK at once, so a message box raised by the code under test can't stop an unattended run.
int QuietBox(void*, const char*, const char*, unsigned) { return KLX_IDOK; }

class PosViewChartTest : public PosTest {
protected:
    // Both setters hand back the hook they replace, which is kept for TearDown. The chart data
    // folder is the same path that SeedDailyBars writes to, which is how a single-position chart
    // finds the seeded bars.
    void SetUp() override {
        m_box = KlxSetMsgBox(QuietBox);
        m_command = SetPosWindowCommand(RecordCommand);
        g_commands.clear();
        SetPosChartDataFolder(m_files.File("ZV/Data").c_str());
    }
    // Runs before the members are destroyed, so the data folder setting is dropped while m_files
    // still exists. The system clock is restored for every test here, whether or not it fixed the
    // clock.
    void TearDown() override {
        SetPosChartDataFolder(nullptr);
        SetPosWindowCommand(m_command);
        KlxSetMsgBox(m_box);
        KlxUseSystemClock();
    }
    // The order matters: positions are sorted by SortPos before the statistics are derived, and
    // the groups are built last. A failed ASSERT in a helper leaves just the helper, so the
    // calling test would carry on with a set that is not fully built.
    void Fill(CPosSet& set, const PosSpec* specs, int n) {
        for (int i = 0; i < n; ++i) set.AddPos(new CPosRec(MakePos(specs[i])));
        set.SortPos();
        set.GetStats().Derive();
        CTxt error;
        ASSERT_EQ(set.BuildGroups(error, 0), 0);
    }
    // The three-position fixture drawn into a chart of the test's own.
    void FillCharted(CPosSet& set, CKLXChart& chart) {
        Fill(set, kFixture, 3);
        // The set holds a bare pointer to the test's local chart. LoadSettings resets it to null,
        // so a test that rereads the settings has to assign it again before the next ShowView.
        set.chart = &chart;
    }
    // Weekday daily bars at 16:00 from 2023-10-02 to 2024-03-01, the last trading day of the
    // fixed clock, so that no download is asked for.
    void SeedDailyBars(const char* symbol) {
        KlxClockTime now;
        // March 1, 2024 is a Friday, hence weekday 5, and 18:00 lies after that day's 16:00 bar,
        // so the last seeded bar is already complete at the fixed time.
        now.year = 2024, now.month = 3, now.day = 1, now.hour = 18, now.weekday = 5;
        KlxSetFixedClock(now);
        CBarMgr bars;
        bars.SetSymbol(symbol);
        bars.SetDataFolderPath(m_files.File("ZV/Data").c_str());
        bars.SetBarTypeValue(kBarDaily);
        bars.SetInterval(1);
        CKLXDateTime day;
        day.SetDT(20231002, 160000);
        float price = 100;
        for (int n = 1; day.GetDate(0) <= 20240301; day.ShiftDate(1, 0)) {
            // The continue still runs the loop's date shift but skips the ++n, so n counts bars
            // and not calendar days. From October 2 to March 1 there are 22 full working weeks,
            // which makes 110 bars.
            if (day.GetWeekDay(0) == 0 || day.GetWeekDay(0) == 6) continue;
            // A repeating pattern of seven bars: four steps of +1 and three of -0.8, a net rise of
            // 1.6. The prices move both ways and still come out the same on each run.
            price += (n % 7 < 4) ? 1.0f : -0.8f;
            // The second and third prices lie 2 above and 2 below the first, and the fourth just 1
            // away, on alternating sides, so each bar's range contains its other prices and rising
            // and falling bars take turns.
            bars.AddBar(&day, price, price + 2, price - 2, price + ((n % 2) ? 1.0f : -1.0f), 1000, n, 0, 0);
            ++n;
        }
        CTxt msg;
        ASSERT_GT(bars.SaveBars(msg, 0), 0) << static_cast<const char*>(msg);
    }
    KlxMsgBoxFn m_box = nullptr;
    PosWindowCommandFn m_command = nullptr;
    TempFolder m_files;
};

TEST_F(PosViewChartTest, EquityChart) {
    CPosSet set;
    CKLXChart chart;
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    EXPECT_EQ(set.GetGridRows().GetSize(), 0);  // a chart instead of the list
    EXPECT_EQ(TrackNames(chart), (std::vector<std::string>{"3 Positions", "EquityMedium", "Zero"}));
    const CKLXChartTrack* main = chart.GetTrack(0);
    EXPECT_EQ(main->colour, 0xFF0000u);
    EXPECT_EQ(main->flags, 0u);  // the callbacks colour each value
    EXPECT_EQ(main->width, 2);
    EXPECT_EQ(main->pointMarkers, 1);
    EXPECT_TRUE(main->IsCounted());
    // The running sum of the profits: 250, then 250 - 250 = 0, then 0 + 50 = 50.
    EXPECT_EQ(Values(main), (std::vector<float>{250, 0, 50}));
    const CKLXChartTrack* medium = chart.GetTrack(1);
    EXPECT_EQ(medium->colour, CKLXGraph::GetColorRef("Blue"));
    EXPECT_EQ(medium->width, 3);
    EXPECT_EQ(medium->flags, KLX_TRACK_NO_MARKERS);
    // A straight line from the average profit to the total: 50 / 3 per position, so 16.67, 33.33
    // and 50. It ends on the same value as the equity line.
    EXPECT_EQ(Values(medium), (std::vector<float>{50.0f / 3, 100.0f / 3, 50}));
    const CKLXChartTrack* zero = chart.GetTrack(2);  // EquStartAtZero: the zero line at 0
    EXPECT_EQ(Values(zero), (std::vector<float>{0, 0}));
    EXPECT_EQ(zero->width, 4);
    EXPECT_EQ(zero->colour, 0u);
    // X counts positions from 1, so the zero line's second point sits under the third and last
    // position.
    EXPECT_EQ(zero->GetX(1), 3.0f);
    EXPECT_STREQ(chart.title, "All Positions (3 Trades) - Equity Chart");
    EXPECT_STREQ(chart.xCaption, "3 Positions from 01/02/2024 to 02/05/2024");
    EXPECT_STREQ(chart.yCaption, "Equity ($)");
    // Compares just the last eight characters, so the text in front of them may vary.
    EXPECT_EQ(std::string(chart.footnote).substr(std::string(chart.footnote).size() - 8), " (1.3a9)");
    EXPECT_EQ(chart.backgroundColour, 0xFFFFFFu);
    EXPECT_NE(set.flags & CPosSet::kFlagViewSwitch, 0u);
    // Three labels for each of the two lines, and the zero line adds none. The loop's i % 3 maps
    // labels 3 to 5 back to the same three positions.
    EXPECT_EQ(chart.GetLabelCount(), 6);  // the main track's entry labels, again with the middle line
    for (int i = 0; i < 6; ++i) {
        CTxt entry;
        set.GetPos(i % 3)->entry.GetTxt(entry, 9);
        EXPECT_STREQ(chart.GetLabel(i), entry) << i;
    }
}

TEST_F(PosViewChartTest, DrawdownHistogramAndZeroLineAtTheCapital) {
    // Both settings are written before the set is constructed. The change made later in this test,
    // with the set already alive, is followed by a LoadSettings call.
    IniSetBool("Vostrel", "EquityChart", 0);
    IniSetBool("Vostrel", "EquStartAtZero", 0);
    CPosSet set;
    CKLXChart chart;
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    const CKLXChartTrack* main = chart.GetTrack(0);
    EXPECT_EQ(main->colour, 0xFFu);
    EXPECT_EQ(main->flags, KLX_TRACK_NO_MARKERS | KLX_TRACK_BARS);  // red bars down from 0
    // The distance from the highest equity so far: the peak stays at 250, so equity 250, 0, 50
    // becomes 0, -250, -200.
    EXPECT_EQ(Values(main), (std::vector<float>{0, -250, -200}));
    EXPECT_STREQ(chart.yCaption, "Down draw ($)");
    EXPECT_EQ(set.flags & CPosSet::kFlagViewSwitch, 0u);
    EXPECT_EQ(TrackNames(chart), (std::vector<std::string>{"3 Positions", "Zero"}));
    EXPECT_EQ(Values(chart.GetTrack(1)), (std::vector<float>{0, 0}));  // below 0: a zero line at 0

    set.drawdownPercent = 1;  // in percent of the peak
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    EXPECT_STREQ(chart.yCaption, "Down draw (%)");
    // The peak now includes the capital of 5000, so it is 5000 + 250 = 5250, and the fall of 250
    // is about -4.76 percent. Without the capital it would be -100 percent.
    EXPECT_TRUE(Near(Values(chart.GetTrack(0))[1], -250.0 * 100 / 5250));

    IniSetBool("Vostrel", "EquityChart", 1);
    set.LoadSettings();  // the chart pointer is cleared by a settings read
    EXPECT_EQ(set.chart, nullptr);
    set.chart = &chart;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    // EquStartAtZero is still off, so the equity starts from the capital: 5000 + 250, then back to
    // 5000, then 5050, with the reference line at 5000.
    EXPECT_EQ(Values(chart.FindTrack("Zero")), (std::vector<float>{5000, 5000}));
    EXPECT_EQ(Values(chart.GetTrack(0)), (std::vector<float>{5250, 5000, 5050}));
}

TEST_F(PosViewChartTest, DistributionBollingerAndCutLine) {
    // Bollinger is on for both halves of the test. The distribution view draws no bands in spite
    // of it, while the plain equity view below does.
    IniSetBool("Vostrel", "Bollinger", 1);
    CPosSet set;
    CKLXChart chart;
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll/2", &error, 0), 0);
    EXPECT_STREQ(chart.title, "All Positions (3 Trades) - Distribution by Profit Amount($)");
    EXPECT_STREQ(chart.yCaption, "Profit ($)");
    EXPECT_EQ(TrackNames(chart), (std::vector<std::string>{"3 Positions", "EquityMedium", "Zero"}));
    // Sorted by profit from best to worst, with the single profits and no running sum.
    EXPECT_EQ(Values(chart.GetTrack(0)), (std::vector<float>{250, 50, -250}));
    EXPECT_EQ(Values(chart.GetTrack(1)), (std::vector<float>{50.0f / 3, 50.0f / 3, 50.0f / 3}));  // flat mean
    auto entryText = [&](const CPosRec* p) {
        CTxt text;
        p->entry.GetTxt(text, 9);
        return std::string(text);
    };
    ASSERT_EQ(chart.GetLabelCount(), 6);
    for (int i = 0; i < 6; ++i)  // the entries in the order of the results
        EXPECT_EQ(chart.GetLabel(i), entryText(set.GetStats().GetPosByResult(i % 3))) << i;

    // The command's fields are separated by slashes: the view, its variant, the cut date and a
    // title, which replaces the generated one.
    ASSERT_EQ(set.ShowView("PosAll/0/20240103/My own title", &error, 0), 0);
    EXPECT_STREQ(chart.title, "My own title");
    EXPECT_EQ(TrackNames(chart), (std::vector<std::string>{"3 Positions", "BollingerUp", "BollingerDn", "BollingerMed",
                                                           "EquityMedium", "EquityCut", "Zero"}));
    const CKLXChartTrack* up = chart.GetTrack(1);
    const CKLXChartTrack* med = chart.GetTrack(3);
    EXPECT_EQ(up->colour, CKLXGraph::GetColorRef("Orange"));
    EXPECT_EQ(med->colour, CKLXGraph::GetColorRef("Magenta"));
    EXPECT_EQ(med->penStyle, 2);
    EXPECT_EQ(Values(med)[0], 250);  // the first push is the value itself
    EXPECT_EQ(Values(up)[0], 250);   // one value: no deviation yet
    const CKLXChartTrack* cut = chart.FindTrack("EquityCut");
    EXPECT_EQ(cut->colour, CKLXGraph::GetColorRef("Magenta"));
    // The cut line is two points from the cut position to the last one. With January 3 as the cut
    // date it starts at the second position, where the equity is 0, and ends at the third, where
    // it is 50.
    ASSERT_EQ(cut->GetCount(), 2);
    EXPECT_EQ(cut->GetX(0), 2.0f);  // the first position entered on or after the cut date
    EXPECT_EQ(cut->GetY(0), 0.0f);
    EXPECT_EQ(cut->GetX(1), 3.0f);
    EXPECT_EQ(cut->GetY(1), 50.0f);
    // Three labels for the main line, three for the middle line and one for the cut; the Bollinger
    // lines add none.
    ASSERT_EQ(chart.GetLabelCount(), 7);  // the main line's, the middle line's and the cut's first
    for (int i = 0; i < 6; ++i) EXPECT_EQ(chart.GetLabel(i), entryText(set.GetPos(i % 3))) << i;
    EXPECT_EQ(chart.GetLabel(6), entryText(set.GetPos(1)));
}

TEST_F(PosViewChartTest, GroupCharts) {
    // Adds the separate long and short tracks, GroupL and GroupS, behind the main group track.
    IniSetBool("Vostrel", "ShowLS", 1);
    CPosSet set;
    CKLXChart chart;
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("GrpAll/5", &error, 0), 0);  // weekdays: the compare statistic
    EXPECT_EQ(set.flags & CPosSet::kFlagViewSwitch, 0u);
    // The caption is compared with the name the set itself gives for its current statistic, so the
    // test doesn't depend on the wording of that name.
    CTxt statName;
    set.GetStatName(set.compareStat, statName);
    EXPECT_STREQ(chart.yCaption, statName);
    EXPECT_EQ(chart.backgroundColour, 0xC0FFC0u);
    EXPECT_EQ(chart.xLabelMode, 1);
    EXPECT_STREQ(chart.GetTrack(0)->name, "3 Group Items (WeekDay)");
    EXPECT_STREQ(chart.GetTrack(1)->name, "GroupL");
    EXPECT_EQ(chart.GetTrack(1)->colour, CKLXGraph::GetColorRef("Olive"));
    EXPECT_STREQ(chart.GetTrack(2)->name, "GroupS");
    // Each weekday holds one position, so its average is that position's profit. The order is by
    // weekday and not by date: Monday's position was entered last of the three.
    EXPECT_EQ(Values(chart.GetTrack(0)), (std::vector<float>{50, 250, -250}));  // $AvgTrdAmt of Mon, Tue, Wed
    EXPECT_STREQ(chart.title, "WeekDay (3 Points)");

    ASSERT_EQ(set.ShowView("GrpAll/10", &error, 0), 0);  // months: equity
    EXPECT_NE(set.flags & CPosSet::kFlagViewSwitch, 0u);
    EXPECT_STREQ(chart.yCaption, "Equity ($)");
    // Monthly profits add up along the axis: January gives 250 - 250 = 0, and February 0 + 50 =
    // 50.
    EXPECT_EQ(Values(chart.GetTrack(0)), (std::vector<float>{0, 50}));
    EXPECT_STREQ(chart.xCaption, "Items from 1/2024 to 2/2024");

    // The group number in the command counts from 1, while GetGroup counts from 0, so both mean
    // the long group here. Its equity is 250, then 250 + 50 = 300, with the short left out.
    ASSERT_EQ(set.ShowView("Grp/1", &error, 0), 0);
    EXPECT_STREQ(chart.title, "Long/Short Long (2 Points) - Equity ($)");
    EXPECT_STREQ(chart.GetTrack(0)->name, "2 Positions (Long/Short=Long)");
    EXPECT_EQ(Values(chart.GetTrack(0)), (std::vector<float>{250, 300}));
    EXPECT_STREQ(chart.xCaption, "Totals for Group Long/Short");
    ASSERT_EQ(chart.GetLabelCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CTxt entry;
        set.GetGroup(0)->GetPos(i)->entry.GetTxt(entry, 9);
        EXPECT_STREQ(chart.GetLabel(i), entry) << i;
    }
}

TEST_F(PosViewChartTest, EquityColouringRule) {
    CPosSet set;
    CKLXChart chart;
    const int track = chart.AddTrack("Equity", 0xFF0000, 0, 2);
    CKLXChartTrack* t = chart.GetTrack(track);
    // No view is shown in this test, so the flag that ShowView sets for equity charts is set by
    // hand; without it the values keep their colour.
    set.flags |= CPosSet::kFlagViewSwitch;
    // The call that announces a track starts the colouring afresh, with the highest and lowest
    // values back at 0. The value calls after it build on that state, so their order matters.
    ASSERT_EQ(set.DrawValue(t, KLX_CHART_DRAW_TRACK, nullptr, 0, 0, 0, 0, nullptr, nullptr), 1);
    struct Step {
        float y;
        KlxColorRef colour;
        int marker;
        int result;
    };
    const KlxColorRef none = 0x123456;
    // Traced: 0 is neither a new high nor a new low, so the colour stays. 5 is a new high, green
    // with a marker. 3 lies in between and takes the track's own colour. 7 is a new high again. -2
    // is a new low, red, and returns 2 instead of 1. Colours are in blue-green-red order, so
    // 0x0000FF is red.
    const Step steps[] = {{0, none, 0, 0}, {5, 0x00B000, 1, 1}, {3, 0xFF0000, 0, 0}, {7, 0x00B000, 1, 1}, {-2, 0x0000FF, 1, 2}};
    for (const Step& s : steps) {
        // Neither start value is one the rule produces, so a colour left alone can be told from
        // one written, and the marker is shown to be set to 0 rather than skipped.
        KlxColorRef colour = none;
        int marker = 9;
        EXPECT_EQ(set.DrawValue(t, 0, &colour, 0, s.y, 0, 0, &marker, nullptr), s.result) << s.y;
        EXPECT_EQ(colour, s.colour) << s.y;
        EXPECT_EQ(marker, s.marker) << s.y;
    }
    // the frame call leaves the state and the colour alone
    KlxColorRef background = 0xABCDEF;
    EXPECT_EQ(set.DrawValue(t, KLX_CHART_DRAW_FRAME, &background, 0, 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(background, 0xABCDEFu);
    EXPECT_EQ(set.colourHighest, 7.0f);
    EXPECT_EQ(set.colourLowest, -2.0f);
    // a plain track, or the flag cleared: the colour stays
    t->flags = KLX_TRACK_NO_MARKERS;
    KlxColorRef colour = none;
    // 100 would be a new high after 7, so the unchanged colour comes from the track's flag and not
    // from the value.
    EXPECT_EQ(set.DrawValue(t, 1, &colour, 0, 100, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(colour, none);
    // distribution views: green above 0, red otherwise, once past a new high
    t->flags = 0;
    set.distributionAmount = 1;
    set.DrawValue(t, KLX_CHART_DRAW_TRACK, nullptr, 0, 0, 0, 0, nullptr, nullptr);
    set.DrawValue(t, 0, &colour, 0, 10, 0, 0, nullptr, nullptr);
    // 4 is below the high of 10 and would take the track's colour in an equity view; here its sign
    // decides. In the same way -4 is a new low but returns 1, not 2.
    EXPECT_EQ(set.DrawValue(t, 1, &colour, 0, 4, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(colour, 0x00B000u);
    EXPECT_EQ(set.DrawValue(t, 2, &colour, 0, -4, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(colour, 0x0000FFu);
}

TEST_F(PosViewChartTest, MarkersOnlyInThePlainEquityView) {
    CPosSet set;
    CKLXChart chart;
    chart.SetChartRect({0, 0, 800, 600});
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    // Layer 0 is started by hand, since the test doesn't paint the chart; the markers are added in
    // this call.
    set.BeginLayer(0);
    EXPECT_EQ(chart.GetTriangleCount(), 4);
    EXPECT_EQ(chart.GetTriangle(0)->fillColour, 0xC0FFC0u);
    EXPECT_EQ(chart.GetTriangle(1)->fillColour, 0xC0C0FFu);
    set.BeginLayer(1);  // other layers: nothing
    EXPECT_EQ(chart.GetTriangleCount(), 4);
    // The four markers of the first view must be gone as well. The month view is a telling case:
    // it sets the view switch flag just as the plain equity view does, yet gets no markers.
    for (const char* command : {"PosAll/2", "GrpAll/10"}) {
        ASSERT_EQ(set.ShowView(command, &error, 0), 0);
        set.BeginLayer(0);
        EXPECT_EQ(chart.GetTriangleCount(), 0) << command;
    }
    IniSetBool("Vostrel", "EquityChart", 0);
    set.LoadSettings();
    set.chart = &chart;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    set.BeginLayer(0);
    EXPECT_EQ(chart.GetTriangleCount(), 0);
}

TEST_F(PosViewChartTest, PlainTooltip) {
    CPosSet set;
    CKLXChart chart;
    chart.SetChartRect({0, 0, 800, 600});
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    CTxt tip, posTip;
    // Index 1 counts from 0 and picks the second position, while the X value of 2 is what appears
    // in the brackets.
    set.GetTipText(chart.GetTrack(0), 1, 2, 0, &tip);
    set.GetPos(1)->GetTipTxt(posTip);
    CTxt label;
    set.GetPos(1)->entry.GetTxt(label, 9);
    char number[64];
    // The expected number is printed with the chart's own label format, so the test doesn't fix
    // the number of decimals.
    std::snprintf(number, sizeof number, chart.GetYLabelFormat(), 0.0);
    const std::string expected = "[2]=" + std::string(label) + "\r\nEquity ($)=" + number + " (" + number + ")\r\n" +
                                 std::string(posTip);
    EXPECT_EQ(std::string(tip), expected);
    CKLXChartTrack orphan;  // a track of no chart: nothing
    CTxt none;
    set.GetTipText(&orphan, 0, 0, 0, &none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(PosViewChartTest, SinglePositionChart) {
    // Bars are saved for AAPL alone, which the failing MSFT chart at the end of this test depends
    // on.
    SeedDailyBars("AAPL");
    CPosSet set;
    CKLXChart chart;
    chart.SetChartRect({0, 0, 800, 600});
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0) << static_cast<const char*>(error);
    EXPECT_EQ(TrackNames(chart), (std::vector<std::string>{"BarPosBar", "BarPosHigh", "BarPosLow", "Avg1", "Avg2",
                                                           "Avg3", "BarPosEntry", "BarPosExit", "Zero"}));
    const CKLXChartTrack* bars = chart.GetTrack(0);
    EXPECT_EQ(set.LivePriceTrack(), bars);
    EXPECT_EQ(bars->flags, KLX_TRACK_NO_MARKERS | KLX_TRACK_BARS);  // candles
    EXPECT_EQ(bars->colour, CKLXGraph::GetColorRef("Blue"));
    EXPECT_EQ(chart.GetTrack(1)->colour, CKLXGraph::GetColorRef("Olive"));  // a long's high
    EXPECT_EQ(chart.GetTrack(2)->colour, CKLXGraph::GetColorRef("Red"));
    // the entry day and the exit day are one bar (index 66 of 110): 50 before it, 43 after it
    EXPECT_EQ(bars->GetCount(), 94);
    EXPECT_EQ(set.priceScaleMode, 1);  // first show: percent
    EXPECT_STREQ(chart.yCaption, "Distance from Entry 150.0000 (Percent %)");
    EXPECT_STREQ(chart.xCaption, "Date (Daily Bars)");  // dates under the axis (ShowDate)
    EXPECT_EQ(chart.xLabelMode, 1);
    EXPECT_EQ(chart.indexXAxis, 1);
    ASSERT_NE(bars->GetTime(50), nullptr);
    EXPECT_EQ(bars->GetTime(50)->GetDate(0), 20240102);
    const CKLXChartTrack* entry = chart.FindTrack("BarPosEntry");
    // In percent mode the entry price is the origin, so the entry line lies at 0 across the whole
    // width, from the first bar to index 93.
    EXPECT_EQ(Values(entry), (std::vector<float>{0, 0}));
    EXPECT_EQ(entry->GetX(1), 93.0f);
    EXPECT_EQ(entry->width, 4);
    const CKLXChartTrack* exit = chart.FindTrack("BarPosExit");  // entered and left on one bar
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetX(0), 50.0f);
    EXPECT_EQ(exit->GetX(1), 50.0f);
    EXPECT_TRUE(Near(exit->GetY(0), 2.5 * 100 / 150));  // at an equal X the chart puts the later value first
    EXPECT_EQ(std::string(chart.GetLabel(0)).empty(), false);

    // again: plain prices, then points, then percent; another position starts at percent
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0);
    EXPECT_STREQ(chart.yCaption, "Price (AAPL)");
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0);
    EXPECT_STREQ(chart.yCaption, "Distance from Entry 150.0000 (Points $)");
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0);
    EXPECT_EQ(set.priceScaleMode, 1);

    // the bar-distance labels: every fifth bar, from -before; a buffer of 5 counts as 10
    IniSetInt("ShowPos", "BarsBeforeEntry", 5);
    IniSetBool("ShowPos", "ShowDate", 0);
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0);
    EXPECT_STREQ(chart.xCaption, "Distance from Position Entry (Bars)");
    EXPECT_STREQ(chart.GetLabel(0), "-10");
    EXPECT_STREQ(chart.GetLabel(5), "-5");
    // With ten bars in front of it, the entry bar has index 10 and distance 0; bars between the
    // labelled ones return a null label.
    EXPECT_STREQ(chart.GetLabel(10), "0");
    EXPECT_EQ(chart.GetLabel(1), nullptr);

    // the daily bars of a symbol without bars and without a quote service: -3
    EXPECT_EQ(set.ShowView("ShowPos/2", &error, 0), PosView::kNoDailyBars);
    EXPECT_EQ(std::string(error).rfind("Cannot load Daily Data for MSFT (", 0), 0u) << static_cast<const char*>(error);
    // The last 13 characters name the position with the same number, counted from 1, as the
    // command.
    EXPECT_EQ(std::string(error).substr(std::string(error).size() - 13), ")- Position#2");
    EXPECT_EQ(set.LivePriceTrack(), nullptr);  // the member was cleared for the new chart
}

TEST_F(PosViewChartTest, PriceTooltipAndPopupCommands) {
    SeedDailyBars("AAPL");
    CPosSet set;
    CKLXChart chart;
    chart.SetChartRect({0, 0, 800, 600});
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("ShowPos/1", &error, 0), 0);
    // Valid until the view is drawn again. After the menu commands below, which redraw it, the
    // test asks for the track anew instead of using this pointer.
    CKLXChartTrack* bars = set.LivePriceTrack();
    ASSERT_NE(bars, nullptr);
    CTxt tip;
    // Index 50 is the entry bar, as in the single-position chart, and 1.5 is the Y value that
    // comes back in the Price line.
    set.GetTipText(bars, 50, 50, 1.5f, &tip);
    EXPECT_EQ(std::string(tip).rfind("Sym=AAPL\r\nDate=", 0), 0u) << static_cast<const char*>(tip);
    EXPECT_NE(std::string(tip).find("\r\nPrice=1.5000\r\nOpen="), std::string::npos);
    EXPECT_NE(std::string(tip).find("\r\nBar#="), std::string::npos);

    // the popup menu's texts follow the INI file
    std::vector<std::pair<int, CTxt>> items;
    set.GetPriceChartMenu(items);
    ASSERT_EQ(items.size(), 9u);
    EXPECT_STREQ(items[5].second, "Show Bar OHLC");
    EXPECT_STREQ(items[8].second, "Hide Bar Detail Tooltip");

    // One command stores the same count for both sides and redraws the view. The entry bar has 66
    // bars before it and 43 after it, both below 100, so all 110 appear.
    set.OnChartEvent(&chart, KLX_CHART_MSG_COMMAND, 0, 0, nullptr, PosView::kMenuBars100);
    EXPECT_EQ(IniGetInt("ShowPos", "BarsBeforeEntry", 0), 100);
    EXPECT_EQ(IniGetInt("ShowPos", "BarsAfterExit", 0), 100);
    EXPECT_EQ(chart.GetTrack(0)->GetCount(), 110);  // the view drawn again: every bar held lies within 100
    set.OnChartEvent(&chart, KLX_CHART_MSG_COMMAND, 0, 0, nullptr, PosView::kMenuCandles);
    // The default passed in is the opposite of the expected value, so a key that was not written
    // would fail the check.
    EXPECT_EQ(IniGetBool("ShowPos", "ShowCand", 1), 0);
    // The mask leaves two flags to compare: the bar flag must be off and the scaling flag on,
    // while other flags may have any value.
    EXPECT_EQ(set.LivePriceTrack()->flags & (KLX_TRACK_BARS | KLX_TRACK_REF_SCALED), KLX_TRACK_REF_SCALED);  // OHLC
    set.OnChartEvent(&chart, KLX_CHART_MSG_COMMAND, 0, 0, nullptr, PosView::kMenuTooltips);
    EXPECT_EQ(set.showTooltips, 0);
    tip.Empty();
    set.GetTipText(set.LivePriceTrack(), 50, 50, 1.5f, &tip);
    EXPECT_EQ(std::string(tip).rfind("[50]", 0), 0u);  // the plain tooltip instead
    set.OnChartEvent(&chart, KLX_CHART_MSG_COMMAND, 0, 0, nullptr, PosView::kMenuDates);
    EXPECT_EQ(IniGetBool("ShowPos", "ShowDate", 1), 0);
    // The same vector is passed again and must be refilled from the start; if items were appended,
    // index 5 would still hold the old text.
    set.GetPriceChartMenu(items);
    EXPECT_STREQ(items[5].second, "Show Bar Candle");
    EXPECT_STREQ(items[6].second, "Show Date on X Axis");
    EXPECT_STREQ(items[8].second, "Show Bar Detail Tooltip");
}

TEST_F(PosViewChartTest, GesturesFilterOrReopen) {
    CPosSet set;
    CKLXChart chart;
    FillCharted(set, chart);
    CTxt error;
    ASSERT_EQ(set.ShowView("PosAll", &error, 0), 0);
    // before any single-position chart: nothing
    set.OnChartEvent(&chart, KLX_CHART_MSG_LBUTTONDOWN, 0, 0, nullptr, 0);
    set.OnChartEvent(&chart, KLX_CHART_MSG_LBUTTONUP, 2, 0, nullptr, 0);
    EXPECT_EQ(set.GetPosCount(), 3);
    EXPECT_TRUE(g_commands.empty());

    set.singlePosChartShown = 1;  // as after a single-position chart
    // The fraction is dropped, so 4.7 becomes index 4, which lies beyond the last position, index
    // 2.
    set.OnChartEvent(&chart, KLX_CHART_MSG_LBUTTONDOWN, 4.7f, 0, nullptr, 0);
    EXPECT_EQ(set.dragStartIndex, 4);
    set.OnChartEvent(&chart, KLX_CHART_MSG_LBUTTONUP, 1.2f, 0, nullptr, 0);  // from right to left
    // The ends are put in order first, so a drag from 4 to 1 means the range 1 to 4. Indexes count
    // from 0, so the first position goes, and the end beyond the data does no harm.
    EXPECT_EQ(set.GetPosCount(), 2);  // "*1,4": positions 1 and 2 stay
    // The whole vector is compared, so the gesture has to ask for exactly one rebuild.
    EXPECT_EQ(g_commands, (std::vector<int>{PosView::kRebuildCommand}));
}

}  // namespace
