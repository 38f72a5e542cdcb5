#pragma once
// The filter text of a position set, one text in one of two forms:
//   "*from,to"  the positions whose index (0-based, in the set's order) lies in from..to;
//   "f1|f2|...|f10"  up to ten '|'-fields, each trimmed; an empty field sets no condition:
//     1 from date-time (entry not before it), 2 to date-time (exit not after it), 3 symbols to keep,
//     4 symbols to drop (comma lists; an entry matches when the position's symbol is its prefix,
//     ignoring case), 5 entry time windows "hh:mm-hh:mm" (comma list, both ends included),
//     6 entry weekdays (comma list of English names, the text before a '-' counts),
//     7 doubtful-entry mark (0: must not be set, 100 or more: must be set), 8 doubtful-exit mark
//     (0: must not be set, exactly 100: must be set), 9 longs only (1), 10 shorts only (1).
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/Txt.h"

class CPosRec;

class CPosFilterText {
public:
    // Reads a filter text. 0; -1 "Invalid from date '%s", -2 "Invalid to date '%s",
    // -4 "Invalid WeekDay '%s'", with the message in error.
    int Parse(const char* filter, CTxt& error);
    // Whether the position at index (in the set's order) meets every condition that is set.
    bool Passes(const CPosRec& p, int index) const;

private:
    struct TimeWindow {
        int fromSec;
        int toSec;
    };

    bool m_indexForm = false;
    int m_indexFrom = 0, m_indexTo = 0;
    bool m_hasFrom = false, m_hasTo = false;
    CKLXDateTime m_from, m_to;
    std::vector<CTxt> m_keep, m_drop;
    std::vector<TimeWindow> m_windows;
    int m_weekdays = 0;    // bit d set: weekday d (Sunday 0) passes; 0: no condition
    int m_entryMark = -1;  // 0 must not be doubtful, 1 must be, -1 no condition
    int m_exitMark = -1;
    bool m_longsOnly = false, m_shortsOnly = false;
};
