// Grouping of a set's positions into the thirteen group types, each with its own statistics.
//
// Each position is assigned to its group of a type once: the group of a type is found by the
// position's own key (side, list index, slot, weekday, bucket, month, date, day sequence), never by
// asking every group of the type.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Core/Ini.h"
#include "Core/ParallelParts.h"
#include "Core/ProgressFeed.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosArrays.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

constexpr int kProgressFromPositions = 5000;  // larger sets show each group as a progress step
constexpr int kProgressSteps = 14;
constexpr int kParallelFromPositions = 20000;  // smaller sets build their groups on one thread
constexpr int kMaxGroupBuilders = 4;           // threads at most: their scratch lists take memory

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
    int groups = 0;         // groups of the type
    std::vector<int> first;  // per position: group index or -1, for the types looked up beforehand
    std::vector<int> keys;   // list entries for the calendar types
};

// What the groups of every type are built from: the set's positions and lists as they stand.
struct GroupSource {
    const CPosSet* set;
    const SPtrArray* positions;
    const CTxtArray* symbols;
    const CTxtArray* labels;
    const SIntArray* calendar[5];  // yearly, quarterly, monthly, weekly, daily
    int joinRoot;
    int increment, blocks, slots;
    float startingEquity, baseRate;
    const CPosStatsInputs* inputs;  // of positions, read by every type
};

// Types whose groups are looked up once per position beforehand (into TypeMembers::first): a
// name, a calendar conversion or a count over the set. The others read a field or two of the
// position, so their groups are found again in each pass instead of being kept per position (four
// bytes a position and type that would be new memory for every type).
bool LooksUpBeforehand(int type) {
    return type == PosGroupType::kSymbol || type == PosGroupType::kLabel || type == PosGroupType::kWeekDay ||
           type == PosGroupType::kDuration || type == PosGroupType::kDaySeq;
}

// The groups of the type looked up beforehand, and the calendar list of a calendar type.
TypeMembers LookUpMembers(const GroupSource& src, int type) {
    const CPosSet& set = *src.set;
    const int n = set.GetPosCount();
    TypeMembers m;
    switch (type) {
        case PosGroupType::kLongShort:
            m.groups = 2;
            break;
        case PosGroupType::kSymbol:
            m.groups = src.symbols->GetSize();
            m.first = IndexByName(set, *src.symbols, false);
            break;
        case PosGroupType::kLabel:
            m.groups = src.labels->GetSize();
            m.first = IndexByName(set, *src.labels, true);
            break;
        case PosGroupType::kTimeOfDay:
            m.groups = src.blocks * src.slots;
            break;
        case PosGroupType::kWeekDay:
            m.groups = 7;
            m.first.assign(static_cast<size_t>(n), -1);
            // A calendar conversion per day, not per position: a position entered on the day of the
            // one before (both times of day valid) has its weekday.
            for (int i = 0, lastWeekDay = -1; i < n; ++i) {
                const CKLXDateTime& entry = set.GetPos(i)->entry;
                const bool timeValid = entry.hour <= 23 && entry.minute < 60 && entry.second < 60;
                const CKLXDateTime* before = i > 0 ? &set.GetPos(i - 1)->entry : nullptr;
                const bool beforeValid =
                    before && before->hour <= 23 && before->minute < 60 && before->second < 60;
                if (timeValid && beforeValid && entry.year == before->year && entry.month == before->month &&
                    entry.day == before->day) {
                    m.first[static_cast<size_t>(i)] = lastWeekDay;
                    continue;
                }
                const PosDateKeys k = GetPosDateKeys(entry);
                lastWeekDay = k.day > 0 ? k.weekDay : -1;
                m.first[static_cast<size_t>(i)] = lastWeekDay;
            }
            break;
        case PosGroupType::kDuration:
            m.groups = POS_DURATION_BUCKETS;
            m.first.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                m.first[static_cast<size_t>(i)] = GetDurationBucket(GetPosDurationMinutes(*set.GetPos(i)));
            break;
        case PosGroupType::kMonth:
            m.groups = 12;
            break;
        case PosGroupType::kYear:
        case PosGroupType::kQuarterly:
        case PosGroupType::kMonthly:
        case PosGroupType::kWeekly:
        case PosGroupType::kDaily:
            m.keys = ToVector(*src.calendar[type - PosGroupType::kYear]);
            m.groups = static_cast<int>(m.keys.size());
            break;
        case PosGroupType::kDaySeq: {
            m.groups = POS_DAYSEQ_GROUPS;
            const std::vector<int> seq = DaySequences(set);
            m.first.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                m.first[static_cast<size_t>(i)] = std::min(seq[static_cast<size_t>(i)], POS_DAYSEQ_GROUPS) - 1;
            break;
        }
        default:
            break;
    }
    return m;
}

// visit(i, j) for every position i in set order and each group j of the type that it falls in:
// the time-of-day slot of its side, then that of all positions. The same visits in every pass.
template <class Visit>
void ForEachMember(const GroupSource& src, int type, const TypeMembers& m, Visit visit) {
    const CPosSet& set = *src.set;
    const int n = set.GetPosCount();
    const int blocks = src.blocks, slots = src.slots;
    const bool beforehand = LooksUpBeforehand(type);
    // Positions come mostly in date order: a position entered on the day of the one before, or
    // with its key, falls in its calendar group.
    int lastKey = -1, lastGroup = -1;
    const CKLXDateTime* lastDay = nullptr;  // a date-time whose time of day is valid
    for (int i = 0; i < n; ++i) {
        int first = -1, second = -1;
        if (beforehand) {
            first = m.first[static_cast<size_t>(i)];
        } else {
            PrefetchPos(*src.positions, i + POS_PREFETCH_AHEAD);
            const CPosRec* p = set.GetPos(i);
            switch (type) {
                case PosGroupType::kLongShort:
                    first = p->volume > 0 ? 0 : (p->volume < 0 ? 1 : -1);
                    break;
                case PosGroupType::kTimeOfDay: {
                    const int d = blocks > 0 ? GetTimeOfDaySlot(p->entry, src.increment) : -1;
                    if (d < 0) break;
                    if (blocks == 1) {
                        first = d;
                        break;
                    }
                    if (p->volume != 0) first = (p->volume > 0 ? 0 : slots) + d;
                    if (blocks >= 3) second = 2 * slots + d;
                    break;
                }
                case PosGroupType::kMonth:
                    if (p->entry.month >= 1 && p->entry.month <= 12) first = p->entry.month - 1;
                    break;
                default: {  // the calendar types
                    const CKLXDateTime& entry = p->entry;
                    const bool timeValid = entry.hour <= 23 && entry.minute < 60 && entry.second < 60;
                    if (timeValid && lastDay && entry.year == lastDay->year && entry.month == lastDay->month &&
                        entry.day == lastDay->day) {
                        first = lastGroup;
                        break;
                    }
                    const int key = GetPosCalendarKey(entry, type);
                    if (key != lastKey) {
                        lastKey = key;
                        lastGroup = FindSorted(m.keys, key);
                    }
                    lastDay = timeValid ? &entry : nullptr;
                    first = lastGroup;
                    break;
                }
            }
        }
        if (first >= 0 && first < m.groups) visit(i, first);
        if (second >= 0 && second < m.groups) visit(i, second);
    }
}

// The groups of one type in their order, each with its members and derived statistics; empty
// groups only where the type keeps them. Reads the set, changes nothing in it (unless joinRoot 1
// rewrites symbols).
std::vector<CPosGroup*> BuildTypeGroups(const GroupSource& src, int type) {
    const int blocks = src.blocks;
    TypeMembers m = LookUpMembers(src, type);
    std::vector<int> counts(static_cast<size_t>(m.groups), 0);
    ForEachMember(src, type, m, [&](int, int j) { ++counts[static_cast<size_t>(j)]; });

    std::vector<CPosGroup*> groups(static_cast<size_t>(m.groups), nullptr);
    struct Owner {  // the groups go when memory runs out before they are handed over
        std::vector<CPosGroup*>& list;
        ~Owner() {
            for (CPosGroup* g : list) delete g;
        }
    } owner{groups};
    for (int j = 0; j < m.groups; ++j) {
        if (counts[static_cast<size_t>(j)] == 0 && !KeepsEmptyGroups(type)) continue;
        auto* g = new CPosGroup(src.startingEquity, src.baseRate);
        groups[static_cast<size_t>(j)] = g;
        g->type = type;
        GetGroupTypeName(type, g->typeName);
        if (type == PosGroupType::kSymbol)
            g->valueText = src.symbols->GetAtTxt(j);
        else if (type == PosGroupType::kLabel)
            g->valueText = src.labels->GetAtTxt(j);
        else
            GetGroupValueText(type, j, m.keys.empty() ? 0 : m.keys[static_cast<size_t>(j)], blocks, src.increment,
                              g->valueText);
        g->stats.ListIndexesInto(src.positions, counts[static_cast<size_t>(j)]);
    }
    ForEachMember(src, type, m, [&](int i, int j) {
        groups[static_cast<size_t>(j)]->stats.AddIndex(i, src.joinRoot, 0, src.inputs);
    });
    std::vector<int>().swap(m.first);
    for (int j = 0; j < m.groups; ++j) {
        CPosGroup* g = groups[static_cast<size_t>(j)];
        if (!g) continue;
        g->stats.Compact();
        if (counts[static_cast<size_t>(j)] > 0) g->stats.Derive(src.inputs);
    }
    std::vector<CPosGroup*> kept;
    kept.reserve(groups.size());
    for (CPosGroup*& g : groups) {
        if (g) kept.push_back(g);
        g = nullptr;
    }
    return kept;
}

// How many threads build the group types of n positions: one for small sets, and one when the
// grouping rewrites symbols (the types then depend on each other's changes).
int GroupBuilders(int n, int joinRoot) {
    if (n < kParallelFromPositions || joinRoot == 1) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, static_cast<unsigned>(kMaxGroupBuilders)));
}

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
    const int n = GetPosCount();
    // The lists and the statistics' inputs do not depend on each other either: built side by side.
    constexpr int kLists = 4;  // symbols, dates, labels, inputs
    int listResult[kLists] = {};
    std::exception_ptr listFailed[kLists];
    CTxt listError[kLists];
    CPosStatsInputs inputs;
    RunParts(kLists, GroupBuilders(n, joinRoot), [&](int part) {
        try {
            if (part == 0) listResult[0] = BuildSymbolList(listError[0]);
            if (part == 1 && keepDateLists != 1) listResult[1] = BuildDateLists(listError[1]);
            if (part == 2) listResult[2] = BuildLabelList(listError[2]);
            if (part == 3) inputs.Fill(m_positions);
        } catch (...) {
            listFailed[part] = std::current_exception();
        }
    });
    for (int part = 0; part < kLists; ++part) {
        if (listFailed[part]) std::rethrow_exception(listFailed[part]);
        if (listResult[part] < 0) {
            error = listError[part];
            return -1 - part;  // -1 symbols, -2 dates, -3 labels
        }
    }

    GroupSource src;
    src.set = this;
    src.positions = &m_positions;
    src.symbols = &m_symbolNames;
    src.labels = &m_labelNames;
    src.calendar[0] = &m_yearlyDates;
    src.calendar[1] = &m_quarterlyDates;
    src.calendar[2] = &m_monthlyDates;
    src.calendar[3] = &m_weeklyDates;
    src.calendar[4] = &m_dailyDates;
    src.joinRoot = joinRoot;
    src.increment = PosTimeOfDayIncrement(timeOfDayIncrement);
    src.blocks = PosTimeOfDayBlocks(timeOfDaySplit);
    src.slots = 1440 / src.increment;
    // The settings of the groups' statistics, read once for all groups.
    src.startingEquity = IniGetFloat("Vostrel", "StartingCapital", 5000.0f);
    src.baseRate = IniGetFloat("Vostrel", "BaseRate", 5.0f);
    src.inputs = &inputs;

    // The types do not depend on each other: large sets build them on several threads, each type
    // whole on one thread, so every group comes out as it would on one.
    constexpr int kTypes = PosGroupType::kLast - PosGroupType::kFirst + 1;
    std::vector<std::vector<CPosGroup*>> built(kTypes);
    std::vector<std::exception_ptr> failed(kTypes);
    RunParts(kTypes, GroupBuilders(n, joinRoot), [&](int t) {
        try {
            built[static_cast<size_t>(t)] = BuildTypeGroups(src, PosGroupType::kFirst + t);
        } catch (...) {
            failed[static_cast<size_t>(t)] = std::current_exception();
        }
    });

    // The groups join the set in the order of their types and lists.
    const bool progress = n > kProgressFromPositions;
    std::exception_ptr first;
    try {
        for (int t = 0; t < kTypes; ++t) {
            if (failed[static_cast<size_t>(t)] && !first) first = failed[static_cast<size_t>(t)];
            for (CPosGroup*& g : built[static_cast<size_t>(t)]) {
                if (first) {
                    delete g;
                    g = nullptr;
                    continue;
                }
                if (progress) TirvaloUpdate(g->valueText, g->type, kProgressSteps);
                AddToPosList(m_groups, g);
                g = nullptr;
            }
        }
    } catch (...) {
        // Memory ran out while the set took them: the groups it has not taken go.
        for (std::vector<CPosGroup*>& list : built)
            for (CPosGroup* g : list) delete g;
        throw;
    }
    TirvaloClose();
    if (first) std::rethrow_exception(first);
    return 0;
}

int CPosSet::DeriveAndBuildGroups(CTxt& error) {
    std::exception_ptr deriveFailed;
    std::thread derive;
    if (GetPosCount() >= kParallelFromPositions) {
        try {
            derive = std::thread([&] {
                try {
                    m_stats.Derive();
                } catch (...) {
                    deriveFailed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: derived below, before the groups.
        }
    }
    if (!derive.joinable()) m_stats.Derive();
    int built = 0;
    try {
        built = BuildGroups(error, 0);
    } catch (...) {
        if (derive.joinable()) derive.join();
        throw;
    }
    if (derive.joinable()) derive.join();
    if (deriveFailed) std::rethrow_exception(deriveFailed);
    return built;
}
