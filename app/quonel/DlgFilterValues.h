#pragma once
// The values the position filter dialog collects, and the filter text the position set parses from
// them (CPosSet::Filter): "from|to|included|excluded|times|weekdays|entry|exit|longs|shorts".
#include "Core/Txt.h"

// Control identifiers of the filter dialog.
constexpr int kFilterFromDateId = 1002;
constexpr int kFilterToDateId = 1003;
constexpr int kFilterIncludedId = 1004;
constexpr int kFilterLongsId = 1005;
constexpr int kFilterShortsId = 1006;
constexpr int kFilterExcludedId = 1007;
constexpr int kFilterTimesId = 1008;
constexpr int kFilterWeekdaysId = 1009;
constexpr int kFilterUndoId = 1010;
constexpr int kFilterEntryId = 1012;
constexpr int kFilterExitId = 1014;
constexpr int kFilterOverlapId = 1017;

// What the dialog ends with besides IDOK (1, apply the filter) and IDCANCEL.
constexpr int kFilterResultUndo = 10;      // reopen the current file
constexpr int kFilterResultOverlap = 101;  // filter against the overlap file

class CDlgFilterValues {
public:
    CTxt overlapFile;    // forward slashes; set when the dialog ends with kFilterResultOverlap
    int longsOnly = 0;   // 0 or 1
    int shortsOnly = 0;  // 0 or 1
    CTxt fromDate, toDate;  // date, optionally a time
    CTxt excludedSymbols, includedSymbols;  // comma-separated
    CTxt timesOfDay;  // "10:00-11:15,13:00-14:15"
    CTxt weekdays;    // "Mon,Wed,Fri"
    CTxt entryFilter, exitFilter;  // 0 never, 100 always, else no condition

    // The filter text, the texts as typed (empty ones give empty fields). 0, or -1 when a text
    // holds the field separator '|', which would shift every later field: error then names the
    // field and text is left as it was.
    int BuildFilterText(CTxt& text, CTxt& error) const;
    // The control of the first text holding '|' (0: none), with the refusal's message in error.
    int FindSeparatorField(CTxt& error) const;
};
