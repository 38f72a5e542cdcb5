// The position set: construction, positions and groups, clearing and the accessors.
#include "positions/PosSet.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "positions/PosArrays.h"
#include "positions/PosRec.h"

namespace {

int DateAt(const SIntArray& list, int i) { return i >= 0 && i < list.GetSize() ? list.GetAt(i) : 0; }

// [SYS] Peak: a number at or above SYSTEM_MARKER switches the peak statistics on, with the rest as
// offset; anything else (also a missing or non-numeric key) leaves them off.
int ReadPeakOffset() {
    CTxt text;
    IniReadTxt("SYS", "Peak", "", text);
    const long long v = std::atoll(static_cast<const char*>(text));
    return v >= SYSTEM_MARKER ? static_cast<int>(std::min<long long>(v - SYSTEM_MARKER, 0x7FFFFFFF)) : 0;
}

}  // namespace

CPosSet::CPosSet() {
    LoadSettings();
    PresizePosList(m_positions);
    IniReadTxt("SYS", "ZV_CR", "", m_chartFooter);
    compareSymbols = IniGetBool("Vostrel", "CompareSym", 0);
    m_peakOffset = ReadPeakOffset();
}

CPosSet::~CPosSet() { Reset(); }

void CPosSet::ListPositions(CPosRec* const* positions, int n) {
    if (n <= 0) return;
    if (m_positions.Append(positions, n) < 0) throw std::bad_alloc();
    m_statsInStep = false;
}

int CPosSet::AddPos(CPosRec* p) {
    if (!p) return -1;
    if (p->entryPrice < kFiveDecimalsBelow || p->exitPrice < kFiveDecimalsBelow) m_priceDecimals = 5;
    const int index = AddToPosList(m_positions, p);
    // The statistics list the set's positions by index (about a byte each) while they follow the
    // set from its first position on; else they keep a list of their own.
    if (m_stats.GetPosCount() == 0 && index == 0 && !m_stats.ListsIndexesInto(&m_positions))
        m_stats.ListIndexesInto(&m_positions, m_positions.GetCapacity());
    if (m_stats.ListsIndexesInto(&m_positions))
        m_stats.AddIndex(index, joinRoot, m_peakOffset);
    else
        m_stats.Add(p, joinRoot, m_peakOffset);
    // The statistics listed the positions in step until now; they stay so when p went to both ends.
    if (m_statsInStep && m_stats.GetPosCount() != m_positions.GetSize()) m_statsInStep = false;
    return index;
}

void CPosSet::ReservePositions(int positions, bool counted) {
    if (positions > m_positions.GetCapacity()) m_positions.SetSize(positions);
    if (m_positions.GetCapacity() < positions) throw std::bad_alloc();  // the list could not grow
    const bool willIndex = m_positions.GetSize() == 0 && m_stats.GetPosCount() == 0;
    if (counted && !willIndex) m_stats.Reserve(positions);
}

int CPosSet::DeletePos(CPosRec* p) {
    const int i = p ? m_positions.GetPtrIndex(p) : -1;
    if (i < 0) return -1;
    m_positions.RemoveAt(i);
    // Nothing may keep pointing at the deleted record; its share of the kept values goes at the
    // next SortPos. The groups list the set's positions by index: those behind it move down.
    m_stats.RemoveIndex(i);
    m_stats.RemovePos(p);  // statistics with a list of their own
    for (int g = 0; g < m_groups.GetSize(); ++g) {
        m_groups[g]->stats.RemoveIndex(i);
        m_groups[g]->stats.RemovePos(p);  // a group filled by pointer
    }
    m_statsInStep = false;
    delete p;
    return i;
}

CPosGroup::CPosGroup()
    : stats(IniGetFloat("Vostrel", "StartingCapital", 5000.0f), IniGetFloat("Vostrel", "BaseRate", 5.0f)) {}

CPosGroup* CPosSet::AddGroup(int type, const char* valueText) {
    return AddGroup(type, valueText, IniGetFloat("Vostrel", "StartingCapital", 5000.0f),
                    IniGetFloat("Vostrel", "BaseRate", 5.0f));
}

CPosGroup* CPosSet::AddGroup(int type, const char* valueText, float startingEquity, float baseRate) {
    auto g = std::make_unique<CPosGroup>(startingEquity, baseRate);
    g->type = type;
    g->valueText = valueText;
    GetGroupTypeName(type, g->typeName);
    AddToPosList(m_groups, g.get());
    return g.release();
}

int CPosSet::RemoveGroup(CPosGroup* g) {
    const int i = g ? m_groups.GetPtrIndex(g) : -1;
    if (i < 0) return -1;
    m_groups.RemoveAt(i);
    if (currentGroup == g) currentGroup = nullptr;
    delete g;
    return 0;
}

void CPosSet::ClearGroups() {
    for (int i = 0; i < m_groups.GetSize(); ++i) delete m_groups[i];
    m_groups.RemoveAll();
    currentGroup = nullptr;
}

void CPosSet::ClearPositions() {
    m_stats.Reset(startingCapital);
    for (int g = 0; g < m_groups.GetSize(); ++g) m_groups[g]->stats.RemoveAll();
    for (int i = 0; i < m_positions.GetSize(); ++i) delete m_positions[i];
    m_positions.RemoveAll();
    m_statsInStep = true;
}

int CPosSet::GetDayDate(int i) const { return DateAt(m_dailyDates, i); }
int CPosSet::GetWeekDate(int i) const { return DateAt(m_weeklyDates, i); }
int CPosSet::GetMonthDate(int i) const { return DateAt(m_monthlyDates, i); }
int CPosSet::GetQuarterDate(int i) const { return DateAt(m_quarterlyDates, i); }
int CPosSet::GetYearDate(int i) const { return DateAt(m_yearlyDates, i); }
