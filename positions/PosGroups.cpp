// Grouping of a set's positions into the thirteen group types, each with its own statistics.
//
// Each position is assigned to its group of a type once: the group of a type is found by the
// position's own key (side, list index, slot, weekday, bucket, month, date, day sequence), never by
// asking every group of the type.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/Ini.h"
#include "Core/ProgressFeed.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kProgressFromPositions = 5000;  // larger sets show each group as a progress step
constexpr int kProgressSteps = 14;

// Types whose empty groups stay in the tree: Duration and the calendar lists.
bool KeepsEmptyGroups(int type) {
    return type == PosGroupType::kDuration || (type >= PosGroupType::kYear && type <= PosGroupType::kDaily);
}

// Index of every position's text (symbol or label) in the sorted name list, -1 when absent. Each
// distinct spelling is looked up once.
std::vector<int> IndexByName(const CPosSet& set, const CTxtArray& names, bool labels) {
    std::unordered_map<std::string, int> byName;
    byName.reserve(static_cast<size_t>(names.GetSize()) * 2);
    for (int i = 0; i < names.GetSize(); ++i) {
        const char* t = names.GetAtTxt(i);
        byName.emplace(PosLowerKey(t ? t : "", std::string::npos), i);
    }
    const size_t width = labels ? CPosRec::kLabelSize : CPosRec::kSymbolSize;
    std::unordered_map<std::string_view, int> bySpelling;  // views into the records
    std::vector<int> index(static_cast<size_t>(set.GetPosCount()), -1);
    for (int i = 0; i < set.GetPosCount(); ++i) {
        const CPosRec* p = set.GetPos(i);
        const char* field = labels ? p->label : p->symbol;
        const std::string_view spelling(field, strnlen(field, width));
        auto known = bySpelling.find(spelling);
        if (known == bySpelling.end()) {
            const auto it = byName.find(PosLowerKey(field, width));
            known = bySpelling.emplace(spelling, it != byName.end() ? it->second : -1).first;
        }
        index[static_cast<size_t>(i)] = known->second;
    }
    return index;
}

std::vector<int> ToVector(const SIntArray& list) {
    std::vector<int> v(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i) v[static_cast<size_t>(i)] = list.GetAt(i);
    return v;
}

int FindSorted(const std::vector<int>& list, int key) {
    const auto it = std::lower_bound(list.begin(), list.end(), key);
    return (it != list.end() && *it == key) ? static_cast<int>(it - list.begin()) : -1;
}

// Day sequences of all positions in set order: the running count of positions with the same symbol
// (ignoring case) and entry date.
std::vector<int> DaySequences(const CPosSet& set) {
    const int n = set.GetPosCount();
    std::vector<int> seq(static_cast<size_t>(n), 2);
    if (n >= POS_DAYSEQ_LIMIT) return seq;
    std::unordered_map<std::string, int> counts;
    for (int i = 0; i < n; ++i) {
        const CPosRec* p = set.GetPos(i);
        std::string key = PosLowerKey(p->symbol, CPosRec::kSymbolSize);
        key += '|';
        key += std::to_string(p->entry.GetDate(-2));
        seq[static_cast<size_t>(i)] = ++counts[key];
    }
    return seq;
}

// Membership of the positions in the groups of one type: up to two groups per position (the
// time-of-day slot of its side and that of all positions).
struct TypeMembers {
    int groups = 0;                  // groups of the type
    std::vector<int> first, second;  // per position: group index or -1
    std::vector<int> keys;           // list entries for the calendar types
};

}  // namespace

int CPosSet::GetDaySeq(const CPosRec* p) const {
    if (!p) return 0;
    int count = 0;
    const std::string symbol = PosLowerKey(p->symbol, CPosRec::kSymbolSize);
    const int date = p->entry.GetDate(-2);
    for (int i = 0; i < GetPosCount(); ++i) {
        const CPosRec* q = GetPos(i);
        if (q->entry.GetDate(-2) == date && PosLowerKey(q->symbol, CPosRec::kSymbolSize) == symbol) ++count;
        if (q == p) return count;
    }
    return 0;
}

int CPosSet::BuildGroups(CTxt& error, int keepDateLists) {
    if (BuildSymbolList(error) < 0) return -1;
    if (keepDateLists != 1 && BuildDateLists(error) < 0) return -2;
    if (BuildLabelList(error) < 0) return -3;

    const int n = GetPosCount();
    // The settings of the groups' statistics, read once for all groups.
    const float startingEquity = IniGetFloat("Vostrel", "StartingCapital", 5000.0f);
    const float baseRate = IniGetFloat("Vostrel", "BaseRate", 5.0f);
    const int increment = PosTimeOfDayIncrement(timeOfDayIncrement);
    const int blocks = PosTimeOfDayBlocks(timeOfDaySplit);
    const int slots = 1440 / increment;
    const bool progress = n > kProgressFromPositions;
    std::vector<PosDateKeys> dateKeys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) dateKeys[static_cast<size_t>(i)] = GetPosDateKeys(GetPos(i)->entry);

    for (int type = PosGroupType::kFirst; type <= PosGroupType::kLast; ++type) {
        TypeMembers m;
        m.first.assign(static_cast<size_t>(n), -1);
        if (type == PosGroupType::kTimeOfDay && blocks >= 3) m.second.assign(static_cast<size_t>(n), -1);
        switch (type) {
            case PosGroupType::kLongShort:
                m.groups = 2;
                for (int i = 0; i < n; ++i) {
                    const int v = GetPos(i)->volume;
                    m.first[static_cast<size_t>(i)] = v > 0 ? 0 : (v < 0 ? 1 : -1);
                }
                break;
            case PosGroupType::kSymbol:
                m.groups = m_symbolNames.GetSize();
                m.first = IndexByName(*this, m_symbolNames, false);
                break;
            case PosGroupType::kLabel:
                m.groups = m_labelNames.GetSize();
                m.first = IndexByName(*this, m_labelNames, true);
                break;
            case PosGroupType::kTimeOfDay:
                m.groups = blocks * slots;
                for (int i = 0; blocks > 0 && i < n; ++i) {
                    const CPosRec* p = GetPos(i);
                    const int d = GetTimeOfDaySlot(p->entry, increment);
                    if (d < 0) continue;
                    if (blocks == 1) {
                        m.first[static_cast<size_t>(i)] = d;
                        continue;
                    }
                    if (p->volume != 0) m.first[static_cast<size_t>(i)] = (p->volume > 0 ? 0 : slots) + d;
                    if (blocks >= 3) m.second[static_cast<size_t>(i)] = 2 * slots + d;
                }
                break;
            case PosGroupType::kWeekDay:
                m.groups = 7;
                for (int i = 0; i < n; ++i) {
                    const PosDateKeys& k = dateKeys[static_cast<size_t>(i)];
                    if (k.day > 0) m.first[static_cast<size_t>(i)] = k.weekDay;
                }
                break;
            case PosGroupType::kDuration:
                m.groups = POS_DURATION_BUCKETS;
                for (int i = 0; i < n; ++i)
                    m.first[static_cast<size_t>(i)] = GetDurationBucket(GetPosDurationMinutes(*GetPos(i)));
                break;
            case PosGroupType::kMonth:
                m.groups = 12;
                for (int i = 0; i < n; ++i) {
                    const int month = GetPos(i)->entry.month;
                    if (month >= 1 && month <= 12) m.first[static_cast<size_t>(i)] = month - 1;
                }
                break;
            case PosGroupType::kYear:
            case PosGroupType::kQuarterly:
            case PosGroupType::kMonthly:
            case PosGroupType::kWeekly:
            case PosGroupType::kDaily: {
                const SIntArray* lists[] = {&m_yearlyDates, &m_quarterlyDates, &m_monthlyDates,
                                            &m_weeklyDates, &m_dailyDates};
                m.keys = ToVector(*lists[type - PosGroupType::kYear]);
                m.groups = static_cast<int>(m.keys.size());
                for (int i = 0; i < n; ++i) {
                    const PosDateKeys& k = dateKeys[static_cast<size_t>(i)];
                    const int key = type == PosGroupType::kYear        ? k.year
                                    : type == PosGroupType::kQuarterly ? k.quarter
                                    : type == PosGroupType::kMonthly   ? k.month
                                    : type == PosGroupType::kWeekly    ? k.week
                                                                       : k.day;
                    m.first[static_cast<size_t>(i)] = FindSorted(m.keys, key);
                }
                break;
            }
            case PosGroupType::kDaySeq: {
                m.groups = POS_DAYSEQ_GROUPS;
                const std::vector<int> seq = DaySequences(*this);
                for (int i = 0; i < n; ++i)
                    m.first[static_cast<size_t>(i)] =
                        std::min(seq[static_cast<size_t>(i)], POS_DAYSEQ_GROUPS) - 1;
                break;
            }
            default:
                break;
        }

        std::vector<int> counts(static_cast<size_t>(m.groups), 0);
        for (const std::vector<int>* list : {&m.first, &m.second})
            for (const int j : *list)
                if (j >= 0 && j < m.groups) ++counts[static_cast<size_t>(j)];

        // The groups of the type in the order of their list, empty ones only where the type keeps them.
        std::vector<CPosGroup*> groups(static_cast<size_t>(m.groups), nullptr);
        CTxt value;
        for (int j = 0; j < m.groups; ++j) {
            if (counts[static_cast<size_t>(j)] == 0 && !KeepsEmptyGroups(type)) continue;
            if (type == PosGroupType::kSymbol)
                value = m_symbolNames.GetAtTxt(j);
            else if (type == PosGroupType::kLabel)
                value = m_labelNames.GetAtTxt(j);
            else
                GetGroupValueText(type, j, m.keys.empty() ? 0 : m.keys[static_cast<size_t>(j)], blocks,
                                  increment, value);
            if (progress) TirvaloUpdate(value, type, kProgressSteps);
            CPosGroup* g = AddGroup(type, value, startingEquity, baseRate);
            g->stats.ListIndexesInto(&m_positions, counts[static_cast<size_t>(j)]);
            groups[static_cast<size_t>(j)] = g;
        }
        for (int i = 0; i < n; ++i) {
            for (const std::vector<int>* list : {&m.first, &m.second}) {
                if (list->empty()) continue;
                const int j = (*list)[static_cast<size_t>(i)];
                if (j >= 0 && j < m.groups) groups[static_cast<size_t>(j)]->stats.AddIndex(i, joinRoot, 0);
            }
        }
        for (int j = 0; j < m.groups; ++j)
            if (counts[static_cast<size_t>(j)] > 0) groups[static_cast<size_t>(j)]->stats.Derive();
    }
    TirvaloClose();
    return 0;
}
