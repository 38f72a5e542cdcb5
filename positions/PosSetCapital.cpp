// The capital-in-market analysis of a set: the market-time grid over the trading period of the
// file header, the positions placed in it, and the report "<current file>-TrdHist.CSV".
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "Core/Ini.h"
#include "Core/ProgressFeed.h"
#include "Core/TxtArray.h"
#include "positions/PosMarketGrid.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include "positions/PosSetPrompts.h"

namespace {

// Measures how much capital the positions tie up over time and writes the result as a CSV report.
// CapitalAnalysis checks the period and the settings, asks the user to confirm, then builds the
// grid, places the positions and settles it, in that order. The settled slots feed the summary
// and, through CCapitalReport, three top lists and one listing in time order. Slots and report
// number the positions from 1, while GetPos and the per-position arrays count from 0.
constexpr int kTopRows = 51;  // rows of each of the three sorted sections
constexpr const char* kSlotHeader = "Seq#,Date,Time,Pos#,MaxCapital,NetCapital,CapLong,CapShort,PosList,";

// A time-of-day setting of [SYS] (written back when missing) as HHMMSS into t; false when its text
// is not a time of day.
bool ReadMarketTime(const char* key, const char* def, CKLXDateTime& t, CTxt& text) {
    IniDefaultTxt("SYS", key, def, 0);
    IniReadTxt("SYS", key, def, text);
    return t.SetTime(text) == 0;
}

// One ranked section: its title and the figure its rows are sorted by. The function pointer lets
// one sorting loop serve the different figures.
struct SlotOrder {
    const char* title;
    float (*key)(const CMarketSlot&);
};

float AllCapital(const CMarketSlot& s) { return s.allCapital; }
float NetCapital(const CMarketSlot& s) { return s.netCapital; }
// Returned as float only to fit the common key signature; counts stay exact up to 16,777,216.
float PositionCount(const CMarketSlot& s) { return static_cast<float>(s.positions.size()); }

// Appends sections to the caller's lines. It keeps references only, so the set, the grid and the
// lines must outlive it. The text members are buffers reused from row to row.
class CCapitalReport {
public:
    CCapitalReport(const CPosSet& set, const CMarketGrid& grid, CTxtArray& lines)
        : m_set(set), m_grid(grid), m_lines(lines) {}

    // Title, header and the rows of the slots in the given order.
    void Section(const char* title, const std::vector<int>& order, int rows) {
        m_lines.Add("");
        m_lines.Add(title);
        m_lines.Add(kSlotHeader);
        // Flat slots are numbered anew in each section, apart from the row number: if rows 4 and 9
        // are the first empty ones, they show FLAT1 and FLAT2.
        int flat = 0;
        // order holds slot indexes and is read without a check, so rows may be smaller than its
        // size, as in the top lists, but not larger.
        for (int r = 0; r < rows; ++r) SlotRow(r + 1, m_grid.GetSlot(order[static_cast<size_t>(r)]), flat);
    }

private:
    void SlotRow(int row, const CMarketSlot& slot, int& flat) {
        // This text has to fill both the Date and the Time column, since the header names two and
        // the row format has one field for them.
        slot.start.GetTxt(m_date, 24);
        if (slot.positions.empty()) {
            m_row.Format("%5d,%s,FLAT%d,", row, static_cast<const char*>(m_date), ++flat);
            m_lines.Add(m_row);
            return;
        }
        m_list.clear();
        for (size_t k = 0; k < slot.positions.size(); ++k) {
            // Slots hold numbers from 1, hence the -1. A number without a record still appears,
            // with empty brackets, as in "7()".
            const CPosRec* p = m_set.GetPos(slot.positions[k] - 1);
            if (k) m_list += ',';
            m_list += std::to_string(slot.positions[k]);
            m_list += '(';
            if (p) m_list.append(p->symbol, static_cast<size_t>(p->SymbolLen()));
            m_list += ')';
        }
        // The position list comes last because its commas are not quoted: "3(ABC),7(XYZ)" runs on
        // into a further column without shifting the figures before it.
        m_row.Format("%5d,%s,%4d,%10.0f,%10.0f,%10.0f,%10.0f,%s,", row, static_cast<const char*>(m_date),
                     static_cast<int>(slot.positions.size()), static_cast<double>(slot.allCapital),
                     static_cast<double>(slot.netCapital), static_cast<double>(slot.longCapital),
                     static_cast<double>(slot.shortCapital), m_list.c_str());
        m_lines.Add(m_row);
    }

    const CPosSet& m_set;
    const CMarketGrid& m_grid;
    CTxtArray& m_lines;
    CTxt m_date, m_row;
    std::string m_list;
};

}  // namespace

// Returns the number of report lines on success, otherwise a PosCapital code or the negative
// result of the save. msg then holds the report path or the reason; when the user declines, it is
// left as it was.
int CPosSet::CapitalAnalysis(CTxt& msg) {
    CPosWaitCursor wait;
    CKLXDateTime start = fileHeader.firstTrade;
    if (!start.IsValid()) {
        msg = "Invalid Start Date - re-save Result)";
        return PosCapital::kInvalidDate;
    }
    CKLXDateTime end = fileHeader.lastTrade;
    if (!end.IsValid()) {
        msg = "Invalid End Date - re-save Result)";
        return PosCapital::kInvalidDate;
    }

    CMarketGridSettings settings;
    const int increment = IniGetInt("SYS", "MarketInc", 15);
    if (increment > kMaxMarketIncrement) {
        msg.Format("Invalid MarketInc=%d in section SYS: enter a slot length of 1 to %d minutes", increment,
                   kMaxMarketIncrement);
        return PosCapital::kBadSetting;
    }
    // Only a too large value is refused. Zero or a negative one becomes 1, so MarketInc=0 analyses
    // in slots of one minute.
    settings.increment = std::max(1, increment);
    CTxt startText, endText;
    // The time is read into the start that already holds the first trade's date, and the same
    // object later goes to Build. The grid thus begins at the market's opening and not at the
    // moment of the first trade; end is treated likewise.
    if (!ReadMarketTime("MarketStart", "8:30", start, startText)) {
        msg.Format("Invalid MarketStart=%s in section SYS: enter a time of day such as 8:30",
                   static_cast<const char*>(startText));
        return PosCapital::kBadSetting;
    }
    if (!ReadMarketTime("MarketEnd", "16:15", end, endText)) {
        msg.Format("Invalid MarketEnd=%s in section SYS: enter a time of day such as 16:15",
                   static_cast<const char*>(endText));
        return PosCapital::kBadSetting;
    }
    // Times of day are whole numbers in the form HHMMSS: 8:30 is 83000, which the question shows
    // as 083000.
    settings.marketStart = start.GetTime();
    settings.marketEnd = end.GetTime();
    settings.satSun = IniGetBool("SYS", "MarketSatSun", 0) != 0;
    settings.allDay = IniGetBool("SYS", "Market24Hr", 0) != 0;
    // Has to follow the reads above, because it replaces their times. A malformed MarketStart or
    // MarketEnd is therefore refused even when the whole day is analysed.
    if (settings.allDay) {
        start.SetTime(0, 0, 0);
        end.SetTime(23, 59, 59);
        settings.marketStart = 0;
        settings.marketEnd = 235959;
    }

    CTxt question;
    question.Format("Analyse Trading History using:\nMarketInc=%d Minutes\nMarketSatSun: %s\nMarket24Hr: %s\n"
                    "MarketStart=%06d\nMarketEnd=%06d",
                    settings.increment, settings.satSun ? "YES" : "NO", settings.allDay ? "YES" : "NO",
                    settings.marketStart, settings.marketEnd);
    if (!PosSetPrompts().AskYesNo(question)) return PosCapital::kDeclined;

    CMarketGrid grid(settings);
    grid.Build(start, end);

    const int n = GetPosCount();
    // Both arrays have an entry for every index, so a missing record keeps its 0 and the later
    // numbers stay aligned.
    std::vector<float> costBasis(static_cast<size_t>(n), 0.0f);
    std::vector<char> isLong(static_cast<size_t>(n), 0);
    CTxt progress;
    for (int m = 0; m < n; ++m) {
        const CPosRec* p = GetPos(m);
        if (!p) continue;
        progress.Format("Processing Pos#%d", m + 1);
        TirvaloUpdate(progress, m, n);
        costBasis[static_cast<size_t>(m)] = p->GetCostBasis();
        isLong[static_cast<size_t>(m)] = p->volume > 0;
        grid.Place(*p, m + 1, costBasis[static_cast<size_t>(m)]);
    }
    TirvaloClose();
    // Needs all positions placed and both arrays filled, so it cannot move into the loop.
    grid.Settle(costBasis, isLong);

    const int total = grid.GetSize();
    int in = 0;
    double capitalSum = 0, netSum = 0;
    for (int i = 0; i < total; ++i) {
        const CMarketSlot& slot = grid.GetSlot(i);
        if (slot.positions.empty()) continue;
        ++in;
        capitalSum += slot.allCapital;
        netSum += slot.netCapital;
    }
    // Averages run over occupied slots only: with capital 0, 100 and 300 in three slots, the first
    // one empty, the result is 200 and not 133.
    const double averageCapital = in ? capitalSum / in : 0;
    const double averageNet = in ? netSum / in : 0;
    // A grid without slots (the header's first trade after its last) is neither in nor out of the market.
    const double inPercent = total ? static_cast<double>(in) * 100 / total : 0;
    // With 3 of 8 slots occupied this gives 62.5 beside 37.5 in the market. Without slots both are
    // 0, so the two need not add up to 100.
    const double flatPercent = total ? 100 - inPercent : 0;

    CTxtArray lines;
    CTxt line;
    line.Format("File:,%s", static_cast<const char*>(currentFile));
    lines.Add(line);
    line.Format("Incr:,%d,Minutes", settings.increment);
    lines.Add(line);
    line.Format("In Mkt,%.2f,%%,%d from %d", inPercent, in, total);
    lines.Add(line);
    line.Format("Flat,%.2f,%%,%d from %d", flatPercent, total - in, total);
    lines.Add(line);
    line.Format("AvgCAP:,%.0f,$", averageCapital);
    lines.Add(line);
    line.Format("AvgNet:,%.0f,$", averageNet);
    lines.Add(line);
    lines.Add("");

    CCapitalReport report(*this, grid, lines);
    std::vector<int> order(static_cast<size_t>(total));
    // The sort's middle iterator may not pass the end, so a grid of 20 slots yields top lists of
    // 20 rows.
    const int topRows = std::min(kTopRows, total);
    static const SlotOrder kOrders[] = {{"SORTED BY ALL CAPITAL USED", AllCapital},
                                        {"SORTED BY NET CAPITAL USED", NetCapital},
                                        {"SORTED BY TRADE POSITIONS", PositionCount}};
    for (const SlotOrder& o : kOrders) {
        std::iota(order.begin(), order.end(), 0);
        // Largest first; ties earliest first (slots lie in time order).
        std::partial_sort(order.begin(), order.begin() + topRows, order.end(), [&](int a, int b) {
            // Comparing the indexes on a tie leaves no two slots equal, so the lists come out the
            // same on every run.
            const float ka = o.key(grid.GetSlot(a)), kb = o.key(grid.GetSlot(b));
            return ka != kb ? ka > kb : a < b;
        });
        report.Section(o.title, order, topRows);
    }
    // The last sort left the indexes out of order; refilling them restores time order.
    std::iota(order.begin(), order.end(), 0);
    report.Section("SORTED IN TIME ORDER", order, total);

    lines.Add("");
    lines.Add("");
    lines.Add("POSITION LIST");
    lines.Add("Seq,Cost$,Symbol,Start,,End,,Shares,Entry,Exit,PL$,");
    CTxt text;
    for (int m = 0; m < n; ++m) {
        const CPosRec* p = GetPos(m);
        if (!p) continue;
        p->GetTxt(text, 4, m_priceDecimals);
        // The record's text supplies the columns from Symbol to PL$; only the number and the cost
        // come from here.
        line.Format("%4d,%10.0f,%s", m + 1, static_cast<double>(costBasis[static_cast<size_t>(m)]),
                    static_cast<const char*>(text));
        lines.Add(line);
    }

    CTxt reportPath(currentFile);
    reportPath.AddToFn("TrdHist", 1);
    reportPath.MakeFileExt("CSV");
    const int saved = lines.SaveToFile(reportPath, msg, 0, 0);
    // msg already holds the reason from SaveToFile, and no offer to view the report is made.
    if (saved < 0) return saved;

    question.Format("View Trade History?\r\n%s", static_cast<const char*>(reportPath));
    if (PosSetPrompts().AskYesNo(question)) PosSetPrompts().OpenInSpreadsheet(reportPath);
    msg = reportPath;
    return lines.GetSize();
}
