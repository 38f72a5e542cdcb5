#pragma once
// CPEMDef: one exit definition of the position exit manager, read from a line of an exit-definition
// file (extension pem): a kind of stop, target or time exit with one or two lists of values. The
// file's grammar lives in PEMDefFile.cpp; what each kind does per bar in PEMDefCheck.cpp.
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CPosExitMgr;
class CPEMPos;
class CBarMgrData;

// The kinds, by the keyword table's order of numbers.
enum PemKind : int {
    PEM_EODATA = 1,     // EoData, End of Data
    PEM_MAXBAR = 2,     // MaxBar, MaxBar Age
    PEM_EODAY = 3,      // EoDay, End of Day
    PEM_STOP = 4,       // Stop, linear ramp
    PEM_STOPEXP = 5,    // StopExp, exponential ramp
    PEM_TRAIL = 6,      // Trail, trailing stop
    PEM_STOPAGE = 7,    // StopAge, stop armed at an age
    PEM_TARGET = 8,     // Target, linear ramp
    PEM_TARGETEXP = 9,  // TargetExp, exponential ramp
    PEM_BRKEVEN = 10,   // BrkEvenTarget, stop armed at a favourable excursion
};

// One row of the keyword table.
struct PemKeyword {
    const char* keyword;
    int lists;  // value lists the line carries: 1 or 2
    int kind;
    const char* name;
};
// The row whose keyword equals text ignoring case (whole word); null when none.
const PemKeyword* PemFindKeyword(const char* text);

// The decimal number at the start of text (blanks skipped): sign, digits, point, digits and an
// exponent; anything else ends it ("inf", "nan" and hexadecimal read as 0), so that every build
// reads a file alike. 0 when there is no number.
double PemNumber(const char* text);

class CPEMDef {
public:
    CPEMDef();
    ~CPEMDef();
    CPEMDef(const CPEMDef&) = delete;
    CPEMDef& operator=(const CPEMDef&) = delete;

    // --- values
    // A value of the file: "$" makes it a money amount, then "T" ticks; without a prefix the owner's
    // use-amount mode decides. A money amount of a price kind is divided by the owner's amount per
    // tick (ticks). *noTickAmount (when given) becomes true for a money amount of a price kind while
    // the amount per tick is 0 or less: the value is then 0.
    float ParseValue(const char* text, bool* noTickAmount = nullptr) const;
    // Appends to list 0 (values above 0 only) or list 1 (any value) when list < list count.
    void AddValue(int list, float value);
    int IsPriceKind() const;  // 1 for kinds 4, 5, 6, 8, 9, 10
    int GetListSize(int list) const;  // 0 for a list that is not declared
    float GetListValue(int list, int i) const;
    void SortLists();
    void ClearLists();  // both lists empty, A and B 0
    // Level, P2, P3 and the variation index zeroed; then CountVariations.
    int Reset();
    // The product of the sizes of the declared lists, kept as the variation count.
    int CountVariations();

    // --- the exit check (PEMDefCheck.cpp)
    // Chooses A and B of a combination number and switches the definition on (off when it has no
    // variation).
    void SelectVariation(int combination);
    // The first stop or target level of a new position.
    void InitLevel(CPEMPos* pos);
    // Tests the bar against the level, closes the position on a hit and moves the level. 1 when the
    // position is closed afterwards, else 0.
    int CheckBar(CPEMPos* pos, const CBarMgrData* bar);
    // Offers the level as the position's best stop or target.
    void UpdateBest(CPEMPos* pos);

    CTxt m_name;
    CTxt m_keyword;
    int m_kind = 0;
    int m_active = 1;
    SFltArray m_lists[2];
    float m_a = 0;  // the values of lists 0 and 1 in the selected combination
    float m_b = 0;
    int m_varIdx = 0;
    int m_stride = 0;  // product of the variation counts of the definitions before this one
    int m_listCount = 1;
    int m_varCount = 0;
    float m_level = 0;  // current stop or target price; 0 none
    float m_p2 = 0;     // ramp factor (exponential kinds), end-of-day time (EoDay)
    float m_p3 = 0;     // running ramp power (exponential kinds)
    CPosExitMgr* m_owner = nullptr;
};

using CPEMDefList = CTypedPtrArray<SPtrArray, CPEMDef*>;
