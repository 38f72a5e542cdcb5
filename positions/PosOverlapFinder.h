#pragma once
// The overlap check without holding every position against every position of the other file: the
// other file's positions grouped by symbol, and the entry and exit times of all positions looked
// up in one sweep over time per symbol. It finds, for each position, the position of the other
// set that the plain walk in the other set's order finds first.
#include <vector>

class CPosRec;
class CPosSet;

// How s overlaps o (same symbol assumed): 1 when s's entry lies within o's entry and exit (both
// included; an empty bound leaves that side open), plus 2 when s's exit does; 0 when neither.
int PosOverlapKind(const CPosRec& s, const CPosRec& o);

struct CPosOverlapHit {
    int index = -1;  // in the other set, -1 when nothing overlaps
    int kind = 0;    // PosOverlapKind of the hit
};

// For each position of positions: the first position of other (in its order) of the same symbol,
// ignoring case, with a kind not 0.
std::vector<CPosOverlapHit> FindFirstOverlaps(const CPosSet& other,
                                              const std::vector<const CPosRec*>& positions);
