// The position filter: the filter text and the narrowing of a set to the positions that pass.
#include "positions/PosFilter.h"

#include <cstdlib>

#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

// Narrows a position set to the positions that meet a filter text. CPosSet::Filter has
// CPosFilterText::Parse turn the text into conditions, asks Passes about each position, empties
// the set and refills it with copies of those that passed, then sorts, derives and regroups. A
// text that Parse refuses ends the run before the set is touched.
constexpr int kFields = 10;
constexpr int kMarkSet = 100;

CTxt TrimmedField(const char* filter, int n) {
    CTxt t;
    strfldTxt(filter, '|', n, n, t);
    t.Trim(' ');
    return t;
}

std::vector<CTxt> ListEntries(const char* text) {
    CTxtArray list;
    list.LoadFromFields(text, ',', 1);
    std::vector<CTxt> entries;
    for (int i = 0; i < list.GetSize(); ++i) entries.emplace_back(list.GetAtTxt(i));
    return entries;
}

int SecondsOf(const char* text) {
    CKLXDateTime t;
    t.SetTime(text);
    return t.GetTimeSec();
}

// A symbol field of full width has no terminator.
CTxt SymbolOf(const CPosRec& p) {
    // One byte longer than the field and zero-filled, so the text still ends when all kSymbolSize
    // characters are copied.
    char buf[CPosRec::kSymbolSize + 1] = {};
    for (int i = 0; i < CPosRec::kSymbolSize && p.symbol[i]; ++i) buf[i] = p.symbol[i];
    return CTxt(buf);
}

// False for an empty list: an empty drop list drops nothing, while Passes must test the keep list
// for emptiness first.
bool AnyStartsWith(const std::vector<CTxt>& entries, const char* symbol) {
    for (const CTxt& e : entries)
        if (StrCmpNoCase(symbol, e, 2) == 0) return true;
    return false;
}

int Mark(const CTxt& text, bool exitMark) {
    if (text.IsEmpty()) return -1;
    const int v = std::atoi(text);
    if (v == 0) return 0;
    // "250" requires the entry mark but sets no condition on the exit mark; "50" sets none on
    // either.
    return (exitMark ? v == kMarkSet : v >= kMarkSet) ? 1 : -1;
}

}  // namespace

// Starts from a fresh object so that no condition of an earlier text survives. After an error the
// fields read before it stay set, so the result is usable only on 0.
int CPosFilterText::Parse(const char* filter, CTxt& error) {
    *this = CPosFilterText();
    if (!filter) filter = "";
    if (filter[0] == '*') {
        m_indexForm = true;
        m_indexFrom = strfldInt(filter + 1, ',', 1);
        m_indexTo = strfldInt(filter + 1, ',', 2);
        return 0;
    }
    CTxt f[kFields + 1];
    for (int n = 1; n <= kFields; ++n) f[n] = TrimmedField(filter, n);

    if (f[1].IsFilled()) {
        if (m_from.SetDTCheck(f[1]) < 0) {
            error.Format("Invalid from date '%s", static_cast<const char*>(f[1]));
            return -1;
        }
        m_hasFrom = true;
    }
    if (f[2].IsFilled()) {
        if (m_to.SetDTCheck(f[2]) < 0) {
            error.Format("Invalid to date '%s", static_cast<const char*>(f[2]));
            return -2;
        }
        m_hasTo = true;
    }
    m_keep = ListEntries(f[3]);
    m_drop = ListEntries(f[4]);
    for (const CTxt& w : ListEntries(f[5])) {
        CTxt start, end;
        strfldTxt(w, '-', 1, 1, start);
        strfldTxt(w, '-', 2, 2, end);
        // "09:30-10:00" is kept as 34200 and 36000, the measure Passes takes of the entry time.
        m_windows.push_back({SecondsOf(start), SecondsOf(end)});
    }
    for (const CTxt& d : ListEntries(f[6])) {
        CTxt name;
        strfldTxt(d, '-', 1, 1, name);
        name.Trim(' ');
        const int day = CKLXDateTime::GetWeekDayVal(name, 0);
        if (day < 0) {
            error.Format("Invalid WeekDay '%s'", static_cast<const char*>(name));
            return -4;
        }
        // Sunday is bit 0, so Monday and Wednesday give 2 | 8 = 10; a day named twice changes
        // nothing.
        m_weekdays |= 1 << day;
    }
    m_entryMark = Mark(f[7], false);
    m_exitMark = Mark(f[8], true);
    m_longsOnly = std::atoi(f[9]) == 1;
    m_shortsOnly = std::atoi(f[10]) == 1;
    return 0;
}

bool CPosFilterText::Passes(const CPosRec& p, int index) const {
    if (m_indexForm) return index >= m_indexFrom && index <= m_indexTo;
    if (m_hasFrom && p.entry.Compare(&m_from, 6) < 0) return false;
    if (m_hasTo && p.exit.Compare(&m_to, 6) > 0) return false;
    if (!m_keep.empty() || !m_drop.empty()) {
        const CTxt symbol = SymbolOf(p);
        if (!m_keep.empty() && !AnyStartsWith(m_keep, symbol)) return false;
        // Drop is asked after keep, so a symbol matching both lists is dropped.
        if (AnyStartsWith(m_drop, symbol)) return false;
    }
    if (!m_windows.empty()) {
        const int sec = p.entry.GetTimeSec();
        bool inside = false;
        for (const TimeWindow& w : m_windows) inside = inside || (sec >= w.fromSec && sec <= w.toSec);
        if (!inside) return false;
    }
    if (m_weekdays != 0 && !(m_weekdays & (1 << p.entry.GetWeekDay(0)))) return false;
    const bool entryDoubtful = (p.flags & CPosRec::kFlagEntryDoubtful) != 0;
    const bool exitDoubtful = (p.flags & CPosRec::kFlagExitDoubtful) != 0;
    if (m_entryMark >= 0 && entryDoubtful != (m_entryMark == 1)) return false;
    if (m_exitMark >= 0 && exitDoubtful != (m_exitMark == 1)) return false;
    // A volume of 0 meets neither switch, and with both switches on nothing passes.
    if (m_longsOnly && p.volume <= 0) return false;
    if (m_shortsOnly && p.volume >= 0) return false;
    return true;
}

int CPosSet::Filter(const char* text, CTxt& error) {
    CPosFilterText filter;
    const int parsed = filter.Parse(text, error);
    if (parsed < 0) return parsed;

    // The positions in the order of the set's statistics; those that pass are copied before the set
    // is emptied.
    std::vector<CPosRec*> kept;
    const CPosStats& stats = GetStats();
    for (int i = 0; i < stats.GetPosCount(); ++i) {
        const CPosRec* p = stats.GetPos(i);
        if (filter.Passes(*p, i)) kept.push_back(new CPosRec(*p));
    }
    const CTxt path = filePath;
    // Counted before Reset, while the statistics still hold the old positions, and added to those
    // hidden earlier: with 20 hidden, 30 kept of 100 make 90.
    const int hidden = m_hiddenPositions + stats.GetPosCount() - static_cast<int>(kept.size());
    Reset();
    m_hiddenPositions = hidden;
    for (CPosRec* p : kept) AddPos(p);
    // Must come before BuildGroups, whose groups refer to positions by index.
    SortPos();
    GetStats().Derive();
    // The set already holds just the kept positions here, so a failure does not bring the old ones
    // back.
    if (BuildGroups(error, 0) < 0) {
        filePath = path;
        return POSSET_GROUPS_FAILED;
    }
    filePath = path;
    return GetPosCount();
}
