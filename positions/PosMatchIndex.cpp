// The pairing of the comparison over the other set ordered once by entry time.
#include "positions/PosMatchIndex.h"

#include <algorithm>

#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Valid entries only: the same differences as CKLXDateTime::GetDiffSecBig.
int64_t EntrySecond(const CPosRec& p) {
    // Day number and second of day make one linear count, so entries on both sides of midnight
    // subtract correctly.
    return static_cast<int64_t>(p.entry.GetJulian()) * kSecondsPerDay + p.entry.GetTimeSec();
}

}  // namespace

int64_t PosEntryDistanceMinutes(const CPosRec& p, const CPosRec& r) {
    const int64_t seconds = p.entry.GetDiffSecBig(&r.entry);
    // The sign goes before the division: 89 seconds either way is 1 minute.
    return (seconds < 0 ? -seconds : seconds) / 60;
}

bool PosSidesAgree(const CPosRec& p, const CPosRec& r) {
    if (r.volume > 0 && p.volume < 0) return false;
    if (r.volume < 0 && p.volume > 0) return false;
    return true;
}

CPosMatchIndex::CPosMatchIndex(const CPosSet& other, int toleranceMinutes, int compareSymbols)
    : m_other(other), m_tolerance(toleranceMinutes), m_compareSymbols(compareSymbols == 1) {
    const int n = other.GetPosCount();
    m_taken.assign(static_cast<size_t>(n), 0);
    m_slotOf.assign(static_cast<size_t>(n), -1);
    m_byEntry.reserve(static_cast<size_t>(n));
    if (m_compareSymbols) m_symbolKeys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CPosRec& r = *other.GetPos(i);
        // Pushed for every position, with a valid entry or not, because Qualifies looks keys up by
        // position index, not by slot.
        if (m_compareSymbols) m_symbolKeys.push_back(PosLowerKey(r.symbol, CPosRec::kSymbolSize));
        if (r.entry.IsValid() == 1)
            m_byEntry.push_back({EntrySecond(r), i});
        else
            m_noValidEntry.push_back(i);
    }
    std::sort(m_byEntry.begin(), m_byEntry.end(), [](const Entry& a, const Entry& b) {
        return a.second != b.second ? a.second < b.second : a.index < b.index;
    });
    // The extra last element points to itself for good, so a walk past the last free slot ends
    // there instead of leaving the vector.
    m_nextFree.resize(m_byEntry.size() + 1);
    for (size_t s = 0; s < m_nextFree.size(); ++s) m_nextFree[s] = static_cast<int>(s);
    for (size_t s = 0; s < m_byEntry.size(); ++s)
        m_slotOf[static_cast<size_t>(m_byEntry[s].index)] = static_cast<int>(s);
}

// Follows the links of taken slots to one that points to itself. With slots 2 and 3 taken, 2 leads
// to 3 and 3 to 4; the call for 2 returns 4 and links 2 straight to it. The slot passed may be at
// most m_byEntry.size().
int CPosMatchIndex::NextFree(int slot) {
    int root = slot;
    while (m_nextFree[static_cast<size_t>(root)] != root) root = m_nextFree[static_cast<size_t>(root)];
    while (m_nextFree[static_cast<size_t>(slot)] != root) {  // shorten the path for the next walk
        const int next = m_nextFree[static_cast<size_t>(slot)];
        m_nextFree[static_cast<size_t>(slot)] = root;
        slot = next;
    }
    return root;
}

bool CPosMatchIndex::Qualifies(const CPosRec& p, const std::string& symbolKey, int index) const {
    // Needed although NextFree skips taken slots: the loops over m_noValidEntry and over all of
    // m_byEntry do not use those links.
    if (m_taken[static_cast<size_t>(index)]) return false;
    if (!PosSidesAgree(p, *m_other.GetPos(index))) return false;
    return !m_compareSymbols || m_symbolKeys[static_cast<size_t>(index)] == symbolKey;
}

// Gathers candidates from the time window, or from all positions when p has no valid entry, keeps
// the best one and marks it taken. Earlier calls thus narrow later ones, and the order of calls
// decides the pairs.
int CPosMatchIndex::Take(const CPosRec& p) {
    if (m_tolerance < 0) return -1;  // a distance is never negative
    const std::string symbolKey =
        m_compareSymbols ? PosLowerKey(p.symbol, CPosRec::kSymbolSize) : std::string();
    int best = -1;
    int64_t bestMinutes = 0;
    auto consider = [&](int index, int64_t minutes) {
        if (minutes > m_tolerance) return;
        // Candidates arrive by time, not by index, so ties are settled here in whole minutes: at
        // 130 and 170 seconds both count as 2, and the lower index wins even if it is farther.
        if (best < 0 || minutes < bestMinutes || (minutes == bestMinutes && index < best)) {
            best = index;
            bestMinutes = minutes;
        }
    };

    if (p.entry.IsValid() == 1) {
        // d <= tolerance in whole minutes: the seconds apart are below (tolerance + 1) minutes.
        const int64_t reach = (static_cast<int64_t>(m_tolerance) + 1) * 60 - 1;
        const int64_t at = EntrySecond(p);
        const auto first = std::lower_bound(m_byEntry.begin(), m_byEntry.end(), at - reach,
                                            [](const Entry& e, int64_t s) { return e.second < s; });
        const int size = static_cast<int>(m_byEntry.size());
        // The slot is below size inside the loop, so slot + 1 is at most the end element of
        // m_nextFree.
        for (int slot = NextFree(static_cast<int>(first - m_byEntry.begin())); slot < size;
             slot = NextFree(slot + 1)) {
            const Entry& e = m_byEntry[static_cast<size_t>(slot)];
            if (e.second > at + reach) break;
            // A position refused for its side or symbol stays free, as it may still suit a later
            // p.
            if (!Qualifies(p, symbolKey, e.index)) continue;
            const int64_t apart = e.second - at;
            consider(e.index, (apart < 0 ? -apart : apart) / 60);
        }
    } else {
        // Not a date-time: measured as the plain pairing measures it, against every position.
        for (const Entry& e : m_byEntry)
            if (Qualifies(p, symbolKey, e.index))
                consider(e.index, PosEntryDistanceMinutes(p, *m_other.GetPos(e.index)));
    }
    for (int index : m_noValidEntry)
        if (Qualifies(p, symbolKey, index))
            consider(index, PosEntryDistanceMinutes(p, *m_other.GetPos(index)));

    if (best >= 0) {
        m_taken[static_cast<size_t>(best)] = 1;
        const int slot = m_slotOf[static_cast<size_t>(best)];
        // Links the slot to its neighbour, which may be taken itself; NextFree then follows the
        // chain. Positions without a slot rely on m_taken alone.
        if (slot >= 0) m_nextFree[static_cast<size_t>(slot)] = slot + 1;
    }
    return best;
}
