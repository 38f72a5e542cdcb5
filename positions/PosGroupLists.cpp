// The sorted lists the grouping rests on: symbols, labels and the five calendar date lists, and the
// filling of gaps in a date list.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Core/Log.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

// Distinct texts of a fixed-width field of the positions (first spelling kept), sorted ignoring case.
// A spelling met before is known without building its lower-case key again.
void BuildNameList(const CPosSet& set, CTxtArray& names, bool labels) {
    std::unordered_set<std::string> seen;
    std::unordered_set<std::string_view> spellings;  // views into the records
    const size_t width = labels ? CPosRec::kLabelSize : CPosRec::kSymbolSize;
    for (int i = 0; i < set.GetPosCount(); ++i) {
        const CPosRec* p = set.GetPos(i);
        const char* field = labels ? p->label : p->symbol;
        if (!spellings.emplace(field, strnlen(field, width)).second) continue;
        if (!seen.insert(PosLowerKey(field, width)).second) continue;
        if (names.Add(std::string(field, strnlen(field, width)).c_str()) < 0) throw std::bad_alloc();
    }
    names.Sort();
}

void LoadSorted(std::vector<int>& keys, SIntArray& list) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    list.SetSize(static_cast<int>(keys.size()));
    for (const int k : keys) list.Add(k);
}

}  // namespace

int CPosSet::BuildSymbolList(CTxt&) {
    ClearSymbolNames();
    BuildNameList(*this, m_symbolNames, false);
    return 0;
}

int CPosSet::BuildLabelList(CTxt&) {
    ClearLabelNames();
    BuildNameList(*this, m_labelNames, true);
    return 0;
}

int CPosSet::BuildDateLists(CTxt&) {
    ClearDateLists();
    std::vector<int> day, week, month, quarter, year;
    // Positions come mostly in date order: a key like the one before it is not listed again (the
    // lists are sorted and made unique afterwards all the same).
    auto add = [](std::vector<int>& list, int key) {
        if (list.empty() || list.back() != key) list.push_back(key);
    };
    for (int i = 0; i < GetPosCount(); ++i) {
        const PosDateKeys k = GetPosDateKeys(GetPos(i)->entry);
        if (k.day == 0) continue;  // no valid entry date: in no calendar list
        add(day, k.day);
        add(week, k.week);
        add(month, k.month);
        add(quarter, k.quarter);
        add(year, k.year);
    }
    LoadSorted(day, m_dailyDates);
    LoadSorted(week, m_weeklyDates);
    LoadSorted(month, m_monthlyDates);
    LoadSorted(quarter, m_quarterlyDates);
    LoadSorted(year, m_yearlyDates);
    if (fillDateGaps == 1) {
        CTxt message;
        for (const char type : {'D', 'W', 'M', 'Q', 'Y'}) FillDateGaps(type, message, 0);
    }
    return 0;
}

int CPosSet::FillDateGaps(char type, CTxt& message, int regroup) {
    SIntArray* list = type == 'D'   ? &m_dailyDates
                      : type == 'W' ? &m_weeklyDates
                      : type == 'M' ? &m_monthlyDates
                      : type == 'Q' ? &m_quarterlyDates
                      : type == 'Y' ? &m_yearlyDates
                                    : nullptr;
    if (!list) {
        message.Format("Select Daily,Weekly,Monthly,Quarterly or Yearly\r\n\r\n(Unknown Type '%c')", type);
        return -1;
    }
    const int count = list->GetSize();
    if (count < 2) {
        message.Format("Missing Data (Type=%c)", type);
        return -2;
    }
    int first = list->GetAt(0), last = first;
    std::unordered_set<int> held;
    for (int i = 0; i < count; ++i) {
        const int v = list->GetAt(i);
        held.insert(v);
        first = std::min(first, v);
        last = std::max(last, v);
    }
    int added = 0;
    for (int t = first; t > 0 && t <= last;) {
        const int key = GetPeriodKey(type, t);
        if (held.insert(key).second) {
            list->Add(key);
            ++added;
        }
        const int next = NextPeriodStep(type, t);
        if (next <= t) break;  // a date the calendar cannot step from
        t = next;
    }
    list->Sort();
    if (added == 0) {
        message.Format("Already filled (Type=%c)", type);
        return 0;
    }
    if (regroup == 1) {
        ClearGroups();
        CTxt error;
        BuildGroups(error, 1);
    }
    message.Format("Added %d Dates (Type=%c)", added, type);
    LOGTRACE("PosSet", 0, "%s", static_cast<const char*>(message));
    return added;
}
