// The view builder's entry: splitting the command, the lists of all positions and of one group,
// the series of a group type (grid or chart) and the common end.
#include <cstdlib>
#include <cstring>

#include "Core/Graph/KLXChart.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "positions/PosEntryLabels.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosViewResults.h"
#include "positions/PosViewRun.h"

namespace {

// Turns a slash-separated view command into tracks when the set has a chart, or into tab-separated
// grid rows when it has none. ShowView splits the command into a ViewRun and hands it to one
// builder, which clears the grid, does its lookups and fills the tracks or rows while it keeps a
// running equity. The builder leaves its kind and statistics in the run, and the common end uses
// them for the zero line and scale, the statistics grid or the export. kFlagViewSwitch carries the
// choice between equity and other charts from the builders to FinishChart. The command is
// remembered only after success, so a refresh repeats the last view that worked.
const char* const kPositionsHeader[] = {
    "+Pos#  ",       "+Equity    ",   "Symbol   ",     "EntryDate  ",   "EntryTime",     "ExitDate     ",
    "ExitTime ",     "+Volume",       "+EntryPrice  ", "+ExitPrice   ", "+Profit/Loss$", "+Profit/Loss%",
    "+Commissions",  "+Cost Basic",   "+Sales Price",  "+Duration(Hr)", "+Label        "};
// The order must match the fields of the row format in ShowGroup; the bar number title is appended
// behind these when it is needed.
const char* const kGroupHeader[] = {
    "+Pos#  ",      "+Equity    ",   "Symbol   ",    "EntryDate  ",   "EntryTime",     "ExitDate     ",
    "ExitTime ",    "+Volume",       "+EntryPrice  ", "+ExitPrice   ", "+Profit/Loss", "+Duration(Hr)",
    "+Commissions", "Flags  ",       "+Label        "};
// Eight titles for the eight cells ShowGroupType writes; a group without positions still writes
// the tabs of its empty cells.
const char* const kGroupTypeHeader[] = {"Col#",        "Group       ", "Desc        ", "+Equity    ",
                                        "+Profit/Loss", "+ProfitFactor", "+AvgTrd PL",   "+Trades"};
constexpr char kVersionText[] = "1.3a9";

// A fixed-width text field of a position (symbol, label) as a text.
CTxt FieldText(const char* field, int length) {
    CTxt out;
    out.ReadFromRam(field, length);
    return out;
}

// "%.*f" with the set's decimals; empty for a price of 0.
void PriceText(float price, int decimals, char* out, size_t size) {
    // Exactly 0 stands for "no price", so the cell stays blank instead of showing 0.00. The buffer
    // needs room for at least the terminator; a longer text is cut by snprintf.
    if (price == 0)
        out[0] = 0;
    else
        std::snprintf(out, size, "%.*f", decimals, static_cast<double>(price));
}

// Seconds to hours with a fraction: a difference of 5400 seconds gives 1.5.
double HoursHeld(const CPosRec& p) { return static_cast<double>(p.entry.GetDiffSec(&p.exit)) * (1.0 / 3600); }

// One positive number is enough to show the column for the whole list. Null entries are skipped
// here, while the overload for the set expects a record at each index.
bool AnyBarNumber(const CPosStats& st) {
    for (int i = 0; i < st.GetPosCount(); ++i)
        if (const CPosRec* p = st.GetPos(i); p && p->barNumber > 0) return true;
    return false;
}
bool AnyBarNumber(const CPosSet& set) {
    for (int i = 0; i < set.GetPosCount(); ++i)
        if (set.GetPos(i)->barNumber > 0) return true;
    return false;
}

// Works as a range test, so the date types must stay numbered without foreign values between kYear
// and kDaily. ShowGroupType draws a running equity only for these types.
bool IsDateGroupType(int type) { return type >= PosGroupType::kYear && type <= PosGroupType::kDaily; }

}  // namespace

CKLXChartTrack* PosAddTrack(CKLXChart& chart, const char* name, uint32_t colour, int penStyle, int width,
                            uint32_t flags, int markers) {
    // A negative index means that no track was added. The callers get nullptr and have to test it
    // before they use the track.
    const int index = chart.AddTrack(name, colour, penStyle, width);
    if (index < 0) return nullptr;
    CKLXChartTrack* track = chart.GetTrack(index);
    track->flags = flags;
    track->pointMarkers = markers;
    return track;  // counted for the axis ranges: the chart's default
}

// Call once for each plotted point, in x order, because the average carries on from the points
// before. A null middle track means the bands are off, so callers need no test of their own.
void PosEquityTracks::AddBollinger(CKLXChart& chart, float x, float y) {
    if (!middle) return;
    stack.AddEma(y);
    chart.AddValueToTrack(middle, x, stack.GetResult(), nullptr);
    // The deviation is read after the new value went into the average. With an average of 100, a
    // deviation of 5 and a factor of 2, the bands lie at 110 and 90; with a factor of 0 only the
    // middle line gets points.
    const float sd = stack.CalcStdDev(1, 1) * deviations;
    if (deviations > 0) {
        chart.AddValueToTrack(up, x, stack.GetResult() + sd, nullptr);
        chart.AddValueToTrack(down, x, stack.GetResult() - sd, nullptr);
    }
}

// Returns the distance below the peak as a positive number; the callers negate it to plot
// downwards. A peak of 12000 and an equity of 9000 give 3000, or 25 in percent mode.
float PosDrawdownValue(const CPosSet& set, double e, double peak) {
    const double d = peak - e;
    if (!set.drawdownPercent) return static_cast<float>(d);
    double base = peak;
    // An equity counted from zero has no capital in its peak, so it is added for the percentage:
    // capital 10000, peak 2000 and equity -1000 give 3000 of 12000, again 25.
    if (set.flags & CPosSet::kFlagEquityFromZero) base += set.startingCapital;
    // Replaces either base with the capital alone, so the same 3000 becomes 30 percent of 10000. A
    // base of 0 returns 0 rather than dividing.
    if (set.maxDDAbs) base = set.startingCapital;
    return base == 0 ? 0.0f : static_cast<float>(d * 100 / base);
}

// Runs the whole command again without an export. For a position chart this also moves on to the
// next price scale, since ShowPosChart sees the same position number twice.
int CPosSet::RefreshView(CTxt* error) { return ShowView(lastViewCommand, error, 0); }

// A null command counts as empty. A name that matches no builder leaves the result at 0, and the
// command is still stored as the last one. Negative results come from the builders and are
// returned unchanged.
int CPosSet::ShowView(const char* command, CTxt* error, int exportView) {
    ViewRun run;
    run.error = error;
    run.command = command ? command : "";
    run.name.GetField(run.command, '/', 1);
    {
        // "PosAll/2/0/My/title" gives n = 2, m = 0 and the title "My/title": atoi stops at the
        // next slash, and the title takes the whole rest, further slashes included. Parts that are
        // absent leave their members as they were.
        const char* rest = std::strchr(static_cast<const char*>(run.command), '/');
        if (rest) {
            run.n = std::atoi(rest + 1);
            rest = std::strchr(rest + 1, '/');
            if (rest) {
                run.m = std::atoi(rest + 1);
                rest = std::strchr(rest + 1, '/');
                if (rest) run.title = rest + 1;
            }
        }
    }
    run.maxGridLines = IniGetInt("Vostrel", "MaxGridLines", 20);
    run.statsGrid = IniGetBool("Vostrel", "Stats", 0);
    // Set before the builder runs; a builder whose chart is not an equity curve clears it again.
    flags |= kFlagViewSwitch;
    // bbAvgLen is a percentage of the number of positions: with 10, 400 positions average over 40
    // points, while 30 positions would give 3 and are raised to 5. ShowGroup works out its own
    // length from the size of the group.
    run.bollingerLength = GetPosCount() * bbAvgLen / 100;
    if (run.bollingerLength < 5) run.bollingerLength = 5;

    int result = 0;
    if (StrCmpNoCase(run.name, "PosAll", 1) == 0)
        result = ShowPositions(run);
    else if (StrCmpNoCase(run.name, "ShowPos", 1) == 0)
        result = ShowPosChart(run);
    else if (StrCmpNoCase(run.name, "Grp", 1) == 0)
        result = ShowGroup(run);
    else if (StrCmpNoCase(run.name, "GrpAll", 1) == 0)
        result = ShowGroupType(run);
    // Leaves before lastViewCommand changes, so RefreshView goes back to the previous view and not
    // to the failed one.
    if (result < 0) return result;

    if (chart && run.kind != ViewRun::kNone) {
        FinishChart(run);
    } else if (!chart && run.statsGrid && run.stats &&
               (run.kind == ViewRun::kPositions || run.kind == ViewRun::kGroup || run.kind == ViewRun::kGroupType)) {
        // Derive has to come before the grid reads the values. ShowStatsGrid clears the grid
        // first, so the statistics take the place of the rows the builder has just added.
        run.stats->Derive();
        ShowStatsGrid(run.stats);
    }
    // Only a grid with rows is exported; an empty list falls through and counts as shown.
    if (exportView == 1 && !chart && run.kind != ViewRun::kNone && m_gridRows.GetSize() > 0) {
        result = ExportView(run);
        if (result != 0 || run.binaryExport) return result;  // a binary export keeps the last command
    }
    lastViewCommand = run.command;
    return 0;
}

// n = 2 orders the positions by profit amount and n = 3 by percent, both as a distribution; other
// values keep the order of the set and add up an equity. m > 0 asks for the cut line from that
// entry date on.
int CPosSet::ShowPositions(ViewRun& run) {
    ClearGrid();
    const int count = GetPosCount();
    const int maxShow = IniGetInt("Vostrel", "MaxPosShow", 10000);
    // Checked before the run gets its kind and before tracks are touched, so a refused chart view
    // leaves the old chart in place. The limit holds for charts and grids alike.
    if (count > maxShow) {
        CTxt text;
        text.Format("Too many positions: %d (Max=%d), set MaxPosShow in INI", count, maxShow);
        run.Fail(text);
        return PosView::kTooMany;
    }
    run.kind = ViewRun::kPositions;
    // Both are reset first, so at most one is set and an earlier distribution does not carry over.
    distributionAmount = distributionPercent = 0;
    if (run.n == 2 || run.n == 3) {
        // The sort must run before the loop below fetches positions by result or by percent.
        m_stats.SortByResult();
        (run.n == 2 ? distributionAmount : distributionPercent) = 1;
    }
    run.stats = &m_stats;
    const bool distribution = distributionAmount || distributionPercent;
    const double start = (flags & kFlagEquityFromZero) ? 0.0 : static_cast<double>(startingCapital);

    const bool barColumn = AnyBarNumber(*this);
    PosEquityTracks tracks;
    CKLXChartTrack* medium = nullptr;
    CKLXChartTrack* cut = nullptr;
    CTxt text, label;
    if (chart) {
        CKLXChart& c = *chart;
        // A title from the command wins over the built one. Among the built ones the last matching
        // Format stays, so percentPerTrade overrides the distribution titles; the y caption below
        // follows the same order.
        if (run.title.IsFilled()) {
            c.title = run.title;
        } else {
            c.title.Format("All Positions (%d Trades) - Equity Chart", count);
            if (distributionAmount) c.title.Format("All Positions (%d Trades) - Distribution by Profit Amount($)", count);
            if (distributionPercent) c.title.Format("All Positions (%d Trades) - Distribution by Profit Percent(%%)", count);
            if (percentPerTrade) c.title.Format("All Positions (%d Trades) - Percent per Trade (+100 = +1.00%%)", count);
        }
        c.footnote.Format("%s (%s)", static_cast<const char*>(m_chartFooter), kVersionText);
        CTxt first, last;
        m_stats.GetDate(0, PosDate::kFirstEntry)->GetTxt(first, 12);
        m_stats.GetDate(0, PosDate::kLastExit)->GetTxt(last, 12);
        c.xCaption.Format("%d Positions from %s to %s", count, static_cast<const char*>(first),
                          static_cast<const char*>(last));
        // Has to be set before BeginEquityTracks, which replaces it with the drawdown caption when
        // the equity chart is off.
        c.yCaption = "Equity ($)";
        if (distributionAmount) c.yCaption = "Profit ($)";
        if (distributionPercent) c.yCaption = "Profit (%)";
        if (percentPerTrade) c.yCaption = "Equity (%)";
        c.backgroundColour = 0xFFFFFF;
        text.Format("%d Positions", count);
        // Bands are refused for a distribution, where neighbouring points are sorted results and
        // not a course in time.
        BeginEquityTracks(run, text, run.bollingerLength, !distribution, tracks);
        if (equityChart && midLine)
            medium = PosAddTrack(c, "EquityMedium", CKLXGraph::GetColorRef(equMedColor), 0, equMedWidth,
                                 KLX_TRACK_NO_MARKERS, 0);
        if (equityChart && run.m > 0)
            cut = PosAddTrack(c, "EquityCut", CKLXGraph::GetColorRef("Magenta"), 0, equMedWidth, KLX_TRACK_NO_MARKERS, 0);
        // The tracks that take a value a position (the cut takes two).
        for (CKLXChartTrack* t : {tracks.main, tracks.middle, medium})
            if (t) t->Reserve(count);
        if (tracks.deviations > 0)
            for (CKLXChartTrack* t : {tracks.up, tracks.down})
                if (t) t->Reserve(count);
    } else {
        for (const char* title : kPositionsHeader) m_gridHeader.Add(title);
        // FormatPositionRow ends each row with a bar cell, left empty when this title is not
        // there.
        if (barColumn) m_gridHeader.Add(sortByBarNumber == 1 ? "+SeqNbr" : "+BarNbr");
        m_gridRows.Reserve(count);  // one row a position
    }

    // The peak starts at the starting equity, so a loss on the very first position already counts
    // as drawdown: from 10000, a result of -500 gives 500.
    double e = start, peak = start;
    double plottedSum = 0;
    int plotted = 0;
    std::shared_ptr<CPosEntryLabels> entryLabels;  // the main track's labels
    if (chart) {
        entryLabels = std::make_shared<CPosEntryLabels>();
        entryLabels->Reserve(count);
    }
    for (int i = 0; i < count; ++i) {
        const CPosRec* p = distributionAmount ? m_stats.GetPosByResult(i)
                           : distributionPercent ? m_stats.GetPosByPercent(i)
                                                 : GetPos(i);
        // A missing record is skipped but its x position stays free, because x comes from i and
        // not from the number of plotted points.
        if (!p) continue;
        // In a distribution e is the result of this one position, otherwise the running sum.
        // Per-trade percent is added times 100, so a return of 1.5 percent raises the curve by
        // 150, as the chart title explains.
        if (distributionAmount)
            e = p->profit;
        else if (distributionPercent)
            e = p->GetReturnPercent();
        else
            e += percentPerTrade ? static_cast<double>(p->GetReturnPercent()) * 100 : static_cast<double>(p->profit);
        if (e > peak) peak = e;
        if (chart) {
            // The drawdown is plotted below zero: a peak of 12000 and an equity of 11000 give
            // -1000.
            const float y = equityChart ? static_cast<float>(e) : -PosDrawdownValue(*this, e, peak);
            chart->AddValueToTrack(tracks.main, static_cast<float>(i + 1), y, nullptr);
            entryLabels->Add(p->entry);
            if (!distribution) tracks.AddBollinger(*chart, static_cast<float>(i + 1), y);
            plottedSum += y;
            ++plotted;
        } else {
            FormatPositionRow(*p, i, e, barColumn, text);
            m_gridRows.Add(text);
        }
    }
    // Label sources are added in the order of the tracks they belong to, the main line first and
    // the middle line after it.
    if (chart) chart->xLabels.AddSource(entryLabels);
    if (chart && tracks.main) {
        // the middle line: straight from the start to the end, flat at the mean in a distribution;
        // labelled as the main line, and empty where that has no value
        if (medium) {
            // plotted can be 0 when all records were missing; the mean is then 0 instead of a
            // division by zero.
            const float mean = plotted ? static_cast<float>(plottedSum / plotted) : 0.0f;
            for (int i = 0; i < count; ++i) {
                // The first point is already one step away from the start and the last one meets
                // the final equity: from 10000 to 14000 over 4 positions the line runs 11000,
                // 12000, 13000, 14000.
                const float y = distribution ? mean : static_cast<float>(start + (e - start) * (i + 1) / count);
                chart->AddValueToTrack(medium, static_cast<float>(i + 1), y, nullptr);
            }
            chart->xLabels.AddSource(entryLabels);
            // The middle line has a point for each index, but the shared labels only one for each
            // plotted position. The difference is filled with empty labels so that later labels
            // keep their place.
            for (int i = entryLabels->GetCount(); i < count; ++i) chart->xLabels.Add("");
        }
        if (cut) {
            // The equity is summed again from the start in the order of the set, because the cut
            // line needs its value at the first position entered on or after m. That value
            // includes the position's own result.
            double running = start;
            bool started = false;
            for (int i = 0; i < count; ++i) {
                const CPosRec* p = GetPos(i);
                running += percentPerTrade ? static_cast<double>(p->GetReturnPercent()) * 100 : static_cast<double>(p->profit);
                if (!started && p->entry.GetDate(0) >= run.m) {
                    // Only the first match gives a point, labelled with its entry date; later
                    // positions just add to the sum.
                    started = true;
                    p->entry.GetTxt(label, 9);
                    chart->AddValueToTrack(cut, static_cast<float>(i + 1), static_cast<float>(running), label);
                }
            }
            // Second point of the line, at the end of the curve. It is added even when no position
            // reached the date.
            chart->AddValueToTrack(cut, static_cast<float>(count), static_cast<float>(e), nullptr);
        }
    }
    return 0;
}

int CPosSet::ShowGroup(ViewRun& run) {
    ClearGrid();
    // n counts from 1 over the groups of all types, not within one type.
    CPosGroup* group = GetGroup(run.n - 1);
    if (!group) {
        CTxt text;
        text.Format("Group %d not found", run.n);
        run.Fail(text);
        return PosView::kNotFound;
    }
    run.kind = ViewRun::kGroup;
    // Set only after the group was found, so a failed call keeps the group shown before.
    shownGroupType = group->type;
    currentGroup = group;
    run.stats = &group->stats;
    const int count = group->stats.GetPosCount();
    const double start = (flags & kFlagEquityFromZero) ? 0.0 : static_cast<double>(startingCapital);
    const bool barColumn = AnyBarNumber(group->stats);
    PosEquityTracks tracks;
    CTxt text;
    if (chart) {
        CKLXChart& c = *chart;
        if (percentPerTrade)
            c.title.Format("%s %s (%d Points) - Percent per Trade (+100 = +1.00%%)",
                           static_cast<const char*>(group->typeName), static_cast<const char*>(group->valueText), count);
        else
            c.title.Format("%s %s (%d Points) - Equity ($)", static_cast<const char*>(group->typeName),
                           static_cast<const char*>(group->valueText), count);
        c.footnote.Format("%s (%s)", static_cast<const char*>(m_chartFooter), kVersionText);
        c.xCaption.Format("Totals for Group %s", static_cast<const char*>(group->typeName));
        c.yCaption = percentPerTrade ? "Percent (%)" : "Equity ($)";
        c.backgroundColour = 0xFFFFFF;
        text.Format("%d Positions (%s=%s)", count, static_cast<const char*>(group->typeName),
                    static_cast<const char*>(group->valueText));
        // Taken from the group's own size, so a small group is not smoothed over the length meant
        // for the whole set: 200 positions at 10 percent give 20.
        int length = count * bbAvgLen / 100;
        BeginEquityTracks(run, text, length < 5 ? 5 : length, true, tracks);
    } else {
        for (const char* title : kGroupHeader) m_gridHeader.Add(title);
        if (barColumn) m_gridHeader.Add(sortByBarNumber == 1 ? "+SeqNbr" : "+BarNbr");
    }
    double e = start, peak = start;
    CTxt flagText;
    std::shared_ptr<CPosEntryLabels> entryLabels;
    if (chart) {
        entryLabels = std::make_shared<CPosEntryLabels>();
        entryLabels->Reserve(count);
    }
    for (int i = 0; i < count; ++i) {
        const CPosRec* p = group->GetPos(i);
        if (!p) continue;
        // The curve begins with the full starting equity but adds only this group's positions, as
        // if no others had been traded.
        e += percentPerTrade ? static_cast<double>(p->GetReturnPercent()) * 100 : static_cast<double>(p->profit);
        if (e > peak) peak = e;
        if (chart) {
            const float y = equityChart ? static_cast<float>(e) : -PosDrawdownValue(*this, e, peak);
            chart->AddValueToTrack(tracks.main, static_cast<float>(i + 1), y, nullptr);
            entryLabels->Add(p->entry);
            tracks.AddBollinger(*chart, static_cast<float>(i + 1), y);
            // A chart needs no rows, so the text formatting below is left out.
            continue;
        }
        char entryPrice[48], exitPrice[48];
        PriceText(p->entryPrice, m_priceDecimals, entryPrice, sizeof entryPrice);
        PriceText(p->exitPrice, m_priceDecimals, exitPrice, sizeof exitPrice);
        p->GetFlagTxt(flagText);
        const CKLXDateTime& a = p->entry;
        const CKLXDateTime& b = p->exit;
        // The FieldText results are temporaries that live until the Format call ends; their
        // pointers must not be kept beyond it. Years count from 1900, so 120 prints as 2020.
        text.Format("%d\t%.2f\t%s\t%02d/%02d/%04d\t%02d:%02d:%02d\t%02d/%02d/%04d\t%02d:%02d:%02d\t%d\t%s\t%s\t%.2f\t%.1f\t%.2f\t%s\t%s",
                    i + 1, e, static_cast<const char*>(FieldText(p->symbol, p->SymbolLen())), a.month, a.day,
                    a.year + 1900, a.hour, a.minute, a.second, b.month, b.day, b.year + 1900, b.hour, b.minute,
                    b.second, p->volume, entryPrice, exitPrice, static_cast<double>(p->profit), HoursHeld(*p),
                    static_cast<double>(p->fee), static_cast<const char*>(flagText),
                    static_cast<const char*>(FieldText(p->label, p->LabelLen())));
        // The tab comes with the number, so rows without the column end at the label.
        if (barColumn) {
            char bar[16];
            std::snprintf(bar, sizeof bar, "\t%u", static_cast<unsigned>(p->barNumber));
            text += bar;
        }
        m_gridRows.Add(text);
    }
    if (chart) chart->xLabels.AddSource(entryLabels);
    return 0;
}

int CPosSet::ShowGroupType(ViewRun& run) {
    ClearGrid();
    run.kind = ViewRun::kGroupType;
    shownGroupType = run.n;
    currentGroup = nullptr;
    run.stats = &m_stats;
    // For the statistics grid each group is turned into one made-up position, so that counts and
    // averages describe the groups and not the single trades.
    if (run.statsGrid) {
        run.scratch = std::make_unique<CPosStats>(startingCapital, m_stats.GetBaseRate());
        run.stats = run.scratch.get();
    }
    int groups = 0;
    CPosGroup* first = nullptr;
    CPosGroup* last = nullptr;
    // A first pass finds out whether the type exists and which groups name the ends of the x
    // caption; the points follow in a second pass.
    for (int i = 0; i < GetGroupCount(); ++i) {
        CPosGroup* g = GetGroup(i);
        if (g->type != run.n) continue;
        if (!first) first = g;
        last = g;
        ++groups;
    }
    if (groups == 0) {
        CTxt text;
        text.Format("GroupType %d not found", run.n);
        run.Fail(text);
        return PosView::kNotFound;
    }
    const double start = (flags & kFlagEquityFromZero) ? 0.0 : static_cast<double>(startingCapital);
    // A running sum makes sense only along time. Other types plot each group's compareStat on its
    // own, without bands.
    const bool equityStyle = IsDateGroupType(run.n) && equityChart;
    PosEquityTracks tracks;
    CKLXChartTrack* longTrack = nullptr;
    CKLXChartTrack* shortTrack = nullptr;
    CTxt text, typeName;
    GetGroupTypeName(run.n, typeName);
    if (chart) {
        CKLXChart& c = *chart;
        // FinishChart then draws the base line at the equity's start; without the flag it draws
        // one at 0, and only if a value lies below it.
        if (equityStyle)
            flags |= kFlagViewSwitch;
        else
            flags &= ~kFlagViewSwitch;
        c.title.Format("%s (%d Points)", static_cast<const char*>(typeName), groups);
        c.footnote.Format("%s (%s)", static_cast<const char*>(m_chartFooter), kVersionText);
        c.xCaption.Format("Items from %s to %s", static_cast<const char*>(first->valueText),
                          static_cast<const char*>(last->valueText));
        if (equityStyle)
            c.yCaption = "Equity ($)";
        else
            GetStatName(compareStat, c.yCaption);
        c.backgroundColour = 0xC0FFC0;
        c.RemoveTracks();
        c.RemoveLabels();
        text.Format("%d Group Items (%s)", groups, static_cast<const char*>(typeName));
        tracks.main = PosAddTrack(c, text, 0xFF0000, 0, lineWidth, 0, 1);
        c.xLabelMode = 1;
        c.indexXAxis = 0;
        // The extra tracks take compareStat from the statistics columns 1 (longs) and 2 (shorts),
        // even when the main track shows the equity.
        if (IniGetBool("Vostrel", "ShowLS", 0)) {
            longTrack = PosAddTrack(c, "GroupL", CKLXGraph::GetColorRef(longColor), 0, 1, KLX_TRACK_NO_MARKERS, 0);
            shortTrack = PosAddTrack(c, "GroupS", CKLXGraph::GetColorRef(shortColor), 0, 1, KLX_TRACK_NO_MARKERS, 0);
        }
        if (equityStyle) AddBollingerTracks(run.bollingerLength, tracks);
    } else {
        for (const char* title : kGroupTypeHeader) m_gridHeader.Add(title);
    }

    double equity = start;
    int k = 0;
    for (int i = 0; i < GetGroupCount(); ++i) {
        CPosGroup* g = GetGroup(i);
        if (g->type != run.n) continue;
        // Counts only groups of this type, so x and the first column run 1, 2, 3 although i skips
        // other types.
        ++k;
        const double pl = g->stats.GetVal(0, PosVal::kPL);
        const int positions = g->stats.GetPosCount();
        equity += pl;
        if (run.scratch) {
            // The prices are chosen so that their difference at volume 1 equals the group's
            // result: 250 gives an entry at 1000, an exit at 1250 and a profit of 250. The dates
            // span the group's first entry to its last exit.
            auto rec = std::make_unique<CPosRec>();
            rec->entry = *g->stats.GetDate(0, PosDate::kFirstEntry);
            rec->exit = *g->stats.GetDate(0, PosDate::kLastExit);
            rec->volume = 1;
            rec->entryPrice = 1000;
            rec->exitPrice = static_cast<float>(pl + 1000);
            rec->profit = static_cast<float>(pl);
            rec->barNumber = static_cast<uint16_t>(run.scratch->GetPosCount() + 1);
            run.scratch->Add(rec.get(), 0, 0);
            // The run owns the records for as long as it lives. Moving the unique_ptr does not
            // move the record, so the pointer given to Add stays valid.
            run.scratchPositions.push_back(std::move(rec));
        }
        if (chart) {
            const float y = equityStyle ? static_cast<float>(equity) : static_cast<float>(g->stats.GetVal(0, compareStat));
            chart->AddValueToTrack(tracks.main, static_cast<float>(k), y, g->valueText);
            if (longTrack)
                chart->AddValueToTrack(longTrack, static_cast<float>(k), static_cast<float>(g->stats.GetVal(1, compareStat)), g->valueText);
            if (shortTrack)
                chart->AddValueToTrack(shortTrack, static_cast<float>(k), static_cast<float>(g->stats.GetVal(2, compareStat)), g->valueText);
            tracks.AddBollinger(*chart, static_cast<float>(k), y);
            continue;
        }
        // Profit factor and average are left blank for a group without positions; the trailing
        // tabs keep the number of cells the same.
        if (positions > 0)
            text.Format("%d\t%s\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%d", k, static_cast<const char*>(g->typeName),
                        static_cast<const char*>(g->valueText), equity, pl, g->stats.GetVal(0, PosVal::kPF),
                        g->stats.GetVal(0, PosVal::kAvgTrdAmt), positions);
        else
            text.Format("%d\t%s\t%s\t%.2f\t%.2f\t\t\t", k, static_cast<const char*>(g->typeName),
                        static_cast<const char*>(g->valueText), equity, pl);
        m_gridRows.Add(text);
    }
    return 0;
}

// e is the value of the equity column, worked out by the caller: the running equity, or the single
// result in a distribution. i counts from 0 and is shown from 1.
void CPosSet::FormatPositionRow(const CPosRec& p, int i, double e, bool barColumn, CTxt& out) const {
    char entryPrice[48], exitPrice[48], bar[16];
    PriceText(p.entryPrice, m_priceDecimals, entryPrice, sizeof entryPrice);
    PriceText(p.exitPrice, m_priceDecimals, exitPrice, sizeof exitPrice);
    bar[0] = 0;
    if (barColumn) std::snprintf(bar, sizeof bar, "%u", static_cast<unsigned>(p.barNumber));
    const float cost = p.GetCostBasis();
    const float sales = p.GetSalesPrice();
    const CKLXDateTime& a = p.entry;
    const CKLXDateTime& b = p.exit;
    // One byte longer than the fields and filled with zeros, so a symbol or label that uses its
    // full width is still terminated after the copy.
    char symbol[CPosRec::kSymbolSize + 1] = {}, label[CPosRec::kLabelSize + 1] = {};
    std::memcpy(symbol, p.symbol, static_cast<size_t>(p.SymbolLen()));
    std::memcpy(label, p.label, static_cast<size_t>(p.LabelLen()));
    out.Format("%d\t%.2f\t%s\t%02d/%02d/%04d\t%02d:%02d:%02d\t%02d/%02d/%04d\t%02d:%02d:%02d\t%d\t%s\t%s\t%.2f\t%.2f%%\t%.2f\t%.2f\t%.2f\t%.2f\t%s\t%s",
               i + 1, e, symbol, a.month, a.day, a.year + 1900, a.hour, a.minute, a.second, b.month, b.day,
               b.year + 1900, b.hour, b.minute, b.second, p.volume, entryPrice, exitPrice,
               static_cast<double>(p.profit), static_cast<double>(p.GetPLPercent(nullptr)), static_cast<double>(p.fee),
               static_cast<double>(cost), static_cast<double>(sales), HoursHeld(p), label, bar);
}
