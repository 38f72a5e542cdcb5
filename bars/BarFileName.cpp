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
    if (!IsBarTypeName(split.back().c_str(), &type, &interval)) return 0;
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

int CheckBarSymbol(const char* symbol, CTxt& why) { return CheckPathComponent(symbol, why) == 0 ? 0 : -1; }
