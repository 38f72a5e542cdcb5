// One step of a pattern definition: reading its line, its condition and its calculation.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/DataValue.h"
#include "Core/KlxDefs.h"
#include "Core/PatRec.h"
#include "Core/StrUtil.h"

namespace {

template <typename T>
struct Keyword {
    const char* word;
    T value;
};

constexpr Keyword<PatRecOp> kOps[] = {
    {"Check", kPatOpCheck},   {"Scan", kPatOpScan},
    {"Calc", kPatOpCalc},     {"SetOutput", kPatOpSetOutput},
    {"TimeDifference", kPatOpTimeDifference}, {"TimeDifferenceNow", kPatOpTimeDifferenceNow},
};

constexpr Keyword<PatRecObj> kObjs[] = {
    {"Value", kPatObjValue}, {"ValueNow", kPatObjValueNow}, {"Points", kPatObjPoints},
    {"Time", kPatObjTime},   {"PivotMin", kPatObjPivotMin}, {"PivotMax", kPatObjPivotMax},
};

constexpr Keyword<PatRecCond> kConds[] = {
    {">", kPatCondGreater},      {"GT", kPatCondGreater},   {">=", kPatCondGreaterEqual},
    {"GE", kPatCondGreaterEqual}, {"EQ", kPatCondEqual},     {"<=", kPatCondLessEqual},
    {"LE", kPatCondLessEqual},   {"<", kPatCondLess},       {"LT", kPatCondLess},
    {"Range", kPatCondRange},    {"NoRange", kPatCondNoRange}, {"+", kPatCondPlus},
    {"-", kPatCondMinus},        {"*", kPatCondTimes},      {"/", kPatCondDivide},
};

// No match gives the zero value, which is the None entry in each of the three enums, so callers
// test for that.
template <typename T, size_t N>
T Lookup(const Keyword<T> (&table)[N], const char* word) {
    for (const Keyword<T>& k : table)
        if (StrCmpNoCase(k.word, word, 1) == 0) return k.value;
    return T{};
}

// ParseWord skips these before anything else, so = never acts as a condition; equality is written
// EQ.
bool IsFiller(const char* word) {
    static const char* const kFillers[] = {"For", "To", "Until", "=", "Back", "Backward", "Fwd", "Forward"};
    for (const char* filler : kFillers)
        if (StrCmpNoCase(filler, word, 1) == 0) return true;
    return false;
}

bool IsForward(const char* word) {
    return StrCmpNoCase("Fwd", word, 1) == 0 || StrCmpNoCase("Forward", word, 1) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The result starts empty, so a condition on a step that has no result yet fails rather than
// comparing with 0.
CPatRecStep::CPatRecStep(CPatRec* owner) : m_result(EMPTY_VALUE), m_owner(owner) {}

CPatRecStep::~CPatRecStep() {
    for (int k = 0; k < m_operands.GetSize(); ++k) delete m_operands[k];
    m_operands.RemoveAll();
}

PatRecOp CPatRecStep::GetPatRecOpFromTxt(const char* word) { return Lookup(kOps, word); }
PatRecObj CPatRecStep::GetPatRecObjFromTxt(const char* word) { return Lookup(kObjs, word); }
PatRecCond CPatRecStep::GetPatRecCondFromTxt(const char* word) { return Lookup(kConds, word); }

// Splits the line at blanks and feeds the words to ParseWord, which places each by what is already
// filled. "$low Scan PivotMin 5Min" gives the name, the operation, the object and, as pivots take
// no condition, an operand at once. The first faulty word ends the loop and its code is returned;
// the half-filled step is for the caller to discard, as AddStep does.
int CPatRecStep::InitFromTxt(const char* line, CTxt& error) {
    error.Empty();
    m_lineTxt = line;
    const char* p = line;
    while (IsBlank(*p)) ++p;
    if (*p == 0 || *p == ';') return kComment;
    std::string word;
    int result = 0;
    while (*p && result == 0) {
        const char* end = p;
        while (*end && !IsBlank(*end)) ++end;
        word.assign(p, static_cast<size_t>(end - p));
        result = ParseWord(word.c_str(), line, error);
        p = end;
        while (IsBlank(*p)) ++p;
    }
    return result;
}

// Reads one word into the next free part of the step: name, operation, object, condition, then
// operands.
int CPatRecStep::ParseWord(const char* word, const char* line, CTxt& error) {
    if (IsFiller(word)) {
        if (IsForward(word)) m_convFlags |= kFlagForward;
        return 0;
    }
    if (m_op == kPatOpNone) {
        // Only the first $ word names the step; a second one falls through to the operation lookup
        // and is refused. The name check covers the reserved names as well, so $TimeNow and
        // $TimeCur cannot be redefined.
        if (word[0] == '$' && m_name.IsEmpty()) {
            if (m_owner && m_owner->FindStepName(word)) {
                error.Format("Name '%s' already used in %s", word, line);
                return kNameError;
            }
            m_name = word;
            return 0;
        }
        m_op = GetPatRecOpFromTxt(word);
        if (m_op == kPatOpNone) {
            error.Format("Unknown Operation '%s' in %s", word, line);
            return kUnknownOperation;
        }
        return 0;
    }
    // True once the next word can only be an operand. SetOutput has no object at all;
    // TimeDifference must get its object first, hence the test on m_obj; a pivot has an object but
    // no condition.
    const bool operandsNow = m_op == kPatOpSetOutput ||
                             (m_obj != kPatObjNone &&
                              (m_obj == kPatObjPivotMin || m_obj == kPatObjPivotMax ||
                               m_op == kPatOpTimeDifference || m_op == kPatOpTimeDifferenceNow));
    if (!operandsNow && m_obj == kPatObjNone) {
        if (word[0] == '$') {
            m_reference = m_owner ? m_owner->FindStepName(word) : nullptr;
            if (!m_reference) {
                error.Format("Unknown Step Reference '%s' in %s", word, line);
                return kUnknownStepReference;
            }
            m_obj = kPatObjStep;
            return 0;
        }
        m_obj = GetPatRecObjFromTxt(word);
        if (m_obj == kPatObjNone) {
            error.Format("Unknown Object '%s' in %s", word, line);
            return kUnknownObject;
        }
        if (m_obj == kPatObjPivotMin || m_obj == kPatObjPivotMax) m_convFlags |= kFlagSpanToBars;
        return 0;
    }
    if (!operandsNow && m_cond == kPatCondNone) {
        m_cond = GetPatRecCondFromTxt(word);
        if (m_cond == kPatCondNone) {
            error.Format("Unknown Condition '%s' in %s", word, line);
            return kUnknownCondition;
        }
        return 0;
    }
    return AddOperand(word, line, error);
}

// Each error path deletes value; after Add the step owns it and its destructor frees it.
int CPatRecStep::AddOperand(const char* word, const char* line, CTxt& error) {
    CDataValue* value = new CDataValue;
    // This test comes first, so with the object Time a $name or a span is not looked up but parsed
    // as a time of day.
    if (m_obj == kPatObjTime) {
        const int hhmmss = CKLXDateTime::GetTimeAlpha(word);
        if (hhmmss < 0 || CKLXDateTime::IsTime(static_cast<uint32_t>(hhmmss)) == 0) {
            delete value;
            error.Format("Invalid Time Value in '%s' in %s", word, line);
            return kInvalidTime;
        }
        CKLXDateTime time;
        time.SetTimeHMS(hhmmss);
        value->SetDT(&time);
    } else if (StrStrNoCase(word, "Sec") >= 0 || StrStrNoCase(word, "Min") >= 0) {
        // A span whose seconds no int holds is no span (nor its negation, for the bar scope).
        const long long count = std::strtoll(word, nullptr, 10);
        // strtoll takes the leading digits, so number and unit form one word: 5Min is 5 * 60 = 300
        // seconds, 30Sec is 30.
        const long long perUnit = StrStrNoCase(word, "Sec") < 0 ? 60 : 1;
        // Checked before multiplying: for minutes the limit is 2147483647 / 60 = 35791394. A count
        // too long even for strtoll comes back clamped and is refused here too.
        if (count > INT_MAX / perUnit || count < -(INT_MAX / perUnit)) {
            delete value;
            error.Format("Invalid Time Value in '%s' in %s", word, line);
            return kInvalidTime;
        }
        const int seconds = static_cast<int>(count * perUnit);
        // Translated once, with the scopes in force while the line is parsed; for objects other
        // than pivots the span stays in seconds.
        value->SetIntVal((m_convFlags & kFlagSpanToBars) && m_owner ? m_owner->TranslateScope(-seconds) : seconds);
    } else if (word[0] == '$') {
        CPatRecStep* step = m_owner ? m_owner->FindStepName(word) : nullptr;
        if (!step) {
            delete value;
            error.Format("Name '%s' not defined in %s", word, line);
            return kNameError;
        }
        // The pointer is kept, not the result, so GetFloatVal reads what that step holds at the
        // time of evaluation.
        value->SetPtr(step);
    } else {
        value->SetFloatVal(static_cast<float>(std::atof(word)));
    }
    m_operands.Add(value);
    return 0;
}

bool CPatRecStep::HasStepOperand() const {
    for (int k = 0; k < m_operands.GetSize(); ++k)
        if (m_operands[k]->IsPtr()) return true;
    return false;
}

float CPatRecStep::GetFloatVal(int k) const {
    const CDataValue* value = GetVal(k);
    if (!value || !value->IsFilled()) return EMPTY_VALUE;
    if (value->IsPtr()) return static_cast<const CPatRecStep*>(value->GetValPtr())->GetResult();
    if (value->IsInt()) {
        int v = 0;
        value->GetIntVal(&v);
        return static_cast<float>(v);
    }
    return value->GetFloatVal();  // a number, or a time as HHMMSS
}

// Changes nothing in the step or its owner, which lets a scan try one point after another; the
// operands are the same for each i, only the object can vary.
int CPatRecStep::CheckCond(int i) const {
    const float object = m_owner ? m_owner->GetObjVal(this, i) : EMPTY_VALUE;
    const float first = GetFloatVal(0);
    if (object == EMPTY_VALUE || first == EMPTY_VALUE) return 0;
    switch (m_cond) {
        case kPatCondGreater: return object > first ? 1 : 0;
        case kPatCondGreaterEqual: return object >= first ? 1 : 0;
        case kPatCondEqual: return object == first ? 1 : 0;
        case kPatCondLessEqual: return object <= first ? 1 : 0;
        case kPatCondLess: return object < first ? 1 : 0;
        case kPatCondRange:
        case kPatCondNoRange: {
            const float second = GetFloatVal(1);
            if (second == EMPTY_VALUE) return 0;
            // The bounds may be given in either order and belong to the range: Range 20 10 accepts
            // 10 through 20.
            const float low = first < second ? first : second;
            const float high = first < second ? second : first;
            const bool inside = object >= low && object <= high;
            // Range wants inside true, NoRange wants it false: for 15 between 10 and 20 the
            // answers are 1 and 0.
            return (m_cond == kPatCondRange) == inside ? 1 : 0;
        }
        default: return 0;
    }
}

// A comparison yields a number too, so Calc can store it for later steps to test. Range and
// NoRange have no result here.
float CPatRecStep::CompareOrCompute(float object, float operand) const {
    switch (m_cond) {
        case kPatCondGreater: return object > operand ? 1.0f : 0.0f;
        case kPatCondGreaterEqual: return object >= operand ? 1.0f : 0.0f;
        case kPatCondEqual: return object == operand ? 1.0f : 0.0f;
        case kPatCondLessEqual: return object <= operand ? 1.0f : 0.0f;
        case kPatCondLess: return object < operand ? 1.0f : 0.0f;
        case kPatCondPlus: return object + operand;
        case kPatCondMinus: return object - operand;
        case kPatCondTimes: return object * operand;
        // A division by zero has no value.
        case kPatCondDivide: return operand != 0 ? object / operand : EMPTY_VALUE;
        default: return EMPTY_VALUE;
    }
}

// Passes whenever both inputs have values, whatever comes out: a false comparison stores 0, a
// division by zero stores EMPTY_VALUE, and the step still returns 1. A later Check on that empty
// result fails. With an empty input the old m_result stays. "Calc Value / 4" at a point with y 10
// stores 2.5.
int CPatRecStep::CalcStep() {
    const float object = m_owner ? m_owner->GetObjVal(this, -1) : EMPTY_VALUE;
    const float operand = GetFloatVal(0);
    if (object == EMPTY_VALUE || operand == EMPTY_VALUE) return 0;
    m_result = CompareOrCompute(object, operand);
    return 1;
}
