#pragma once
// The values of the settings dialog (System Setup): what it shows of the position set, how its
// Apply takes and writes them, and what the program then changes in the set.
#include "Core/Txt.h"

class CPosSet;

// Control identifiers of the settings dialog.
constexpr int kSetupTimeOfDayId = 1006;
constexpr int kSetupJoinRootId = 1007;
constexpr int kSetupCompareId = 1008;
constexpr int kSetupDeviationId = 1009;
constexpr int kSetupLengthId = 1010;
constexpr int kSetupWidthId = 1011;
constexpr int kSetupCapitalId = 1012;
constexpr int kSetupSortByExitId = 1013;
constexpr int kSetupDrawdownAbsId = 1014;
constexpr int kSetupHistogramId = 1015;
constexpr int kSetupDetailedId = 1016;

// Longest texts of the Bollinger fields, in characters.
constexpr int kSetupDeviationChars = 4;
constexpr int kSetupLengthChars = 3;
constexpr int kSetupWidthChars = 2;

class CDlgSettingsValues {
public:
    int compareStat = -1;         // value index of the statistic the groups are compared by
    int timeOfDayInterval = -1;   // minutes
    float bbDeviation = 0;        // Bollinger band width in standard deviations
    int bbLength = 0;             // Bollinger length, percent of the positions
    int bbWidth = 0;              // Bollinger pen width
    float startingCapital = 0;    // dollars
    CPosSet* set = nullptr;       // not owned; set before the dialog runs
    int joinRoot = 0;             // futures contracts joined to their root symbol
    CTxt timeOfDayText, deviationText, lengthText, widthText, capitalText;
    int sortByExit = 0;           // equity ordered by exit dates
    int drawdownAbsolute = 0;     // drawdown percent of the starting capital, not of the recent peak
    int drawdownHistogram = 0;    // drawdown drawn as bars

    // The switches and the chart and capital values from the set, with their texts.
    void LoadFromSet();
    // The numbers of the five texts. A text that is not a number is refused: the numbers stay as
    // they were, error names the field and the answer is its control; 0 when all are numbers.
    int TakeNumbers(CTxt& error);
    // Apply's writes: [CHART] BBStdDev, BBAvgLen, BBWidth; [Vostrel] StartingCapital,
    // EquSortEndDate, MaxDDAbs, ShowDrawDownHistogram.
    void WriteSettings() const;
};

// What the program does after Apply, once the set holds the dialog's values.
enum class SetupFollowUp {
    Nothing,    // nothing shown changed
    Redisplay,  // chart values changed: show the current view again
    Reopen,     // grouping, order or capital changed: open the set's file again
};

// Stores the changed values in the set and writes the grouping keys ([Vostrel] CompStats,
// TOD_Incr, JoinRoot, EquSortEndDate) that changed.
SetupFollowUp ApplySetupToSet(const CDlgSettingsValues& values, CPosSet& set);

// A whole text as a number (blanks around it allowed): false for anything else, out unchanged.
bool SetupReadInt(const char* text, int& out);
bool SetupReadFloat(const char* text, float& out);
