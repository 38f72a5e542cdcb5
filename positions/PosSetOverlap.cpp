// The overlap check: the set keeps only the positions that overlap in time no position of the same
// symbol in another file; the overlaps go to the report "<file path>-Overlap.CSV".
#include <vector>

#include "Core/TxtArray.h"
#include "positions/PosOverlapFinder.h"
#include "positions/PosRec.h"
#include "positions/PosScratchSet.h"
#include "positions/PosSet.h"
#include "positions/PosSetPrompts.h"

namespace {

const char* KindText(int kind) {
    switch (kind) {
        case 1:
            return "Overlapping Start Date";
        case 2:
            return "Overlapping End Date";
        default:
            return "Overlapping Start+End Date";
    }
}

}  // namespace

int CPosSet::CheckOverlap(const char* path, CTxt& error, CTxt* reportPath) {
    CPosWaitCursor wait;
    if (reportPath) reportPath->Empty();
    CPosSet other;
    other.sortByBarNumber = sortByBarNumber;
    if (OpenScratchSet(other, path, error) < 0) return PosOverlap::kOpenFailed;

    // Copies of the positions in the order of the statistics; the set is emptied and takes back
    // those that overlap nothing.
    std::vector<CPosRec> checked;
    checked.reserve(static_cast<size_t>(GetStats().GetPosCount()));
    for (int i = 0; i < GetStats().GetPosCount(); ++i) checked.push_back(*GetStats().GetPos(i));
    const CTxt setPath(filePath);
    const int hiddenBefore = m_hiddenPositions;
    Reset();

    CTxtArray lines;
    const int mostLines = 5 + 4 * static_cast<int>(checked.size());  // every position overlapping
    lines.SetSizeInit(mostLines < 1024 ? mostLines : 1024, mostLines);
    CTxt line;
    lines.Add("");  // the summary, known at the end
    lines.Add("==========================================================");
    line.Format("%d Pos,%s", static_cast<int>(checked.size()),
                static_cast<const char*>(ForwardSlashes(setPath)));
    lines.Add(line);
    line.Format("%d Pos,%s", other.GetPosCount(), static_cast<const char*>(ForwardSlashes(path)));
    lines.Add(line);

    std::vector<const CPosRec*> queries;
    queries.reserve(checked.size());
    for (const CPosRec& s : checked) queries.push_back(&s);
    const std::vector<CPosOverlapHit> hits = FindFirstOverlaps(other, queries);

    const int decimals = GetPriceDecimals();
    bool columnsWritten = false;
    int kept = 0;
    CTxt text;
    for (size_t i = 0; i < checked.size(); ++i) {
        const CPosOverlapHit& hit = hits[i];
        if (hit.index < 0) {
            AddPos(new CPosRec(checked[i]));
            ++kept;
            continue;
        }
        if (!columnsWritten) {
            lines.Add("Symbol,StartDate,StartTime,EndDate,EndTime,Volume,Entry,Exit,PL$,BarNbr,");
            columnsWritten = true;
        }
        lines.Add(KindText(hit.kind));
        checked[i].GetTxt(text, 4, decimals);
        lines.Add(text);
        other.GetPos(hit.index)->GetTxt(text, 4, decimals);
        lines.Add(text);
        lines.Add("");
    }

    m_hiddenPositions = hiddenBefore + static_cast<int>(checked.size()) - kept;
    SortPos();
    GetStats().Derive();
    const int grouped = BuildGroups(error, 0);
    filePath = static_cast<const char*>(setPath);
    if (grouped < 0) return PosOverlap::kGroups;

    line.Format("Detected %d Non-Overlaping Positions from %d Positions - checked against %d Positions", kept,
                static_cast<int>(checked.size()), other.GetPosCount());
    lines.SetAt(0, line);
    CTxt report(setPath), message;
    report.AddToFn("Overlap", 1);
    report.MakeFileExt("CSV");
    if (lines.SaveToFile(report, message, 0, 0) < 0) {
        // The set is narrowed already: the count stands, and the caller learns there is no report.
        error.Format("Kept %d of %d positions; the overlap report was not saved:\r\n%s", kept,
                     static_cast<int>(checked.size()), static_cast<const char*>(message));
        return kept;
    }
    error = static_cast<const char*>(report);
    if (reportPath) *reportPath = static_cast<const char*>(report);
    return kept;
}
