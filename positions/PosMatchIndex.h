#pragma once
// The pairing of the comparison without asking every position of the other set for every position
// of the set: the other set's positions ordered once by entry time, and for each position only those
// that entered within the tolerance looked at. It gives the pairs that CPosSet::FindMatch gives,
// position by position (nearest entry, the first in the other set's order on a tie).
#include <cstdint>
#include <string>
#include <vector>

class CPosRec;
class CPosSet;

class CPosMatchIndex {
public:
    // other: the set whose positions are paired, in its order; it must not change while the index
    // lives. compareSymbols 1: only positions of the same symbol (ignoring case) pair.
    CPosMatchIndex(const CPosSet& other, int toleranceMinutes, int compareSymbols);

    // The index in the other set of p's pair, which is marked as taken; -1 when none qualifies.
    int Take(const CPosRec& p);
    // Whether position i of the other set was taken.
    bool IsTaken(int i) const { return m_taken[static_cast<size_t>(i)] != 0; }
    const std::vector<char>& Taken() const { return m_taken; }

private:
    struct Entry {
        int64_t second;  // entry time in seconds since a fixed day: differences are the distances
        int index;       // in the other set
    };
    bool Qualifies(const CPosRec& p, const std::string& symbolKey, int index) const;
    int NextFree(int slot);  // the first slot at or after slot whose position is not taken

    const CPosSet& m_other;
    int m_tolerance;
    bool m_compareSymbols;
    std::vector<Entry> m_byEntry;     // positions with a valid entry, by entry second then index
    std::vector<int> m_nextFree;      // per slot of m_byEntry and one past the end: itself while free
    std::vector<int> m_slotOf;        // per position: its slot in m_byEntry, -1 when not there
    std::vector<int> m_noValidEntry;  // positions whose entry is not a valid date-time, in set order
    std::vector<std::string> m_symbolKeys;
    std::vector<char> m_taken;
};

// The distance of two positions for the pairing: the seconds from p's entry to r's entry (an empty
// entry of r counting as now), without sign, divided by 60 and truncated: whole minutes.
int64_t PosEntryDistanceMinutes(const CPosRec& p, const CPosRec& r);
// Whether r may pair with p by their sides: a long (volume above 0) not with a short (below 0);
// volume 0 agrees with both.
bool PosSidesAgree(const CPosRec& p, const CPosRec& r);
