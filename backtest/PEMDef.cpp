/*
 * Looks up exit keywords, turns the text of exit values into numbers and keeps them in up to two
 * lists per definition. ParseValue reads a text through PemNumber and converts money into ticks;
 * AddValue stores a value, and CountVariations multiplies the list sizes into the number of
 * combinations. That count is kept, not updated by AddValue or ClearLists, so Reset or
 * CountVariations must run after the lists change.
 */
#include "backtest/PEMDef.h"

#include <cstdlib>
#include <string>

#include "Core/DecimalText.h"

#include "backtest/LibraryMembers.h"
#include "backtest/PosExitMgr.h"

namespace {
// Searched in this order; the names are the system's own, misspellings included.
const PemKeyword kKeywords[] = {
    {"EoData", 1, PEM_EODATA, "End of Data"},
    {"MaxBar", 1, PEM_MAXBAR, "MaxBar Age"},
    {"EoDay", 1, PEM_EODAY, "End of Day"},
    {"Stop", 2, PEM_STOP, "StopOut-RampLinear"},
    {"Trail", 2, PEM_TRAIL, "StopOut-Trailing"},
    {"StopExp", 2, PEM_STOPEXP, "StopOut-RampExponetial"},
    {"StopAge", 2, PEM_STOPAGE, "StopOut-Age"},
    {"Target", 2, PEM_TARGET, "Target-RampLinear"},
    {"TargetExp", 2, PEM_TARGETEXP, "Target-RampExponantial"},
    {"BrkEvenTarget", 2, PEM_BRKEVEN, "BreakEven-Target"},
};
}  // namespace

const PemKeyword* PemFindKeyword(const char* text) {
    if (!text) return nullptr;
    for (const PemKeyword& row : kKeywords)
        if (CompareNoCase(row.keyword, text) == 0) return &row;
    return nullptr;
}

// Reads the longest leading number and ignores the rest: "12.5abc" gives 12.5, ".5" gives 0.5,
// "abc" gives 0.
double PemNumber(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    auto digits = [](const char*& p) {
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        return p > start;
    };
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    bool any = digits(p);
    if (*p == '.') {
        ++p;
        any = digits(p) || any;
    }
    if (!any) return 0;
    if (*p == 'e' || *p == 'E') {
        // The exponent counts only when digits follow it: "3e+" is read as 3.
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (digits(exponent)) p = exponent;
    }
    const std::string number(text, static_cast<size_t>(p - text));
    double value = 0;
    if (ReadPlainDecimal(number.c_str(), value)) return value;
    return strtod(number.c_str(), nullptr);
}

CPEMDef::CPEMDef() {
    for (SFltArray& list : m_lists) list.SetSizeInit(100, 100);
    CountVariations();
}

CPEMDef::~CPEMDef() { ClearLists(); }

// A leading '$' forces money and 'T' forces ticks, over the owner's setting. With 12.5 per tick,
// "$50" for a Stop gives 4, "T50" gives 50.
float CPEMDef::ParseValue(const char* text, bool* noTickAmount) const {
    if (!text) return 0;
    int money = m_owner ? m_owner->m_useAmount : 0;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '$') {
        money = 1;
        ++text;
    }
    if (*text == 'T') {
        money = 0;
        ++text;
    }
    float value = static_cast<float>(PemNumber(text));
    // Kinds that are not prices, such as MaxBar, keep the plain number even after '$'.
    if (money && IsPriceKind()) {
        const float perTick = m_owner ? m_owner->m_amountPerTick : 0.0f;
        if (perTick <= 0) {
            // Money without an amount per tick has no tick value.
            if (noTickAmount) *noTickAmount = true;
            return 0;
        }
        value /= perTick;
    }
    return value;
}

void CPEMDef::AddValue(int list, float value) {
    if (list < 0 || list >= m_listCount) return;
    // The first list takes only values above 0, and this form of the test also drops NaN; the
    // second list takes zero and negatives.
    if (list == 0 && !(value > 0)) return;
    m_lists[list].Add(value);
}

int CPEMDef::IsPriceKind() const {
    switch (m_kind) {
        case PEM_STOP:
        case PEM_STOPEXP:
        case PEM_TRAIL:
        case PEM_TARGET:
        case PEM_TARGETEXP:
        case PEM_BRKEVEN:
            return 1;
        default:
            return 0;
    }
}

int CPEMDef::GetListSize(int list) const {
    if (list < 0 || list >= m_listCount || list > 1) return 0;
    return m_lists[list].GetSize();
}

float CPEMDef::GetListValue(int list, int i) const {
    if (list < 0 || list > 1) return 0;
    return m_lists[list].GetAt(i);
}

void CPEMDef::SortLists() {
    for (int i = 0; i < m_listCount && i < 2; ++i) m_lists[i].Sort();
}

void CPEMDef::ClearLists() {
    for (SFltArray& list : m_lists) list.RemoveAll();
    m_a = m_b = 0;
}

// Rewinds the levels and the variation index but keeps the list values.
int CPEMDef::Reset() {
    m_level = m_p2 = m_p3 = 0;
    m_varIdx = 0;
    return CountVariations();
}

// Lists of 3 and 4 values give 12; one empty list makes it 0, and no lists give 1.
int CPEMDef::CountVariations() {
    // The loader bounds every list, so the product of two lists fits in 64 bits.
    int64_t n = 1;
    for (int i = 0; i < m_listCount && i < 2; ++i) n *= m_lists[i].GetSize();
    m_varCount = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
    return m_varCount;
}
