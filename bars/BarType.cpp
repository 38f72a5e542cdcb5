/*
 * Translates between bar-type numbers and words around one name table. Writing a name and the
 * strict reading of it use the same entries, so a type added to the table is known to both. The
 * short-word reader lets the first-letter parser pick a type and then checks the word against that
 * type's entry. Both readers write their outputs only on success.
 */
#include "bars/BarType.h"

#include <cctype>
#include <cstddef>

#include "Core/StrUtil.h"
#include "Core/Txt.h"

namespace {

struct BarTypeNameEntry {
    int type;
    const char* letters;  // the name without its interval
    bool interval;        // the name ends in the interval, "%04d"
};

constexpr BarTypeNameEntry kNames[] = {
    {kBarTick, "Tick", true},      {kBarMinute, "Intra", true},     {kBarDaily, "Daily", false},
    {kBarWeekly, "Weekly", false}, {kBarMonthly, "Monthly", false}, {kBarPointFigure, "PF", true},
    {kBarKase, "KASE", true},      {kBarLineBreak, "LinBrk", true}, {kBarMomentum, "Mom", true},
    {kBarRange, "Range", true},
};

const BarTypeNameEntry* FindEntry(int type) {
    for (const BarTypeNameEntry& e : kNames)
        if (e.type == type) return &e;
    return nullptr;
}

}  // namespace

int ParseBarType(const char* word) {
    if (!word || !*word) return kBarUnset;
    // Must come before the switch, where the letter M means monthly: "Mom3" gives 11 here, while
    // "Mo" goes on to 4.
    if (StrCmpNoCase("Mom", word, 2) == 0) return kBarMomentum;
    switch (std::toupper(static_cast<unsigned char>(word[0]))) {
        case 'T':
            return kBarTick;
        case 'I':
            return kBarMinute;
        case 'D':
            return kBarDaily;
        case 'W':
            return kBarWeekly;
        case 'M':
            return kBarMonthly;
        case 'P':
            return kBarPointFigure;
        case 'K':
            return kBarKase;
        case 'L':
            return kBarLineBreak;
        case 'O':
            return kBarMomentum;
        case 'R':
            return kBarRange;
        default:
            return kBarUnset;
    }
}

int GetBarTypeName(int type, int interval, CTxt& out, int mode) {
    out.Empty();
    if (mode == 2 && type == kBarTick) return out.Format("%d Ticks", interval);
    if (mode == 2 && type == kBarMinute) return out.Format("%d Minutes", interval);
    if (const BarTypeNameEntry* e = FindEntry(type)) {
        // The four digits are a minimum width: interval 5 of a minute bar gives "Intra0005", while
        // 12345 keeps its five digits.
        if (e->interval) return out.Format("%s%04d", e->letters, interval);
        return out.Format("%s", e->letters);
    }
    out.Format("Invalid BarType %d (Int %d)", type, interval);
    return -1;
}

int BarTypeHasInterval(int type) {
    const BarTypeNameEntry* e = FindEntry(type);
    return e && e->interval ? 1 : 0;
}

int IsBarTypeName(const char* word, int* type, int* interval) {
    if (!word) return 0;
    for (const BarTypeNameEntry& e : kNames) {
        if (StrCmpNoCase(e.letters, word, 2) != 0) continue;  // the letters must lead the word
        const char* rest = word;
        for (const char* l = e.letters; *l; ++l) ++rest;
        long value = 0;
        const char* p = rest;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
            value = value * 10 + (*p - '0');
            if (value > 999999999) return 0;  // no interval is that large: not a name
        }
        if (*p) continue;  // letters or signs after the name: another word
        // An interval type needs at least one digit and the others allow none, so "Intra" and
        // "Daily5" both fail here.
        if (e.interval ? p == rest : p != rest) continue;
        if (type) *type = e.type;
        if (interval) *interval = static_cast<int>(value);
        return 1;
    }
    return 0;
}

int IsBarTypeWord(const char* word, int* type, int* interval) {
    const int t = ParseBarType(word);
    // Null, empty and unknown words come back as kBarUnset, which has no entry, so the return
    // below keeps a null word from being read.
    const BarTypeNameEntry* e = FindEntry(t);
    if (!e) return 0;
    size_t letters = 0;
    while (std::isalpha(static_cast<unsigned char>(word[letters]))) ++letters;
    // The letters begin the type's name, or for daily bars the word "Days" ("D", "Day", "Days").
    auto begins = [&](const char* name) {
        size_t length = 0;
        while (name[length]) ++length;
        if (letters == 0 || letters > length) return false;
        for (size_t i = 0; i < letters; ++i)
            if (std::tolower(static_cast<unsigned char>(word[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    // The first letter alone is not enough: "O5" parses as momentum but does not begin "Mom", so
    // it is refused. "Day" needs the second test because it does not begin "Daily".
    if (!begins(e->letters) && !(t == kBarDaily && begins("Days"))) return 0;
    long value = 0;
    const char* p = word + letters;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > 999999999) return 0;
    }
    if (*p) return 0;
    // Missing digits are accepted for interval types, unlike in IsBarTypeName: "Tick" passes with
    // interval 0, whereas "D5" is refused.
    if (!e->interval && p != word + letters) return 0;
    if (type) *type = t;
    if (interval) *interval = static_cast<int>(value);
    return 1;
}
