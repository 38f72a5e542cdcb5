// The overlap lookup: per symbol, the positions of the other set as time spans and the entry and
// exit times of the checked positions as points, in one sweep from the earliest time on. At each
// point the open spans are those begun at or before it; the one first in the other set's order
// among those not yet ended is the first overlap there.
#include "positions/PosOverlapFinder.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>

#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

// A date-time as a number that orders as CKLXDateTime::Compare orders, field by field.
uint64_t TimeKey(const CKLXDateTime& t) {
    return static_cast<uint64_t>(t.year) << 40 | static_cast<uint64_t>(t.month) << 32 |
           static_cast<uint64_t>(t.day) << 24 | static_cast<uint64_t>(t.hour) << 16 |
           static_cast<uint64_t>(t.minute) << 8 | static_cast<uint64_t>(t.second);
}

struct Span {
    uint64_t from, to;
    int index;
};

struct Point {
    uint64_t at;
    int query;  // position in the checked list
};

// For each point, the smallest index among the spans that hold it (-1 when none), into best.
void Sweep(std::vector<Span>& spans, std::vector<Point>& points, std::vector<int>& best) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.at < b.at; });
    using Open = std::pair<int, uint64_t>;  // index, end
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    size_t next = 0;
    for (const Point& p : points) {
        for (; next < spans.size() && spans[next].from <= p.at; ++next)
            open.push({spans[next].index, spans[next].to});
        // A span ended before this point has ended for every later point too.
        while (!open.empty() && open.top().second < p.at) open.pop();
        if (open.empty()) continue;
        int& b = best[static_cast<size_t>(p.query)];
        if (b < 0 || open.top().first < b) b = open.top().first;
    }
}

}  // namespace

int PosOverlapKind(const CPosRec& s, const CPosRec& o) {
    return (s.entry.IsDTRange(&o.entry, &o.exit) ? 1 : 0) + (s.exit.IsDTRange(&o.entry, &o.exit) ? 2 : 0);
}

std::vector<CPosOverlapHit> FindFirstOverlaps(const CPosSet& other,
                                              const std::vector<const CPosRec*>& positions) {
    struct Group {
        std::vector<Span> spans;
        std::vector<Point> points;
    };
    std::unordered_map<std::string, Group> groups;
    for (int i = 0; i < other.GetPosCount(); ++i) {
        const CPosRec& o = *other.GetPos(i);
        // An empty bound leaves its side of the span open.
        const uint64_t from = o.entry.month != 0 ? TimeKey(o.entry) : 0;
        const uint64_t to = o.exit.month != 0 ? TimeKey(o.exit) : UINT64_MAX;
        groups[PosLowerKey(o.symbol, CPosRec::kSymbolSize)].spans.push_back({from, to, i});
    }
    for (size_t q = 0; q < positions.size(); ++q) {
        const CPosRec& s = *positions[q];
        const auto g = groups.find(PosLowerKey(s.symbol, CPosRec::kSymbolSize));
        if (g == groups.end()) continue;
        // Only a valid date-time lies within a span.
        if (s.entry.IsValid() == 1) g->second.points.push_back({TimeKey(s.entry), static_cast<int>(q)});
        if (s.exit.IsValid() == 1) g->second.points.push_back({TimeKey(s.exit), static_cast<int>(q)});
    }
    std::vector<int> best(positions.size(), -1);
    for (auto& entry : groups)
        if (!entry.second.points.empty()) Sweep(entry.second.spans, entry.second.points, best);

    std::vector<CPosOverlapHit> hits(positions.size());
    for (size_t q = 0; q < positions.size(); ++q) {
        if (best[q] < 0) continue;
        hits[q].index = best[q];
        hits[q].kind = PosOverlapKind(*positions[q], *other.GetPos(best[q]));
    }
    return hits;
}
