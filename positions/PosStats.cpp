// The statistics object: reset, the running values of each added position, the lists and accessors.
#include "positions/PosStats.h"

#include <algorithm>
#include <cinttypes>
#include <memory>

#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "positions/PosArrays.h"
#include "positions/PosRec.h"
#include "positions/PosSortKeys.h"

using namespace PosVal;

namespace {

// Unit factors held as 32-bit floats, as every build computes them.
constexpr float kHoursPerSecond = 1.0f / 3600;
constexpr float kDaysPerHour = 1.0f / 24;
constexpr float kDaysPerSecond = 1.0f / 86400;

bool IsAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Futures contracts of one root are joined under "@root": "ESZ19" and "ES-DEC" become "@ES".
// Symbols of 4 characters or fewer, and those without a contract month, stay.
void JoinRoot(CPosRec& p) {
    // The text is cut at its first '=' and then takes one of two paths. With a dash, the part
    // before the first dash is the root. Without one, the end must be a letter and two digits,
    // which are dropped. If neither form fits, the record is left as it was.
    const int length = p.SymbolLen();
    if (length <= 4) return;
    char t[CPosRec::kSymbolSize + 1];  // the symbol before its first '='
    int n = 0;
    for (; n < length && p.symbol[n] != '='; ++n) t[n] = p.symbol[n];
    int dash = -1;
    // The search starts at 1, so a dash in first place does not count as the end of a root.
    for (int i = 1; i < n && dash < 0; ++i)
        if (t[i] == '-') dash = i;

    char root[CPosRec::kSymbolSize + 2];
    int r = 0;
    if (dash < 0) {
        for (int i = 0; i < n; ++i) t[i] = Upper(t[i]);
        // The cut at '=' can leave fewer than 3 characters of a longer symbol, so n is tested
        // before t[n - 3] is read. "ESZ19" has n = 5: 'Z', '1' and '9' pass, and the two
        // characters before them are kept.
        if (n < 3 || !IsAsciiAlpha(t[n - 3]) || !IsAsciiDigit(t[n - 2]) || !IsAsciiDigit(t[n - 1])) return;
        if (t[0] != '@') root[r++] = '@';
        for (int i = 0; i < n - 3; ++i) root[r++] = t[i];
    } else {
        root[r++] = '@';
        for (int i = 0; i < dash; ++i) root[r++] = Upper(t[i]);
    }
    // A joined name holds at most 9 characters, '@' included; longer roots are cut there.
    root[std::min(r, 9)] = 0;
    p.SetSymbol(root);
}

int CompareBars(const CPosRec* a, const CPosRec* b) {
    // The larger bar number first.
    return (a->barNumber < b->barNumber) - (a->barNumber > b->barNumber);
}

// The sort passes the address of a list slot, not the record, so one more dereference is needed.
const CPosRec* SlotRec(const void* slot) { return *static_cast<CPosRec* const*>(slot); }

// A position's duration in hours.
float PosHours(const CPosRec& p) { return static_cast<float>(p.entry.GetDiffSec(&p.exit)) * kHoursPerSecond; }

}  // namespace

int ComparePosByResult(const void* a, const void* b) {
    const CPosRec* x = SlotRec(a);
    const CPosRec* y = SlotRec(b);
    if (x->profit != y->profit) return x->profit > y->profit ? -1 : 1;
    return CompareBars(x, y);
}

int ComparePosByPercent(const void* a, const void* b) {
    const CPosRec* x = SlotRec(a);
    const CPosRec* y = SlotRec(b);
    const float px = x->GetReturnPercent();
    const float py = y->GetReturnPercent();
    if (px != py) return px > py ? -1 : 1;
    return CompareBars(x, y);
}

CPosStats::CPosStats() {
    PresizePosList(m_positions);
    Reset(IniGetFloat("Vostrel", "StartingCapital", 5000.0f));
    m_baseRate = IniGetFloat("Vostrel", "BaseRate", 5.0f);
}

// m_values has no initializer of its own; Reset gives it its first values.
CPosStats::CPosStats(float startingEquity, float baseRate) : m_baseRate(baseRate) { Reset(startingEquity); }

// This empties the lists only. The records belong to others and outlive the statistics.
CPosStats::~CPosStats() { Reset(5000.0f); }

// This also ends the listing by indexes, so ListIndexesInto has to be called again before the next
// AddIndex. The base rate is left as it is.
void CPosStats::Reset(float startingEquity) {
    for (int c = 0; c < kColumns; ++c) {
        for (double& v : m_values[c]) v = 0;
        for (CKLXDateTime& d : m_dates[c]) d.Reset();
        m_values[c][kEqu] = m_values[c][kEquStart] = startingEquity;
    }
    RemoveAll();
}

// The kept values stay as they are; a new run of additions needs Reset instead.
void CPosStats::RemoveAll() {
    m_positions.RemoveAll();
    m_byResult.RemoveAll();
    m_byPercent.RemoveAll();
    ClearIndexes();
}

void CPosStats::Reserve(int positions) {
    if (!m_indexed && positions > m_positions.GetCapacity()) m_positions.SetSize(positions);
}

// m_indexed decides which list is in use: null means m_positions. Both members are cleared
// together, so that no indexes remain without their list.
void CPosStats::ClearIndexes() {
    m_indexed = nullptr;
    m_index = CPosIndexList();
}

// The result is the place among the members, not the index in the other list: with members 4, 7, 9
// and p at entry 7 it is 1. The search reads the other list, so p must still be in it; once the
// entry is gone, RemoveIndex is the call to use.
int CPosStats::RemovePos(const CPosRec* p) {
    CPosRec* rec = const_cast<CPosRec*>(p);  // compared as an address only
    int i = -1;
    if (m_indexed) {
        std::vector<int> members = m_index.ToVector();
        for (int k = 0; k < static_cast<int>(members.size()) && i < 0; ++k)
            if (members[static_cast<size_t>(k)] < m_indexed->GetSize() &&
                m_indexed->GetAt(members[static_cast<size_t>(k)]) == rec)
                i = k;
        if (i < 0) return -1;
        members.erase(members.begin() + i);
        m_index.FromVector(members);
    } else {
        i = m_positions.GetPtrIndex(rec);
        if (i < 0) return -1;
        m_positions.RemoveAt(i);
    }
    // Taking p out of the orders too keeps their length equal to the list's, so a current order
    // goes on answering without a new sort.
    for (auto* list : {&m_byResult, &m_byPercent}) {
        const int j = list->GetPtrIndex(rec);
        if (j >= 0) list->RemoveAt(j);
    }
    return i;
}

void CPosStats::Add(CPosRec* p, int joinRoot, int peakSwitch) {
    if (!p) return;
    if (m_indexed) {  // from here on the statistics keep their own list
        const std::vector<int> members = m_index.ToVector();
        if (m_positions.GetCapacity() < static_cast<int>(members.size()) + 1)
            m_positions.SetSize(static_cast<int>(members.size()) + 1);
        // An index outside the list becomes a null entry instead of being dropped, so the entries
        // behind it keep the numbers that kPeakIndex refers to.
        for (const int k : members)
            m_positions.Add(k >= 0 && k < m_indexed->GetSize() ? static_cast<CPosRec*>(m_indexed->GetAt(k)) : nullptr);
        ClearIndexes();
    }
    if (joinRoot == 1) JoinRoot(*p);
    Accumulate(p, AddToPosList(m_positions, p), peakSwitch, PosHours(*p));
}

// The arrays run parallel to the list, with a slot for a null entry as well, so a list index can
// be used on them directly. Volume 0 has side 0 here, while Accumulate books it with the longs.
void CPosStatsInputs::Fill(const SPtrArray& positions) {
    const size_t n = static_cast<size_t>(positions.GetSize());
    hours.resize(n);
    profit.resize(n);
    side.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const CPosRec* p = static_cast<const CPosRec*>(positions.GetAt(static_cast<int>(i)));
        hours[i] = p ? PosHours(*p) : 0;
        profit[i] = p ? p->profit : 0;
        side[i] = static_cast<int8_t>(!p ? -1 : p->volume > 0 ? 1 : p->volume < 0 ? 2 : 0);
    }
}

// Only the address of the list is kept and its entries are read at each access. Whoever removes or
// reorders entries must therefore call RemoveIndex or RenumberIndexes.
void CPosStats::ListIndexesInto(const SPtrArray* positions, int expected) {
    m_indexed = positions;
    m_index.Reset(expected);
}

// An index outside the list or a null entry adds nothing, so there can be fewer members than
// entries. The index is checked against the list but not against inputs, which must therefore
// cover the list at its present length.
void CPosStats::AddIndex(int index, int joinRoot, int peakSwitch, const CPosStatsInputs* inputs) {
    if (!m_indexed || index < 0 || index >= m_indexed->GetSize()) return;
    CPosRec* p = static_cast<CPosRec*>(m_indexed->GetAt(index));
    if (!p) return;
    if (joinRoot == 1) JoinRoot(*p);
    m_index.Add(index);
    Accumulate(p, m_index.GetSize() - 1, peakSwitch, inputs ? inputs->hours[static_cast<size_t>(index)] : PosHours(*p));
}

bool CPosStats::ListsInOrder(const SPtrArray& positions) const {
    const int n = positions.GetSize();
    if (GetPosCount() != n) return false;
    // For the same list it is enough that the members read 0, 1, 2 and so on; no record pointer
    // has to be fetched.
    if (m_indexed == &positions) {
        CPosIndexList::Reader reader(m_index);
        for (int i = 0; i < n; ++i)
            if (reader.Next() != i) return false;
        return true;
    }
    for (int i = 0; i < n; ++i)
        if (GetPos(i) != positions.GetAt(i)) return false;
    return true;
}

// Members behind the entry move even if the entry itself was no member: from 1, 3, 5, removing 3
// leaves 1, 4, and removing 2 gives 1, 2, 4. So every object that indexes the list needs this
// call.
void CPosStats::RemoveIndex(int index) {
    if (!m_indexed) return;
    std::vector<int> members = m_index.ToVector();
    size_t kept = 0;
    for (const int k : members)
        if (k != index) members[kept++] = k > index ? k - 1 : k;
    members.resize(kept);
    m_index.FromVector(members);
    // The entry is gone from the list (and its record usually deleted) before this is called, so
    // the orders cannot take out its pointer: they are forgotten until the next sort.
    m_byResult.RemoveAll();
    m_byPercent.RemoveAll();
}

// The members keep their order of addition and only their numbers change: members 0, 2 with
// newIndex {2, 0, 1} become 2, 1. The orders by result hold pointers and stay valid.
void CPosStats::RenumberIndexes(const int* newIndex, int count) {
    if (!m_indexed) return;
    std::vector<int> members = m_index.ToVector();
    for (int& k : members)
        if (k >= 0 && k < count) k = newIndex[k];
    m_index.FromVector(members);
}

// The kept values after the position p, added as entry e of the list.
void CPosStats::Accumulate(const CPosRec* p, int e, int peakSwitch, float hours) {
    const float r = p->profit;
    // Both columns start from the equity of column 0, so a side's curve shows the capital as if
    // only that side had been traded.
    const double s0 = m_values[0][kEquStart];
    const float days = hours * kDaysPerHour;
    // A result of exactly 0 counts as a loser and ends a run of winners.
    const bool winner = r > 0;
    // The position's times as numbers once, for both columns.
    const uint64_t entryKey = PosTimeKey(p->entry), exitKey = PosTimeKey(p->exit);

    bool newPeak = false;
    int peakDistance = 0;
    float peakDays = 0;
    // Column 0 must come first: the drawup percent of the side column divides by column 0's
    // equity, which has to include this position already. Volume 0 goes to column 1.
    const int columns[2] = {0, p->volume < 0 ? 2 : 1};
    for (int c : columns) {
        double* v = m_values[c];
        CKLXDateTime* d = m_dates[c];
        const bool first = v[kCntGain] == 0 && v[kCntLoss] == 0;
        // The equity before the first position counts as the first high and low, dated at its
        // entry. With 5000 at the start and a first result of -100, the high stays 5000 and the
        // drawdown is -100.
        if (first) {
            v[kMaxEqu] = v[kMinEqu] = v[kEqu];
            d[PosDate::kMaxEqu] = d[PosDate::kMinEqu] = p->entry;
        }
        v[kPL] += r;
        v[kEqu] = v[kPL] + s0;
        if (v[kMinEqu] > v[kEqu]) {
            v[kMinEqu] = v[kEqu];
            d[PosDate::kMinEqu] = p->exit;
        }
        if (v[kMaxEqu] < v[kEqu]) {
            if (c == 0) {
                newPeak = true;
                // Days and distance are measured from the previous peak, so both are taken before
                // its date and index are overwritten. Peaks at entries 2 and 6 give a distance of
                // 4.
                peakDays = static_cast<float>(d[PosDate::kMaxEqu].GetDiffSec(&p->exit)) * kDaysPerSecond;
                peakDistance = e - static_cast<int>(v[kPeakIndex]);
                v[kPeakIndex] = e;
            }
            v[kMaxEqu] = v[kEqu];
            d[PosDate::kMaxEqu] = p->exit;
        }

        v[kTrdDurTotal] += days;
        if (hours > v[kDurMax]) v[kDurMax] = hours;
        // Reset leaves the minimum at 0, which no duration above 0 could undercut, so the first
        // position sets it.
        if (first || hours < v[kDurMin]) v[kDurMin] = hours;
        v[kTotFee] += p->fee;

        if (winner) {
            v[kRunLossCnt] = 0;
            v[kCntGain] += 1;
            v[kGrossGain] += r;
            v[kRunGainSum] += r;
            if (r > v[kMaxGainAmt]) {
                v[kMaxGainAmt] = r;
                d[PosDate::kMaxGain] = p->exit;
            }
            v[kGainDurSum] += hours;
            v[kRunGainCnt] += 1;
            if (static_cast<int>(v[kRunGainCnt]) > v[kMaxGainCnt]) v[kMaxGainCnt] = v[kRunGainCnt];
            // With 5000 at the start, winners of 100 and 200 make a run of 300 at an equity of
            // 5300, thus 5.66 percent in column 0.
            if (v[kRunGainSum] > v[kMaxDUAmt]) {
                v[kMaxDUAmt] = v[kRunGainSum];
                const double equity0 = m_values[0][kEqu];
                v[kMaxDUPer] = equity0 != 0 ? v[kRunGainSum] * 100 / equity0 : 0;
                d[PosDate::kMaxDU] = p->exit;
            }
        } else {
            v[kRunGainSum] = 0;
            v[kRunGainCnt] = 0;
            v[kCntLoss] += 1;
            v[kGrossLoss] += r;
            if (r < v[kMaxLossAmt]) {
                v[kMaxLossAmt] = r;
                d[PosDate::kMaxLoss] = p->exit;
            }
            v[kLossDurSum] += hours;
            v[kRunLossCnt] += 1;
            if (static_cast<int>(v[kRunLossCnt]) > v[kMaxLossCnt]) v[kMaxLossCnt] = v[kRunLossCnt];
        }

        // The highest equity is already updated, so this is 0 at a new peak and negative below it:
        // 5400 after a peak of 6000 gives -600 and -10 percent. The percentage follows the largest
        // amount and need not be the largest percentage.
        const double drawdown = v[kEqu] - v[kMaxEqu];
        if (drawdown < v[kMaxDDAmt]) {
            v[kMaxDDAmt] = drawdown;
            v[kMaxDDPer] = v[kMaxEqu] != 0 ? drawdown * 100 / v[kMaxEqu] : 0;
            // The peak's date is copied now, because a later peak will overwrite it.
            d[PosDate::kMaxDD] = d[PosDate::kMaxEqu];
        }

        // Last: to the compiler a date written may be any byte of the values, which it would then
        // read again from memory.
        const uint64_t firstEntry = PosTimeKey(d[PosDate::kFirstEntry]);
        // Positions need not arrive in order of entry, so each one is compared. A key of 0 stands
        // for a date not yet set.
        if (firstEntry == 0 || firstEntry > entryKey) d[PosDate::kFirstEntry] = p->entry;
        const uint64_t lastExit = PosTimeKey(d[PosDate::kLastExit]);
        if (lastExit == 0 || lastExit < exitKey) d[PosDate::kLastExit] = p->exit;
    }

    if (peakSwitch > 0 && newPeak) {
        double* v = m_values[0];
        // The means are carried forward without storing the distances: after distances 2 and 4 the
        // second step gives (1 * 2 + 4) / 2 = 3.
        const double n = ++v[kPeakCount];
        const float divisor = static_cast<float>(n);
        v[kPeakTrd] = ((n - 1) * v[kPeakTrd] + peakDistance) / divisor;
        v[kPeakDays] = ((n - 1) * v[kPeakDays] + peakDays) / divisor;
        LOGTRACE("Peak", 0,
                 "Peak#%04d: Dist+%03d(Avg=%.2f,Pos#%04d) Days=%7.2f(Avg=%7.2f) Equ=%8.2f Date=%" PRId64,
                 static_cast<int>(n), peakDistance, v[kPeakTrd], static_cast<int>(v[kPeakIndex]) + 1,
                 static_cast<double>(peakDays), v[kPeakDays], v[kMaxEqu],
                 m_dates[0][PosDate::kMaxEqu].GetDT());
    }
}

// Removed positions are still counted here, as removal leaves the kept values alone; GetPosCount
// no longer includes them.
int CPosStats::GetCount(int column) const {
    if (column < 0 || column >= kColumns) return 0;
    return static_cast<int>(m_values[column][kCntLoss]) + static_cast<int>(m_values[column][kCntGain]);
}

int CPosStats::GetPosCount() const { return m_indexed ? m_index.GetSize() : m_positions.GetSize(); }

CPosRec* CPosStats::GetPos(int i) const {
    if (!m_indexed) return m_positions.GetAt(i);
    if (i < 0 || i >= m_index.GetSize()) return nullptr;
    const int k = m_index.GetAt(i);
    // The stored index is checked against the list's present length, which may have changed since
    // the member was added. Null is thus possible for a valid i too.
    return k >= 0 && k < m_indexed->GetSize() ? static_cast<CPosRec*>(m_indexed->GetAt(k)) : nullptr;
}

// An order that does not list as many positions as the list holds is of an older list (positions
// added since the sort): it answers nothing until sorted again rather than miss a position.
CPosRec* CPosStats::GetPosByResult(int i) const {
    return m_byResult.GetSize() == GetPosCount() ? m_byResult.GetAt(i) : nullptr;
}

CPosRec* CPosStats::GetPosByPercent(int i) const {
    return m_byPercent.GetSize() == GetPosCount() ? m_byPercent.GetAt(i) : nullptr;
}

double CPosStats::GetVal(int column, int index) const {
    if (column < 0 || column >= kColumns || index < 0 || index >= PosVal::kCount) return EMPTY_VALUE;
    return m_values[column][index];
}

CKLXDateTime* CPosStats::GetDate(int column, int index) {
    if (column < 0 || column >= kColumns || index < 0 || index >= PosDate::kCount) return nullptr;
    return &m_dates[column][index];
}

const CKLXDateTime* CPosStats::GetDate(int column, int index) const {
    // The cast is harmless because the other overload changes nothing; both share one range check.
    return const_cast<CPosStats*>(this)->GetDate(column, index);
}

// Keyed sorts in the order of ComparePosByResult and ComparePosByPercent (ties beyond the bar number
// keep the list's order).
void CPosStats::SortByResult() {
    if (!m_indexed) {
        SortPosListByKey(m_positions, m_byResult, PosKeyResultDescending);
        SortPosListByKey(m_positions, m_byPercent, PosKeyPercentDescending);
        return;
    }
    SPtrArray members;
    members.SetSizeInit(GetPosCount() > 0 ? GetPosCount() : 1);
    const std::vector<int> indexes = m_index.ToVector();
    // Null stands in for an index outside the list, so that the orders come out as long as
    // GetPosCount, without which GetPosByResult and GetPosByPercent return null.
    for (const int k : indexes)
        members.Add(k >= 0 && k < m_indexed->GetSize() ? m_indexed->GetAt(k) : nullptr);
    SortPosListByKey(members, m_byResult, PosKeyResultDescending);
    SortPosListByKey(members, m_byPercent, PosKeyPercentDescending);
}

// The kept values are not touched and do not describe the copies. other must be another object,
// since this list is emptied before other is read.
int CPosStats::CopyPositions(const CPosStats& other) {
    m_positions.RemoveAll();
    m_byResult.RemoveAll();
    m_byPercent.RemoveAll();
    ClearIndexes();
    int copied = 0;
    for (int i = 0; i < other.GetPosCount(); ++i) {
        const CPosRec* p = other.GetPos(i);
        if (!p) continue;
        // The pointer owns the copy until the list holds it, so an exception while the list grows
        // does not leak the record.
        auto copy = std::make_unique<CPosRec>(*p);
        AddToPosList(m_positions, copy.get());
        copy.release();
        ++copied;
    }
    return copied;
}

int CPosStats::FindPositionAtTime(const CKLXDateTime* t, int byEntry) const {
    const int n = GetPosCount();
    if (n == 0) return -1;
    if (n == 1 || !t) return 0;
    // The list is in order of addition, where times need not ascend, so it is searched from the
    // front and the first match in list order wins.
    for (int i = 0; i < n; ++i) {
        const CPosRec* p = GetPos(i);
        if (p && ComparePosTimes(byEntry == 1 ? p->entry : p->exit, *t) >= 0) return i;
    }
    return n - 1;
}
