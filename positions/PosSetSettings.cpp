// The settings of a position set and the operations that empty it.
#include "Core/Ini.h"
#include "Core/Log.h"
#include "positions/PosSet.h"

namespace {

constexpr float kMinStartingCapital = 5000.0f;

// A colour setting: read as text with its default and written back as read. The chart library
// turns the name into a colour when it draws.
void ReadColour(const char* key, const char* def, CTxt& out) {
    IniReadTxt("CHART", key, def, out);
    IniWriteString("CHART", key, out);
}

}  // namespace

void CPosSet::LoadSettings() {
    flags = IniGetBool("Vostrel", "EquStartAtZero", 1) ? kFlagEquityFromZero : 0;
    sortByExit = IniGetBool("Vostrel", "EquSortEndDate", 0);
    fillDateGaps = IniGetBool("Vostrel", "AutoFillDateGaps", 0);
    timeOfDaySplit = IniGetInt("Vostrel", "TOD_LS", 1);
    chart = nullptr;  // the tree view attaches the chart again before the next chart view

    lineWidth = IniGetInt("Vostrel", "LineWidth", 2);
    dragStartIndex = -1;

    ReadColour("BBColorDev", "Orange", bbColorDev);
    ReadColour("BBColorAvg", "Magenta", bbColorAvg);
    longColor = "Olive";
    shortColor = "Red";

    // Out-of-range values are used bounded; the stored texts stay as the user wrote them, except
    // the pen width.
    bbStdDev = IniGetFloat("CHART", "BBStdDev", 2.0f);
    if (bbStdDev < 0) bbStdDev = 0;
    IniGetFloat("CHART", "BBStdDev", bbStdDev);
    bbAvgLen = IniGetInt("CHART", "BBAvgLen", 10);
    if (bbAvgLen < 5) bbAvgLen = 5;
    IniGetInt("CHART", "BBAvgLen", bbAvgLen);
    bbWidth = IniGetInt("CHART", "BBWidth", 2);
    if (bbWidth <= 0) {
        bbWidth = 1;
        IniSetInt("CHART", "BBWidth", bbWidth);
    }

    ReadColour("EquMedColor", "Blue", equMedColor);
    equMedWidth = IniGetInt("CHART", "EquMedWidth", 3);

    colourFirstPending = 0;
    colourHighest = colourLowest = 0;

    startingCapital = IniGetFloat("Vostrel", "StartingCapital", kMinStartingCapital);
    if (startingCapital < kMinStartingCapital) startingCapital = kMinStartingCapital;
    IniSetFloat("Vostrel", "StartingCapital", startingCapital, nullptr, 4);
    m_stats.Reset(startingCapital);
    m_stats.SetBaseRate(IniGetFloat("Vostrel", "BaseRate", 5.0f));
    m_statsInStep = m_positions.GetSize() == 0;  // a filled set adds its positions again at SortPos

    joinRoot = IniGetBool("Vostrel", "JoinRoot", 0);
    equityChart = IniGetBool("Vostrel", "EquityChart", 1);
    drawdownPercent = 0;
    bollinger = IniGetBool("Vostrel", "Bollinger", 0);
    midLine = IniGetBool("Vostrel", "MidLine", 1);
    drawDownHistogram = IniGetBool("Vostrel", "ShowDrawDownHistogram", 1);
    maxDDAbs = IniGetBool("Vostrel", "MaxDDAbs", 0);
    timeOfDayIncrement = IniGetInt("Vostrel", "TOD_Incr", 15);
    compareStat = IniGetInt("Vostrel", "CompStats", 6);

    // A filled set shows the figures of the settings just read: its statistics are restated in the
    // order the settings give, and the groups are built again (their statistics start from the new
    // capital, the time-of-day and calendar groups follow the new increments and switches).
    if (m_positions.GetSize() > 0) {
        SortPos();
        m_stats.Derive();
        ClearGroups();
        CTxt error;
        if (BuildGroups(error, 0) < 0)
            LOGTRACE("LoadZVM", 0, "Groups not rebuilt after the settings were read (%s)",
                     static_cast<const char*>(error));
    }
}

void CPosSet::Reset() {
    ClearDateLists();
    ClearGroups();
    ClearLabelNames();
    ClearPositions();
    ClearGrid();
    ClearSymbolNames();

    filePath.Empty();
    description.Empty();
    defaultSymbol.Empty();
    setName.Empty();
    m_hiddenPositions = 0;

    flags = IniGetBool("Vostrel", "EquStartAtZero", 1) ? kFlagEquityFromZero : 0;
    sortByExit = IniGetBool("Vostrel", "EquSortEndDate", 0);
    m_stats.SetBaseRate(IniGetFloat("Vostrel", "BaseRate", 5.0f));  // for the next operation's Derive

    shownGroupType = 0;
    currentGroup = nullptr;
}

void CPosSet::ClearGrid() {
    m_gridHeader.RemoveAll();
    m_gridRows.RemoveAll();
}

void CPosSet::ClearDateLists() {
    m_dailyDates.RemoveAll();
    m_weeklyDates.RemoveAll();
    m_quarterlyDates.RemoveAll();
    m_monthlyDates.RemoveAll();
    m_yearlyDates.RemoveAll();
}

void CPosSet::ClearSymbolNames() { m_symbolNames.RemoveAll(); }

void CPosSet::ClearLabelNames() { m_labelNames.RemoveAll(); }
