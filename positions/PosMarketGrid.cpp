/*
 * Lays out slot times and books positions into them. Build fills the slots and, in step with them,
 * the keys that FindSlot searches; Place walks from a position's entry to its exit and adds its
 * number and cost to the slots met. Both walks move by Advance and so share its night and weekend
 * rules. Build must precede Place because it drops every slot, and Settle comes last, splitting
 * capital by the lists Place left.
 */
#include "positions/PosMarketGrid.h"

#include <algorithm>
#include <cmath>

#include "positions/PosRec.h"

CMarketGrid::CMarketGrid(const CMarketGridSettings& settings) : m_settings(settings) {
    // Clamped before m_step is derived, so neither the division in Build nor the remainder in
    // AlignDown meets a zero.
    m_settings.increment = std::clamp(m_settings.increment, 1, kMaxMarketIncrement);
    m_step = m_settings.increment * 60;
}

void CMarketGrid::Build(const CKLXDateTime& first, const CKLXDateTime& last) {
    m_slots.clear();
    m_keys.clear();
    if (!first.IsValid() || !last.IsValid()) return;
    const double days = std::max(0.0, std::round(static_cast<double>(first.GetDiffDays(&last))));
    // Only a size estimate: 10 days apart at 15 minutes gives 15 x 96 = 1440 slots.
    const size_t expected = (static_cast<size_t>(days) + 5) * static_cast<size_t>(1440 / m_settings.increment);
    m_slots.reserve(expected);
    m_keys.reserve(expected);
    const int64_t lastKey = last.GetDT();
    CKLXDateTime cursor = first;
    while (cursor.GetDT() <= lastKey) {
        m_slots.emplace_back();
        m_slots.back().start = cursor;
        m_keys.push_back(cursor.GetDT());
        if (!Advance(cursor)) break;
    }
}

void CMarketGrid::SkipWeekend(CKLXDateTime& t) const {
    if (m_settings.satSun) return;
    for (int day = t.GetWeekDay(); (day == 0 || day == 6) && t.IsValid(); day = t.GetWeekDay()) t.ShiftDate(1);
}

bool CMarketGrid::Advance(CKLXDateTime& cursor) const {
    const int64_t before = cursor.GetDT();
    cursor.ShiftTime(m_step);
    if (!m_settings.allDay) {
        if (cursor.GetTime() > m_settings.marketEnd) {
            cursor.ShiftDate(1);
            cursor.SetTimeHMS(m_settings.marketStart);
            SkipWeekend(cursor);
        }
    } else {
        SkipWeekend(cursor);
    }
    // Demanding a later key ends the callers' loops where the calendar stops and keeps m_keys
    // sorted for the binary search.
    return cursor.IsValid() && cursor.GetDT() > before;
}

int CMarketGrid::FindSlot(const CKLXDateTime& t, int from) const {
    if (from < 0) from = 0;
    if (from >= GetSize()) return -1;
    const auto it = std::lower_bound(m_keys.begin() + from, m_keys.end(), t.GetDT());
    return it == m_keys.end() ? -1 : static_cast<int>(it - m_keys.begin());
}

// Counted from midnight, not from the market start: with 15 minutes, 10:07:30 is 450 seconds past
// a step and becomes 10:00:00.
void CMarketGrid::AlignDown(CKLXDateTime& t) const { t.ShiftTime(-(t.GetTimeSec() % m_step)); }

void CMarketGrid::Place(const CPosRec& p, int number, float costBasis) {
    if (!p.entry.IsValid() || !p.exit.IsValid()) return;
    CKLXDateTime cursor = p.entry;
    if (!m_settings.allDay && cursor.GetTime() < m_settings.marketStart) cursor.SetTimeHMS(m_settings.marketStart);
    AlignDown(cursor);
    CKLXDateTime last = p.exit;
    if (!m_settings.allDay && last.GetTime() > m_settings.marketEnd) last.SetTimeHMS(m_settings.marketEnd);
    AlignDown(last);
    const int64_t lastKey = last.GetDT();

    // With 15 minutes, an entry at 9:50 and an exit at 10:07 give cursor times 9:45, 10:00 and
    // 10:15; 10:30 is the second one later and ends the walk.
    int timesLater = 0;
    int marked = -1;
    for (;;) {
        // The first cursor time after the exit is still placed: the slot after the exit slot counts.
        if (cursor.GetDT() > lastKey && ++timesLater == 2) break;
        const int slot = FindSlot(cursor, marked < 0 ? 0 : marked);
        if (slot < 0) break;  // beyond the grid: no later cursor time finds a slot either
        if (slot != marked) {
            m_slots[static_cast<size_t>(slot)].positions.push_back(number);
            m_slots[static_cast<size_t>(slot)].allCapital += costBasis;
            marked = slot;
        }
        if (!Advance(cursor)) break;
    }
}

void CMarketGrid::Settle(const std::vector<float>& costBasis, const std::vector<char>& isLong) {
    for (CMarketSlot& slot : m_slots) {
        if (slot.positions.empty()) continue;
        slot.longCapital = slot.shortCapital = 0;
        for (const int number : slot.positions) {
            // A number of 0 wraps to a huge index and is skipped below; isLong must be as long as
            // costBasis.
            const size_t k = static_cast<size_t>(number - 1);
            if (k >= costBasis.size()) continue;
            (isLong[k] ? slot.longCapital : slot.shortCapital) += costBasis[k];
        }
        slot.netCapital = std::fabs(slot.longCapital - slot.shortCapital);
    }
}
