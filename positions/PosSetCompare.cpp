// The comparison of the set with the positions of another file: every position paired with the
// nearest of the other file entered within a tolerance, graded, the other file's unpaired positions
// listed, one match percentage; the report "<current file>-Cmp.CSV".
#include <iterator>

#include "Core/MsgBox.h"
#include "Core/TxtArray.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosMatchIndex.h"
#include "positions/PosRec.h"
#include "positions/PosScratchSet.h"
#include "positions/PosSet.h"
#include "positions/PosSetPrompts.h"

namespace {

// Pairs the positions of this set with those of another file and turns the result into CSV lines
// and one score from 0 to 100. CompareFile drives the run: CompareWithFile loads the other file
// into a temporary set, CompareSets writes the lines and computes the score, and the report is
// then saved and opened. A negative result means failure all along this path, which is why the
// score must not fall below 0. FindMatch is a separate single lookup by linear scan; CompareSets
// pairs through CPosMatchIndex instead.
constexpr float kFullMatch = 100;
// Only printed: the total loses one position's weight per unpaired position, which is what -100
// percent of that weight amounts to.
constexpr double kExtraMatch = -100;  // the match shown for a position of the other file left unpaired

// The commas place the text: eleven put the legend under Status, the twelfth column, where the
// PART codes appear. Case matters in the codes: X is the exit price, x the end date.
const char* const kReportHead[] = {
    ",,,,,,,,,,,PART-???,Partial Match Codes:",
    ",,,,,,,,,,,S=,Start Date different",
    ",,,,,,,,,,,E=,Entry Price different",
    ",,,,,,,,,,,X=,Exit Price different",
    ",,,,,,,,,,,V=,Volume/Shares different",
    ",,,,,,,,,,,x=,End Date different",
    "",
    "REFERENCE POSITIONS,,,,,,,,,,,,,COMPARISON POSITIONS",
    "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrc,ExitPrc,Profit/"
    "Loss$,Flg,,Status,Match%,Symbol,"
    "EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrc,ExitPrc,Profit/Loss$,Flg",
};

}  // namespace

// Returns the nearest untaken position on the same side, or null when none lies within the
// tolerance. At equal distance the lower index wins, since only a smaller distance replaces the
// best.
CPosRec* CPosSet::FindMatch(const CPosRec* p, int toleranceMinutes, const std::vector<char>& taken) const {
    if (!p) return nullptr;
    const bool bySymbol = compareSymbols == 1;
    const std::string symbolKey = bySymbol ? PosLowerKey(p->symbol, CPosRec::kSymbolSize) : std::string();
    CPosRec* best = nullptr;
    int64_t bestMinutes = 0;
    for (int i = 0; i < GetPosCount(); ++i) {
        CPosRec* r = GetPos(i);
        if (!PosSidesAgree(*p, *r)) continue;
        if (bySymbol && PosLowerKey(r->symbol, CPosRec::kSymbolSize) != symbolKey) continue;
        // A taken list shorter than the set is allowed; positions beyond its end count as free.
        if (static_cast<size_t>(i) < taken.size() && taken[static_cast<size_t>(i)]) continue;
        const int64_t minutes = PosEntryDistanceMinutes(*p, *r);
        if (minutes > toleranceMinutes) continue;
        if (minutes == 0) return r;
        if (!best || minutes < bestMinutes) {
            best = r;
            bestMinutes = minutes;
        }
    }
    return best;
}

float CPosSet::CompareSets(CPosSet& other, CTxtArray& lines, CTxt&, int toleranceMinutes) {
    // Must come before the index is built: the numbers that Take returns are used with
    // other.GetPos below, so the order may not change afterwards.
    other.SortPos();
    const int count = GetPosCount();
    // A set without positions weighs nothing: its comparison ends with the total 0.
    const double weight = count > 0 ? 100.0 / count : 0.0;
    const int decimals = GetPriceDecimals();

    // Head, a line per position of either set, two empty lines and the total: allocated at once.
    const int lineCount =
        lines.GetSize() + 3 + static_cast<int>(std::size(kReportHead)) + count + 2 + other.GetPosCount() + 1;
    lines.SetSizeInit(lineCount, lineCount);

    CTxt line;
    lines.Add("Comparing,Position Sets:");
    line.Format("Reference,,%s", static_cast<const char*>(other.currentFile));
    lines.Add(line);
    line.Format("Compare,,%s", static_cast<const char*>(ForwardSlashes(currentFile)));
    lines.Add(line);
    for (const char* head : kReportHead) lines.Add(head);

    CPosMatchIndex pairs(other, toleranceMinutes, other.compareSymbols);
    double total = 0;
    CTxt ours, theirs, codes;
    for (int i = 0; i < count; ++i) {
        const CPosRec* p = GetPos(i);
        p->GetTxt(ours, 4, decimals);
        // Positions choose in this set's order, so an earlier one can take a partner that a later
        // one would have matched better.
        const int j = pairs.Take(*p);
        if (j < 0) {
            line.Format("%s,,MISSING,0,", static_cast<const char*>(ours));
            lines.Add(line);
            continue;
        }
        const CPosRec* q = other.GetPos(j);
        codes.Empty();
        const float match = p->GetMatchCodes(q, codes);
        q->GetTxt(theirs, 4, decimals);
        if (match >= kFullMatch)
            line.Format("%s,,MATCH,%.2f,%s", static_cast<const char*>(ours), static_cast<double>(match),
                        static_cast<const char*>(theirs));
        else
            line.Format("%s,,PART-%s,%.2f,%s", static_cast<const char*>(ours),
                        static_cast<const char*>(codes), static_cast<double>(match),
                        static_cast<const char*>(theirs));
        lines.Add(line);
        // With 4 positions the weight is 25: a full match adds 25, an 80 percent match 20, a
        // missing one nothing.
        total += static_cast<double>(match) / 100.0 * weight;
    }

    lines.Add("");
    lines.Add("");
    for (int j = 0; j < other.GetPosCount(); ++j) {
        if (pairs.IsTaken(j)) continue;
        other.GetPos(j)->GetTxt(theirs, 4, decimals);
        line.Format(",,,,,,,,,,,EXTRA,%.2f,%s", kExtraMatch, static_cast<const char*>(theirs));
        lines.Add(line);
        total -= weight;
    }
    // Extras can outweigh matches: 1 matched position and 3 extras give 100 - 300, reported as 0.
    if (total < 0) total = 0;
    line.Format(",,,,,,,,,,TOTAL,MATCH,%.2f", total);
    lines.Add(line);
    return static_cast<float>(total);
}

float CPosSet::CompareWithFile(const char* path, CTxt& error, CTxtArray& lines, int toleranceMinutes) {
    CPosSet other;
    other.sortByBarNumber = sortByBarNumber;
    if (OpenScratchSet(other, path, error) < 0) {
        // Copied first because Format writes into the same text it would be reading from.
        const CTxt reason(error);
        error.Format("Error in Compare File:\r\n%s", static_cast<const char*>(reason));
        return PosCompare::kOpenFailed;
    }
    return CompareSets(other, lines, error, toleranceMinutes);
}

int CPosSet::CompareFile(const char* path, int toleranceMinutes) {
    CPosWaitCursor wait;
    CTxtArray lines;
    CTxt error;
    // The score itself is dropped here; the user finds it in the report's TOTAL line.
    if (CompareWithFile(path, error, lines, toleranceMinutes) < 0) {
        PosSetPrompts().ShowMessage(error, KLX_MB_ICONINFORMATION);
        return PosCompare::kFailed;
    }
    CTxt report(currentFile);
    report.AddToFn("Cmp", 1);
    report.MakeFileExt("CSV");
    CTxt message;
    if (lines.SaveToFile(report, message, 0, 0) < 0) {
        PosSetPrompts().ShowMessage(message, KLX_MB_ICONERROR);
        return PosCompare::kReportNotWritten;
    }
    PosSetPrompts().OpenReport(report);
    return PosCompare::kReportOpened;
}
