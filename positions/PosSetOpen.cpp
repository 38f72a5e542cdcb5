// Opening a file into a set and the load options applied after every open: joining split
// positions, shifting times and scaling volumes. Also the tests whether a path is the set's file.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Core/Log.h"
#include "Core/ProgressFeed.h"
#include "Core/StrUtil.h"
#include "Core/Ini.h"
#include "positions/PosArrays.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kProgressOffStep = -200;  // a step this far below 0 switches the progress feed off

int Sign(int32_t v) { return (v > 0) - (v < 0); }

// Positions that are parts of one split position: same entry and exit to the second, same prices,
// same side.
bool IsSplitPart(const CPosRec& p, const CPosRec& q) {
    return PosTimeKey(p.entry) == PosTimeKey(q.entry) && PosTimeKey(p.exit) == PosTimeKey(q.exit) &&
           p.entryPrice == q.entryPrice && p.exitPrice == q.exitPrice && Sign(p.volume) == Sign(q.volume);
}

int32_t Saturated(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The path with forward slashes, without its extension (part 6) or as file name alone (part 2).
CTxt PathPartOf(const char* path, int part) {
    CTxt in(path), out;
    in.Replace('\\', '/');
    in.GetFileTxt(part, out);
    return out;
}

// Positions changed in place: the statistics are computed again over the set in its order, from the
// same starting equity, and (grouped) derived and the groups built again.
void RestateStatistics(CPosSet& set, bool grouped) {
    set.ClearGroups();
    set.SortPos();
    CPosStats& stats = set.GetStats();
    stats.Reset(static_cast<float>(stats.GetVal(0, PosVal::kEquStart)));
    for (int i = 0; i < set.GetPosCount(); ++i) stats.Add(set.GetPos(i), set.joinRoot, set.GetPeakOffset());
    if (!grouped) return;
    stats.Derive();
    CTxt error;
    set.BuildGroups(error, 0);
}

}  // namespace

int CPosSet::Open(const char* path, CTxt& error, int refuseOpen) {
    return OpenFile(path, error, refuseOpen, false);
}

int CPosSet::OpenPositions(const char* path, CTxt& error, int refuseOpen) {
    // With JoinRoot every addition to statistics may shorten a symbol again (a root that itself
    // ends like a contract month), grouping included: only the complete open gives its symbols.
    return OpenFile(path, error, refuseOpen, joinRoot != 1);
}

int CPosSet::OpenFile(const char* path, CTxt& error, int refuseOpen, bool positionsOnly) {
    NoteRefusedRows(0, "", "", "");
    if (refuseOpen == 1 && IsFileOpen(path)) {
        error.Format("File is already opened:\r\n%s", path ? path : "");
        return POSSET_ALREADY_OPEN;
    }
    // What the set shows stays aside until the file and its load options are in: a failure on the
    // way (memory that runs out) gives it back.
    ParkedContent parked;
    return RunRestoring(parked, error, path, [&] {
        if (IniGetBool("Vostrel", "Tirvalo", 1) == 0) TirvaloUpdate(nullptr, kProgressOffStep, 2);
        CTxt bar, background;
        IniReadTxt("SYS", "BarColour", "0,0,255", bar);
        IniWriteString("SYS", "BarColour", bar);
        IniReadTxt("SYS", "BkColour", "255,255,0", background);
        IniWriteString("SYS", "BkColour", background);
        TirvaloText(bar, background);

        const CTxt ext = PathPartOf(path, 3);
        if (StrCmpNoCase(ext, "csv", 1) != 0 && StrCmpNoCase(ext, "txt", 1) != 0) {
            if (filePath.IsEmpty()) filePath = path;
            const CTxt file = filePath;
            if (positionsOnly) {
                // What LoadZVM and the load options leave, less the derived statistics and the groups.
                const int read = ReadZVMParked(file, error, 1, 1, parked);
                if (read < 0) return read;
                SortPos();
                currentFile = filePath;
                if (description.IsEmpty()) description = filePath;
                return ApplyLoadOptions(false);
            }
            const int loaded = LoadZVMParked(file, error, 1, 1, parked);
            if (loaded < 0) return loaded;
            return ApplyLoadOptions();
        }
        if (ImportTextParked(path, error, parked) < 0) return POSSET_IMPORT_FAILED;
        if (description.IsEmpty()) description = filePath;
        ApplyLoadOptions();
        return 0;
    });
}

int CPosSet::ApplyLoadOptions() { return ApplyLoadOptions(true); }

int CPosSet::ApplyLoadOptions(bool grouped) {
    if (IniGetBool("Vostrel", "ConsolidatePositions", 1) == 1) JoinSplitPositions(grouped);
    ShiftAndScalePositions(grouped);
    return GetPosCount();
}

int CPosSet::ConsolidatePositions() { return JoinSplitPositions(true); }

int CPosSet::JoinSplitPositions(bool grouped) {
    const int n = GetPosCount();
    // All the memory the joining needs is taken before any position changes.
    std::vector<char> joined(static_cast<size_t>(n), 0);
    std::vector<CPosRec*> parts;
    std::vector<CPosRec*> remaining;
    parts.reserve(static_cast<size_t>(n));
    remaining.reserve(static_cast<size_t>(n));
    int joinedCount = 0;
    for (int i = 0; i < n; ++i) {
        if (joined[static_cast<size_t>(i)]) continue;
        CPosRec* p = GetPos(i);
        for (int j = i + 1; j < n && IsSplitPart(*p, *GetPos(j)); ++j) {
            const CPosRec* q = GetPos(j);
            p->volume = Saturated(static_cast<int64_t>(p->volume) + q->volume);
            p->profit += q->profit;
            p->fee += q->fee;
            joined[static_cast<size_t>(j)] = 1;  // not looked at again by the outer pass
            ++joinedCount;
        }
    }
    if (joinedCount > 0) {
        // Nothing may point at the joined parts: the groups go first.
        ClearGroups();
        for (int i = 0; i < n; ++i) (joined[static_cast<size_t>(i)] ? parts : remaining).push_back(GetPos(i));
        const float startingEquity = static_cast<float>(GetStats().GetVal(0, PosVal::kEquStart));
        GetStats().Reset(startingEquity);
        m_positions.RemoveAll();
        try {
            for (CPosRec* p : remaining) AddPos(p);
        } catch (...) {
            // Memory ran out: what the set did not take goes with the joined parts (the loader
            // that called gives the set back as it was).
            for (size_t i = static_cast<size_t>(GetPosCount()); i < remaining.size(); ++i) delete remaining[i];
            for (CPosRec* p : parts) delete p;
            throw;
        }
        for (CPosRec* p : parts) delete p;
    }
    if (GetPosCount() > 0) LOGTRACE("LoadZVM", 0, "Consolidated %d Position ", GetPosCount());
    if (joinedCount > 0) RestateStatistics(*this, grouped);
    return joinedCount;
}

int CPosSet::AdjustPositions() { return ShiftAndScalePositions(true); }

int CPosSet::ShiftAndScalePositions(bool grouped) {
    const int shift = IniGetInt("Vostrel", "ShiftPosTime", 0);
    const int factor = IniGetInt("Vostrel", "SizeFactor", 1);
    int changed = 0;
    if (shift != 0 || factor > 1) {
        for (int i = 0; i < GetPosCount(); ++i) {
            CPosRec* p = GetPos(i);
            if (shift != 0) {
                p->entry.ShiftTime(shift);
                p->exit.ShiftTime(shift);
            }
            if (factor > 1) p->volume = Saturated(static_cast<int64_t>(p->volume) * factor);
            ++changed;
        }
    }
    LOGTRACE("LoadZVM", 0, "Adjusted %d/%d Position Times by %d Seconds (Size=%d)", changed, GetPosCount(),
             shift, factor);
    // Times and volumes steer the order, the statistics and the groups.
    if (changed > 0) RestateStatistics(*this, grouped);
    return GetPosCount();
}

int CPosSet::IsSameFile(const char* path) const {
    if (!path || !*path || currentFile.IsEmpty()) return 0;
    return StrCmpNoCase(PathPartOf(path, 2), PathPartOf(currentFile, 2), 1) == 0 ? 1 : 0;
}

int CPosSet::IsFileOpen(const char* path) const {
    if (!path || !*path || currentFile.IsEmpty() || GetPosCount() < 1) return 0;
    return StrCmpNoCase(PathPartOf(path, 6), PathPartOf(currentFile, 6), 1) == 0 ? 1 : 0;
}
