// The filter dialog's filter text and the settings dialog's Apply: the numbers it takes, the keys
// it writes and what the program then does with the set.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "app/quonel/DlgFilterValues.h"
#include "app/quonel/DlgSettingsValues.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

// The "<missing>" answer also serves as an expected value below, to show that a key was not
// written.
std::string IniText(const char* section, const char* key) {
    CTxt out;
    IniReadTxt(section, key, "<missing>", out);
    return static_cast<const char*>(out);
}

std::string PositionList() { return std::string(KLX_TEST_DATA) + "/positions/PositionList.csv"; }

}  // namespace

TEST(FilterText, FieldsInTheOrderTheFilterReadsThem) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so each case can carry its
        // own way of filling the fields.
        void (*fill)(CDlgFilterValues&);
        const char* text;
    };
    // The text has ten places whatever is filled in. Blank texts stay empty while the two sides
    // read 0 or 1, so an untouched dialog gives eight bars followed by "0|0".
    const Case cases[] = {
        {"nothing typed", [](CDlgFilterValues&) {}, "||||||||0|0"},
        {"weekdays only", [](CDlgFilterValues& v) { v.weekdays = "Mon,Fri"; }, "|||||Mon,Fri|||0|0"},
        {"both sides ticked",
         [](CDlgFilterValues& v) {
             // The two sides do not exclude each other here: both ticks are passed on as they are.
             v.longsOnly = 1;
             v.shortsOnly = 1;
         },
         "||||||||1|1"},
        {"every field, texts as typed",
         [](CDlgFilterValues& v) {
             v.fromDate = "2014/01/06";
             v.toDate = "2014/02/01 16:00";
             // The blanks around the symbols come out unchanged; building the text does not trim.
             v.includedSymbols = " NQ,ES ";
             v.excludedSymbols = "YM";
             v.timesOfDay = "09:30-10:00,13:00-14:15";
             v.weekdays = "Mon";
             v.entryFilter = "0";
             v.exitFilter = "100";
             // Only shorts is ticked, which shows the order of the last two places: longs first,
             // so "0|1".
             v.shortsOnly = 1;
         },
         "2014/01/06|2014/02/01 16:00| NQ,ES |YM|09:30-10:00,13:00-14:15|Mon|0|100|0|1"},
    };
    for (const Case& c : cases) {
        CDlgFilterValues values;
        c.fill(values);
        CTxt text, error;
        EXPECT_EQ(0, values.BuildFilterText(text, error)) << c.what;
        EXPECT_STREQ(c.text, text) << c.what;
    }
}

TEST(FilterText, ASeparatorTypedInAnyFieldIsRefusedNamingTheField) {
    struct Case {
        // A pointer to the member lets the loop put the bar into one field at a time and run the
        // same checks on each.
        CTxt CDlgFilterValues::*field;
        int controlId;
        const char* caption;
    };
    const Case cases[] = {
        {&CDlgFilterValues::fromDate, kFilterFromDateId, "Date"},
        {&CDlgFilterValues::toDate, kFilterToDateId, "to"},
        {&CDlgFilterValues::includedSymbols, kFilterIncludedId, "Symbol (Include)"},
        {&CDlgFilterValues::excludedSymbols, kFilterExcludedId, "Symbol (Exclude)"},
        {&CDlgFilterValues::timesOfDay, kFilterTimesId, "Time"},
        {&CDlgFilterValues::weekdays, kFilterWeekdaysId, "WeekDay"},
        {&CDlgFilterValues::entryFilter, kFilterEntryId, "EntryFilter"},
        {&CDlgFilterValues::exitFilter, kFilterExitId, "ExitFilter"},
    };
    for (const Case& c : cases) {
        CDlgFilterValues values;
        // Keeps a second, valid field filled, so the search has to pick the right one. In the
        // weekday case the next line overwrites it.
        values.weekdays = "Mon";
        values.*c.field = "ES|1";
        // A marker: a refused build must leave the caller's text alone and not hand back half a
        // filter.
        CTxt text = "before", error;
        EXPECT_EQ(-1, values.BuildFilterText(text, error)) << c.caption;
        EXPECT_STREQ("before", text) << c.caption;
        // The word "field" before the caption and the blank after it make this a match on the
        // whole name, which a short caption such as "to" needs.
        EXPECT_NE(std::string(error).find(std::string("field ") + c.caption + " "), std::string::npos) << error;
        CTxt again;
        // The same search answers with the id of the control that holds the bar, so the caller
        // knows which one to point at.
        EXPECT_EQ(c.controlId, values.FindSeparatorField(again)) << c.caption;
    }
}

TEST(FilterText, TheBuiltTextNarrowsASetAsTheDialogSays) {
    AppIniSandbox sandbox;
    CPosSet set;
    CTxt error;
    ASSERT_GE(set.Open(PositionList().c_str(), error, 0), 0) << error;
    const int all = set.GetPosCount();
    int longs = 0;
    // Each comparison adds 1 for a position with a volume above zero, which is what counts as
    // long.
    for (int i = 0; i < all; ++i) longs += set.GetPos(i)->volume > 0;
    // The list must hold both longs and other positions. Without that, a filter that drops
    // nothing, or everything, could still match the expected count.
    ASSERT_GT(longs, 0);
    ASSERT_LT(longs, all);

    CDlgFilterValues values;
    values.longsOnly = 1;
    CTxt filter;
    ASSERT_EQ(0, values.BuildFilterText(filter, error));
    // Filter answers how many positions are left and narrows the set itself, so the loop below
    // walks only those that remain.
    EXPECT_EQ(longs, set.Filter(filter, error)) << error;
    for (int i = 0; i < set.GetPosCount(); ++i) EXPECT_GT(set.GetPos(i)->volume, 0);
}

TEST(SetupNumbers, OnlyWholeNumbersAreTaken) {
    // Each text goes through both readers, since some are good for one and not for the other.
    struct Case {
        const char* text;
        bool isInt;
        int intValue;
        bool isFloat;
        float floatValue;
    };
    // "2.5" and "1e3" are refused as whole numbers but taken as floats. 99999999999 is beyond a
    // 32-bit int, whose top is 2147483647, yet fits a float, while 1e39 is beyond the float range
    // of about 3.4e38. "nan" and "inf" are refused, although the C library's own conversion would
    // accept them.
    const Case cases[] = {
        {"15", true, 15, true, 15.0f},
        {" 15 ", true, 15, true, 15.0f},
        {"-3", true, -3, true, -3.0f},
        {"2.5", false, 0, true, 2.5f},
        {"1e3", false, 0, true, 1000.0f},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"12x", false, 0, false, 0},
        {"1,5", false, 0, false, 0},
        {"99999999999", false, 0, true, 99999999999.0f},
        {"nan", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"1e39", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // 77 appears in no case, so finding it afterwards proves that a refused text left the
        // variable alone.
        int i = 77;
        float f = 77.0f;
        EXPECT_EQ(c.isInt, SetupReadInt(c.text, i)) << '"' << c.text << '"';
        EXPECT_EQ(c.isInt ? c.intValue : 77, i) << '"' << c.text << '"';
        EXPECT_EQ(c.isFloat, SetupReadFloat(c.text, f)) << '"' << c.text << '"';
        // Compares within a few rounding steps, as a float cannot hold 99999999999 exactly.
        EXPECT_FLOAT_EQ(c.isFloat ? c.floatValue : 77.0f, f) << '"' << c.text << '"';
    }
}

TEST(SetupNumbers, ATextThatIsNoNumberIsRefusedAndNothingChanges) {
    struct Case {
        // Names the text to spoil, while controlId and caption say what the refusal has to report
        // for it.
        CTxt CDlgSettingsValues::*text;
        int controlId;
        const char* caption;
    };
    const Case cases[] = {
        {&CDlgSettingsValues::timeOfDayText, kSetupTimeOfDayId, "TimeOfDay Interval"},
        {&CDlgSettingsValues::deviationText, kSetupDeviationId, "Bollinger StdDev"},
        {&CDlgSettingsValues::lengthText, kSetupLengthId, "Bollinger Avg"},
        {&CDlgSettingsValues::widthText, kSetupWidthId, "Bollinger Width"},
        {&CDlgSettingsValues::capitalText, kSetupCapitalId, "Startup Equity ($)"},
    };
    for (const Case& c : cases) {
        CDlgSettingsValues values;
        // Every text differs from the number stored beside it (30 against 15, 1.5 against 2 and so
        // on), so a single value taken over would show.
        values.timeOfDayText = "30";
        values.deviationText = "1.5";
        values.lengthText = "20";
        values.widthText = "3";
        values.capitalText = "25000";
        values.timeOfDayInterval = 15;
        values.bbDeviation = 2;
        values.bbLength = 10;
        values.bbWidth = 2;
        values.startingCapital = 5000;
        values.*c.text = "abc";
        CTxt error;
        // The answer is the id of the control with the bad text, and 0 once all five are numbers.
        EXPECT_EQ(c.controlId, values.TakeNumbers(error)) << c.caption;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the caption and the quoted text.
        EXPECT_EQ(std::string(error).rfind(std::string(c.caption) + ": 'abc'", 0), 0u) << error;
        // All or nothing: when the capital is the bad one, the other four texts are valid and
        // still none of them may be stored.
        EXPECT_EQ(15, values.timeOfDayInterval);
        EXPECT_EQ(2.0f, values.bbDeviation);
        EXPECT_EQ(10, values.bbLength);
        EXPECT_EQ(2, values.bbWidth);
        EXPECT_EQ(5000.0f, values.startingCapital);

        // The deviation and the capital take fractions; the other three need a whole number and
        // would refuse "4.5".
        values.*c.text = (c.controlId == kSetupDeviationId || c.controlId == kSetupCapitalId) ? "4.5" : "4";
        // The same object is used again, so a refusal must not stop a later, corrected attempt.
        EXPECT_EQ(0, values.TakeNumbers(error)) << c.caption;
    }
}

TEST(SetupApply, UnchangedApplyRewritesTheSameValuesAndChangesNothing) {
    AppIniSandbox sandbox;
    IniWriteString("CHART", "BBStdDev", "2.5");
    IniWriteString("CHART", "BBAvgLen", "12");
    IniWriteString("CHART", "BBWidth", "3");
    IniWriteString("Vostrel", "StartingCapital", "25000");
    IniWriteString("Vostrel", "MaxDDAbs", "YES");
    IniWriteString("Vostrel", "ShowDrawDownHistogram", "NO");
    IniWriteString("Vostrel", "EquSortEndDate", "YES");
    CPosSet set;
    // The settings have to be written before this call, or the set would keep its defaults and the
    // texts checked below would differ.
    set.LoadSettings();

    CDlgSettingsValues values;
    values.set = &set;
    values.LoadFromSet();
    // Shown in short form, though the same number is saved with four decimals: "2.5" on screen
    // becomes "2.5000" in the file.
    EXPECT_STREQ("2.5", values.deviationText);
    EXPECT_STREQ("12", values.lengthText);
    EXPECT_STREQ("3", values.widthText);
    EXPECT_STREQ("25000", values.capitalText);
    EXPECT_EQ(1, values.drawdownAbsolute) << "the box shows MaxDDAbs as it is";
    EXPECT_EQ(0, values.drawdownHistogram);
    EXPECT_EQ(1, values.sortByExit);

    // An empty interval would be refused as no number, so the text is filled from the set and
    // stays unchanged in value.
    values.timeOfDayText.Format("%d", set.timeOfDayIncrement);
    values.compareStat = set.compareStat;
    CTxt error;
    // The texts become numbers here, before WriteSettings, so what is saved matches what the
    // dialog shows.
    ASSERT_EQ(0, values.TakeNumbers(error)) << error;
    values.WriteSettings();
    EXPECT_EQ("2.5000", IniText("CHART", "BBStdDev"));
    EXPECT_EQ("12", IniText("CHART", "BBAvgLen"));
    EXPECT_EQ("3", IniText("CHART", "BBWidth"));
    EXPECT_EQ("25000.0000", IniText("Vostrel", "StartingCapital"));
    EXPECT_EQ("YES", IniText("Vostrel", "EquSortEndDate"));
    EXPECT_EQ("YES", IniText("Vostrel", "MaxDDAbs"));
    EXPECT_EQ("NO", IniText("Vostrel", "ShowDrawDownHistogram"));

    // A null value removes the key. With it gone, the later "<missing>" can only mean that
    // applying equal values did not write it again.
    IniWriteString("Vostrel", "CompStats", nullptr);
    EXPECT_EQ(SetupFollowUp::Nothing, ApplySetupToSet(values, set));
    EXPECT_EQ("<missing>", IniText("Vostrel", "CompStats")) << "an unchanged grouping key is not written";
}

TEST(SetupApply, GroupingAndCapitalChangesReopenChartChangesRedisplay) {
    struct Case {
        const char* what;
        // Changes one value after all of them were matched to the set, so the follow-up has a
        // single cause.
        void (*change)(CDlgSettingsValues&);
        SetupFollowUp followUp;
        const char* section;  // the key written by the apply step, or null
        const char* key;
        const char* written;
        bool (*inSet)(const CPosSet&);
    };
    // Out-of-range values are treated differently: a capital of 100 is ignored and 5000 stays, a
    // length of 2 is raised to 5, a width of 0 becomes 1, and a deviation of 0 is taken as it is.
    // A statistic of -1 means no choice and keeps 6.
    const Case cases[] = {
        {"comparison statistic", [](CDlgSettingsValues& v) { v.compareStat = 9; }, SetupFollowUp::Reopen,
         "Vostrel", "CompStats", "9", [](const CPosSet& s) { return s.compareStat == 9; }},
        {"no statistic chosen", [](CDlgSettingsValues& v) { v.compareStat = -1; }, SetupFollowUp::Nothing,
         "Vostrel", "CompStats", "<missing>", [](const CPosSet& s) { return s.compareStat == 6; }},
        {"time-of-day interval", [](CDlgSettingsValues& v) { v.timeOfDayInterval = 30; }, SetupFollowUp::Reopen,
         "Vostrel", "TOD_Incr", "30", [](const CPosSet& s) { return s.timeOfDayIncrement == 30; }},
        {"join root", [](CDlgSettingsValues& v) { v.joinRoot = 1; }, SetupFollowUp::Reopen, "Vostrel",
         "JoinRoot", "YES", [](const CPosSet& s) { return s.joinRoot == 1; }},
        {"sort by exit", [](CDlgSettingsValues& v) { v.sortByExit = 1; }, SetupFollowUp::Reopen, "Vostrel",
         "EquSortEndDate", "YES", [](const CPosSet& s) { return s.sortByExit == 1; }},
        {"starting capital", [](CDlgSettingsValues& v) { v.startingCapital = 20000; }, SetupFollowUp::Reopen,
         nullptr, nullptr, nullptr, [](const CPosSet& s) { return s.startingCapital == 20000.0f; }},
        {"capital below the lowest", [](CDlgSettingsValues& v) { v.startingCapital = 100; },
         SetupFollowUp::Nothing, nullptr, nullptr, nullptr,
         [](const CPosSet& s) { return s.startingCapital == 5000.0f; }},
        {"Bollinger length", [](CDlgSettingsValues& v) { v.bbLength = 20; }, SetupFollowUp::Redisplay, nullptr,
         nullptr, nullptr, [](const CPosSet& s) { return s.bbAvgLen == 20; }},
        {"Bollinger length below 5", [](CDlgSettingsValues& v) { v.bbLength = 2; }, SetupFollowUp::Redisplay,
         nullptr, nullptr, nullptr, [](const CPosSet& s) { return s.bbAvgLen == 5; }},
        {"Bollinger deviation", [](CDlgSettingsValues& v) { v.bbDeviation = 0; }, SetupFollowUp::Redisplay,
         nullptr, nullptr, nullptr, [](const CPosSet& s) { return s.bbStdDev == 0.0f; }},
        {"Bollinger width 0", [](CDlgSettingsValues& v) { v.bbWidth = 0; }, SetupFollowUp::Redisplay, nullptr,
         nullptr, nullptr, [](const CPosSet& s) { return s.bbWidth == 1; }},
        {"drawdown histogram", [](CDlgSettingsValues& v) { v.drawdownHistogram = 0; }, SetupFollowUp::Redisplay,
         nullptr, nullptr, nullptr, [](const CPosSet& s) { return s.drawDownHistogram == 0; }},
        {"drawdown absolute", [](CDlgSettingsValues& v) { v.drawdownAbsolute = 1; }, SetupFollowUp::Redisplay,
         nullptr, nullptr, nullptr, [](const CPosSet& s) { return s.maxDDAbs == 1; }},
    };
    for (const Case& c : cases) {
        // Several cases write keys, so each has its own settings; a "9" saved by the first would
        // otherwise still be there for the second.
        AppIniSandbox sandbox;
        CPosSet set;  // the defaults: statistic 6, interval 15, capital 5000, length 10, width 2
        CDlgSettingsValues values;
        values.set = &set;
        // Brings the values level with the set before the change. Calling it after the change
        // would overwrite the very value under test.
        values.LoadFromSet();
        values.compareStat = set.compareStat;
        values.timeOfDayInterval = set.timeOfDayIncrement;
        // Removed so that the case with no statistic chosen can tell a key left alone from one
        // written with the old number.
        IniWriteString("Vostrel", "CompStats", nullptr);
        c.change(values);
        // The numbers are set directly and TakeNumbers is not called: applying works from the
        // numbers, not from the texts.
        EXPECT_EQ(c.followUp, ApplySetupToSet(values, set)) << c.what;
        // Cases with a null section check only the set and the follow-up, not the settings file.
        if (c.section) {
            EXPECT_EQ(c.written, IniText(c.section, c.key)) << c.what;
        }
        EXPECT_TRUE(c.inSet(set)) << c.what;
    }
}
