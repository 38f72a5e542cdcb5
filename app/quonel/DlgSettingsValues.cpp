/*
 * Converts the settings between the position set, the dialog's texts and the INI file. LoadFromSet
 * copies the set's values and formats the texts, TakeNumbers parses the edited texts back, and
 * WriteSettings stores the results, so it has to run after TakeNumbers. ApplySetupToSet comes
 * last: it compares the values with the set, stores what differs and tells the caller how much of
 * the display to renew. The numbers are written to the INI file as entered and are brought within
 * their bounds only on the way into the set.
 */
#include "app/quonel/DlgSettingsValues.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Core/Ini.h"
#include "positions/PosSet.h"

namespace {

// Accepts spaces and tabs up to the end of the text: the rest of "15 " passes, the rest of "15m"
// does not.
bool OnlyBlanksFrom(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// The bounds the set's settings read applies to these keys (CPosSet::LoadSettings), so that the
// values the set takes now are the ones it would read at the next start.
constexpr float kLowestStartingCapital = 5000.0f;
// Each function raises a value that is too low to its bound: a deviation of -1 becomes 0, a length
// of 3 becomes 5, a width of 0 becomes 1 and a capital of 1200 becomes 5000.
float UsedDeviation(float v) { return v < 0 ? 0 : v; }
int UsedLength(int v) { return v < 5 ? 5 : v; }
int UsedWidth(int v) { return v <= 0 ? 1 : v; }
float UsedCapital(float v) { return v < kLowestStartingCapital ? kLowestStartingCapital : v; }

}  // namespace

// Parsing into long long makes the int range test possible: 3000000000 fits there but exceeds
// INT_MAX and is refused. errno is cleared first because strtoll sets it on overflow but does not
// reset it. An empty text leaves end at text and is refused as well.
bool SetupReadInt(const char* text, int& out) {
    if (!text) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX || !OnlyBlanksFrom(end)) return false;
    out = static_cast<int>(v);
    return true;
}

// strtod also accepts words such as "inf" and "nan", which isfinite turns away. The limit of
// 3.0e38 lies just below the largest float, so the cast cannot go out of range.
bool SetupReadFloat(const char* text, float& out) {
    if (!text) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (end == text || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > 3.0e38 || !OnlyBlanksFrom(end))
        return false;
    out = static_cast<float>(v);
    return true;
}

void CDlgSettingsValues::LoadFromSet() {
    if (!set) return;
    joinRoot = set->joinRoot;
    sortByExit = set->sortByExit;
    drawdownHistogram = set->drawDownHistogram;
    // Ticked means what the box says and what [Vostrel] MaxDDAbs stores: drawdown measured from the
    // starting capital instead of the recent peak.
    drawdownAbsolute = set->maxDDAbs;
    bbDeviation = set->bbStdDev;
    bbLength = set->bbAvgLen;
    bbWidth = set->bbWidth;
    startingCapital = set->startingCapital;
    // TakeNumbers parses these texts again on Apply, so each format also sets the precision a
    // value keeps on its way through the dialog.
    deviationText.Format("%.1f", static_cast<double>(bbDeviation));
    lengthText.Format("%d", bbLength);
    widthText.Format("%d", bbWidth);
    capitalText.Format("%.0f", static_cast<double>(startingCapital));
}

int CDlgSettingsValues::TakeNumbers(CTxt& error) {
    int interval = 0, length = 0, width = 0;
    float deviation = 0, capital = 0;
    struct Check {
        bool ok;
        int controlId;
        const char* caption;
        const CTxt* text;
    };
    // All five texts are parsed into locals while this table is built, before any member changes.
    // With "abc" as the length, the loop returns kSetupLengthId and even the valid interval is not
    // stored. The first bad field in table order is the one reported.
    const Check checks[] = {
        {SetupReadInt(timeOfDayText, interval), kSetupTimeOfDayId, "TimeOfDay Interval", &timeOfDayText},
        {SetupReadFloat(deviationText, deviation), kSetupDeviationId, "Bollinger StdDev", &deviationText},
        {SetupReadInt(lengthText, length), kSetupLengthId, "Bollinger Avg", &lengthText},
        {SetupReadInt(widthText, width), kSetupWidthId, "Bollinger Width", &widthText},
        {SetupReadFloat(capitalText, capital), kSetupCapitalId, "Startup Equity ($)", &capitalText},
    };
    for (const Check& check : checks) {
        if (check.ok) continue;
        error.Format("%s: '%s' is not a number. Please enter a number; the setting was not changed.",
                     check.caption, static_cast<const char*>(*check.text));
        return check.controlId;
    }
    timeOfDayInterval = interval;
    bbDeviation = deviation;
    bbLength = length;
    bbWidth = width;
    startingCapital = capital;
    return 0;
}

void CDlgSettingsValues::WriteSettings() const {
    IniSetFloat("CHART", "BBStdDev", bbDeviation, nullptr, 4);
    IniSetInt("CHART", "BBAvgLen", bbLength);
    IniSetInt("CHART", "BBWidth", bbWidth);
    IniSetFloat("Vostrel", "StartingCapital", startingCapital, nullptr, 4);
    IniSetBool("Vostrel", "EquSortEndDate", sortByExit);
    IniSetBool("Vostrel", "MaxDDAbs", drawdownAbsolute);
    IniSetBool("Vostrel", "ShowDrawDownHistogram", drawdownHistogram);
}

SetupFollowUp ApplySetupToSet(const CDlgSettingsValues& values, CPosSet& set) {
    bool reopen = false;
    // No statistic chosen (the combo box shows none) keeps the set's.
    if (values.compareStat >= 0 && values.compareStat != set.compareStat) {
        set.compareStat = values.compareStat;
        IniSetInt("Vostrel", "CompStats", set.compareStat);
        reopen = true;
    }
    if (values.timeOfDayInterval != set.timeOfDayIncrement) {
        set.timeOfDayIncrement = values.timeOfDayInterval;
        IniSetInt("Vostrel", "TOD_Incr", set.timeOfDayIncrement);
        reopen = true;
    }
    // Switches are compared as on or off, so 1 and 2 count as equal, and the set receives only 0
    // or 1.
    if ((values.joinRoot != 0) != (set.joinRoot != 0)) {
        set.joinRoot = values.joinRoot ? 1 : 0;
        IniSetBool("Vostrel", "JoinRoot", set.joinRoot);
        reopen = true;
    }
    if ((values.sortByExit != 0) != (set.sortByExit != 0)) {
        set.sortByExit = values.sortByExit ? 1 : 0;
        IniSetBool("Vostrel", "EquSortEndDate", set.sortByExit);
        reopen = true;
    }
    // The statistics start from the capital: a new capital needs them computed again.
    const float capital = UsedCapital(values.startingCapital);
    // The bounded value is compared, so typing 1000 while the set holds 5000 counts as no change.
    // The Bollinger values below are treated the same way.
    if (capital != set.startingCapital) {
        set.startingCapital = capital;
        reopen = true;
    }

    bool redisplay = false;
    const float deviation = UsedDeviation(values.bbDeviation);
    const int length = UsedLength(values.bbLength);
    const int width = UsedWidth(values.bbWidth);
    if (deviation != set.bbStdDev || length != set.bbAvgLen || width != set.bbWidth) {
        set.bbStdDev = deviation;
        set.bbAvgLen = length;
        set.bbWidth = width;
        redisplay = true;
    }
    if ((values.drawdownHistogram != 0) != (set.drawDownHistogram != 0) ||
        (values.drawdownAbsolute != 0) != (set.maxDDAbs != 0)) {
        set.drawDownHistogram = values.drawdownHistogram ? 1 : 0;
        set.maxDDAbs = values.drawdownAbsolute ? 1 : 0;
        redisplay = true;
    }
    // Both flags can be set in one call; reopening then takes precedence over redisplaying.
    if (reopen) return SetupFollowUp::Reopen;
    return redisplay ? SetupFollowUp::Redisplay : SetupFollowUp::Nothing;
}
