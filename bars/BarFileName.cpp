/*
 * Splits a bar file's name into symbol, bar type and interval, and masks symbols for use as path
 * components.
 */
#include "bars/BarFileName.h"

#include <string>
#include <vector>

#include "Core/SafePath.h"
#include "bars/BarType.h"

namespace {
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

int ParseBarFileName(const char* name, BarFileNameParts& parts) {
    parts = BarFileNameParts();
    // One part from the start keeps back() valid for a null or empty name.
    std::vector<std::string> split(1);
    for (const char* p = name ? name : ""; *p; ++p) {
        if (*p == '_')
            split.emplace_back();
        else
            split.back() += *p;
    }
    // Date and time stamps of dated copies follow the bar-type name.
    while (split.size() > 1 && AllDigits(split.back())) split.pop_back();
    int type = kBarUnset, interval = 0;
    // The short form takes exactly two parts, so a symbol with '_' needs the full bar-type name.
    if (!IsBarTypeName(split.back().c_str(), &type, &interval)) {
        // The short form: the symbol, then a short type word ("ES_Day", "ES_I5").
        if (split.size() != 2 || split[0].empty() || !IsBarTypeWord(split[1].c_str(), &type, &interval))
            return 0;
    }
    // Rejoins all parts but the last: BRK and B give BRK_B, a lone type name an empty symbol.
    std::string symbol;
    for (size_t i = 0; i + 1 < split.size(); ++i) {
        if (i) symbol += '_';
        symbol += split[i];
    }
    parts.symbol = symbol.c_str();
    parts.typeWord = split.back().c_str();
    parts.type = type;
    parts.interval = interval;
    return 1;
}

// The reason in why is set only on failure, where name is emptied.
int GetBarSymbolName(const char* symbol, CTxt& name, CTxt& why) {
    std::string masked;
    if (MaskPathComponent(symbol, masked) < 0) {
        why = "no symbol";
        name.Empty();
        return -1;
    }
    name = masked.c_str();
    return 0;
}
