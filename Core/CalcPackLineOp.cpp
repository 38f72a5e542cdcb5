// CalcPackLineOp: set-up from the command, the value lists and the envelope point list.
#include "Core/CalcPackLineOp.h"

#include <cstdlib>
#include <cstring>

#include "Core/CalcPack.h"
#include "Core/KlxDefs.h"
#include "Core/Log.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"

namespace {

// Turns a '/'-separated command into keyword bits and one main operation, then takes a value per
// bar and passes control to the calculation for that operation. InitLineOp has to run first,
// because it sets the main operation on which CalcResult branches. AddEnvVal stores the value and
// calls CalcResult; with a link set it stores nothing, and the result is derived through the
// linked operation. The envelope points are separate heap objects owned by the point list, and the
// searches hand out plain pointers to them.
struct CommandWord {
    const char* word;
    uint32_t flag;
};

// The first match wins, and several spellings share a bit: "+", Max and High all set kHigh. Angle,
// Pattern@ and Verbose are missing here because text may follow them; ReadCommand tests those by
// prefix.
constexpr CommandWord kWords[] = {
    {"Line", CalcPackLineOp::kLine},
    {"Cross", CalcPackLineOp::kCross},
    {"Pivot", CalcPackLineOp::kPivot},
    {"LastPivot", CalcPackLineOp::kLastPivot},
    {"Accu", CalcPackLineOp::kAccu},
    {"Avg", CalcPackLineOp::kAvg},
    {"Cnt", CalcPackLineOp::kCnt},
    {"Last", CalcPackLineOp::kLast},
    {"Trigger", CalcPackLineOp::kTrigger},
    {"Sync", CalcPackLineOp::kSync},
    {"Diff", CalcPackLineOp::kDiff},
    {"ZeroCross", CalcPackLineOp::kZeroCross},
    {"Age", CalcPackLineOp::kAge},
    {"Positive", CalcPackLineOp::kPositive},
    {"Negative", CalcPackLineOp::kNegative},
    {"+", CalcPackLineOp::kHigh},
    {"Max", CalcPackLineOp::kHigh},
    {"High", CalcPackLineOp::kHigh},
    {"-", CalcPackLineOp::kLow},
    {"Min", CalcPackLineOp::kLow},
    {"Low", CalcPackLineOp::kLow},
    {"Fixed", CalcPackLineOp::kFixed},
    {"Index", CalcPackLineOp::kIndex},
    {"IncludeZero", CalcPackLineOp::kIncludeZero},
    {"Regression", CalcPackLineOp::kRegression},
    {"SkipEmpty", CalcPackLineOp::kSkipEmpty},
    {"Empty0", CalcPackLineOp::kEmpty0},
};

constexpr int kWordSize = 100;  // a command word keeps 99 characters
constexpr int kPointsAlloc = 100;
constexpr int kValuesAlloc = 1000;

bool StartsWith(const char* word, const char* prefix) { return StrCmpNoCase(prefix, word, 2) == 0; }

}  // namespace

int CalcPackIdxPt::GetTxtPackIdxPt(CTxt& out) const {
    CTxt names;
    if (flags & kFix) names += "Fix/";
    if (flags & kPivMin) names += "PivMin/";
    if (flags & kPivMax) names += "PivMax/";
    if (flags & kGone) names += "Gone/";
    return out.Format("I[%5d] Val=%10.4f, Flg=%s", index, static_cast<double>(value), static_cast<const char*>(names));
}

CalcPackLineOp::CalcPackLineOp() = default;

CalcPackLineOp::~CalcPackLineOp() {
    ReleaseEnvPt(0, 0);
    // The header only forward-declares CalcPack, so this delete has to stand where the full type
    // is known. The linked operation is not owned and stays alive.
    delete m_stack;
}

void CalcPackLineOp::SetCalcPack(CalcPack* stack) {
    // Setting the same stack again must not delete it. After the call this object owns the stack,
    // so the caller must neither delete it nor give it to a second operation.
    if (stack != m_stack) delete m_stack;
    m_stack = stack;
}

// --------------------------------------------------------------------------- set-up

int CalcPackLineOp::ReadCommand(const char* command, CTxt& error) {
    const int count = strfldCount(command, '/');
    char word[kWordSize];
    for (int i = 1; i <= count; ++i) {
        if (strfld(command, '/', i, i, word, kWordSize) <= 0) continue;  // "a//b": no word between
        bool known = false;
        for (const CommandWord& w : kWords) {
            if (StrCmpNoCase(w.word, word, 1) == 0) {
                m_flags |= w.flag;
                known = true;
                break;
            }
        }
        if (known) continue;
        if (StartsWith(word, "Angle")) {
            m_flags |= kAngle;
        } else if (StartsWith(word, "Pattern@")) {
            m_flags |= kPattern;
            const char* name = std::strchr(word, '@') + 1;
            const char* end = std::strchr(name, '@');
            CTxt file;
            file.ReadFromRam(name, end ? static_cast<int>(end - name) : static_cast<int>(std::strlen(name)));
            m_patRec.SetFnDef(file);
        } else if (StartsWith(word, "Verbose")) {
            // 7 is the length of "Verbose". "Verbose3" gives level 3, while "Verbose" alone reads
            // as 0 and is raised to 1.
            const int level = std::atoi(word + 7);
            m_verbose = level < 1 ? 1 : level;
        } else {
            error.Format("LineOp: Unknown command '%s' in %s", word, command);
            return kUnknownWord;
        }
    }
    return 0;
}

int CalcPackLineOp::InitLineOp(const char* command, const float* params, const char* dataName, int scope1, int scope2,
                               const char* label, CTxt& error) {
    if (!command) command = "";
    if (!dataName) dataName = "";
    m_command = command;
    m_dataName = dataName;
    // ReadCommand only adds bits, so without this a second set-up would keep the keywords of the
    // first. The verbosity is not reset here.
    m_flags = 0;
    m_length = 0;
    if (const int rc = ReadCommand(command, error)) return rc;
    m_mainOp = GetLineOpType();
    if (m_mainOp == kLineOpNone) {
        error.Format("LineOp: Missing Main Operation in %s", command);
        return kNoMainOperation;
    }
    ReleaseEnvPt(kPointsAlloc, kPointsAlloc);
    m_values.SetSizeInit(kValuesAlloc, kValuesAlloc);
    m_values2.SetSizeInit(kValuesAlloc, kValuesAlloc);
    m_averages.SetSizeInit(kValuesAlloc, 100);

    CTxt paramTxt, value;
    for (int i = 0; i < 5; ++i) {
        m_params[i] = params ? params[i] : 0;
        // The comma is written for zero parameters too, so each value keeps its place: with only
        // the first and third set, the text is value, two commas, value, two commas.
        if (i > 0) paramTxt += ",";
        if (m_params[i] != 0) {
            value.MakeValueTxt(m_params[i], 4);
            paramTxt += value;
        }
    }
    if (label && *label)
        m_description.Format("%s, Par=%s", label, static_cast<const char*>(paramTxt));
    else
        m_description.Format("%s,\"%s\", Par=%s", dataName, command, static_cast<const char*>(paramTxt));
    m_scope1 = scope1;
    m_scope2 = scope2;

    if (m_mainOp == kLineOpPattern) {
        // This has to follow ReadCommand, which has set both the pattern file name and the
        // verbosity.
        m_patRec.SetVerbose(m_verbose);
        CTxt patternError;
        if (m_patRec.Init(patternError, scope1, scope2) < 0) {
            error = patternError;
            return kPatternError;
        }
    }
    return 0;
}

LineOpType CalcPackLineOp::GetLineOpType() const {
    // The order of the tests decides when a command names several operations: "Line/Pivot" is a
    // pivot operation, and Line then remains only a bit in the flags.
    if (m_flags & (kPivot | kLastPivot)) return kLineOpPivot;
    if (m_flags & kAccu) return kLineOpAccu;
    if (m_flags & kLine) return kLineOpLine;
    if (m_flags & kCross) return kLineOpCross;
    if (m_flags & kZeroCross) return kLineOpZeroCross;
    if (m_flags & kRegression) return kLineOpRegression;
    if (m_flags & kPattern) return kLineOpPattern;
    return kLineOpNone;
}

int CalcPackLineOp::IsSameClass(const CalcPackLineOp* other) const {
    // Two operations that both lack a main operation also compare as the same class.
    return (other && other->GetLineOpType() == GetLineOpType()) ? 1 : 0;
}

// --------------------------------------------------------------------------- per bar

int CalcPackLineOp::AddEnvVal(float v, float* out) {
    if (!m_link) {
        if (m_mainOp == kLineOpPattern) return 0;
        if (v == EMPTY_VALUE) {
            // A skipped value takes no position, so indexes then count stored values rather than
            // bars. SkipEmpty wins over Empty0; with neither word, EMPTY_VALUE is stored as it is.
            if (m_flags & kSkipEmpty) return 0;
            if (m_flags & kEmpty0) v = 0;
        }
        const int position = m_values.Add(v);
        if (m_verbose >= 3)
            LOGTRACE("LineOp", 0, "LineOpVal[%5d] Val=%10.4f -------- (%s)", position, static_cast<double>(v),
                     static_cast<const char*>(m_description));
    }
    return CalcResult(out);
}

int CalcPackLineOp::CalcResult(float* out) {
    float ignored = 0;
    // Gives the calculations a valid target, so that none of them has to test for null.
    if (!out) out = &ignored;
    if (m_link) return CalcResultLink(out);
    switch (m_mainOp) {
        // LastPivot without Pivot also has the pivot type, but yields no result per bar of its
        // own.
        case kLineOpPivot: return (m_flags & kPivot) ? CalcPivot(out) : 0;
        case kLineOpAccu: return CalcAccu(out);
        case kLineOpZeroCross: return CalcZeroCross(out);
        case kLineOpRegression: return CalcRegression(out);
        default: return 0;  // Line and Cross give no per-bar result; Pattern works through CalcPat
    }
}

int CalcPackLineOp::GetEmaVal(int i, float* out) const {
    if (i < 0 || i >= m_averages.GetSize()) return 0;
    *out = m_averages.GetAt(i);
    return 1;
}

// --------------------------------------------------------------------------- point list

CalcPackIdxPt* CalcPackLineOp::AddEnvPt(int index, float value) {
    // No search for a point already at this bar is made, so an index can occur twice;
    // FindEnvPtByIdx then returns the one added last. The list keeps ownership of the returned
    // point.
    CalcPackIdxPt* p = new CalcPackIdxPt;
    p->index = index;
    p->value = value;
    m_points.Add(p);
    return p;
}

int CalcPackLineOp::FindEnvPtIdx(const CalcPackIdxPt* p) const {
    return p ? m_points.GetPtrIndex(const_cast<CalcPackIdxPt*>(p)) : -1;
}

CalcPackIdxPt* CalcPackLineOp::FindEnvPtByIdx(int index) const {
    for (int i = m_points.GetSize() - 1; i >= 0; --i)
        if (m_points[i]->index == index) return m_points[i];
    return nullptr;
}

CalcPackIdxPt* CalcPackLineOp::FindEnvPtByFlg(uint16_t mask, const CalcPackIdxPt* except) const {
    // One common bit is enough: the mask kPivMin | kPivMax finds a point that is only a pivot low.
    // A mask of 0 finds nothing. Points marked kGone are not left out.
    for (int i = m_points.GetSize() - 1; i >= 0; --i)
        if (m_points[i] != except && (m_points[i]->flags & mask)) return m_points[i];
    return nullptr;
}

CalcPackIdxPt* CalcPackLineOp::FindEnvPtByFlgExact(uint16_t mask, const CalcPackIdxPt* except) const {
    // Here the same mask needs both pivot bits on one point, and a mask of 0 accepts any point
    // other than except.
    for (int i = m_points.GetSize() - 1; i >= 0; --i)
        if (m_points[i] != except && (m_points[i]->flags & mask) == mask) return m_points[i];
    return nullptr;
}

void CalcPackLineOp::ReleaseEnvPt(int size, int grow) {
    // The list holds plain pointers, so emptying it alone would leak the points. Pointers obtained
    // earlier from AddEnvPt or the searches are invalid afterwards.
    for (int i = 0; i < m_points.GetSize(); ++i) delete m_points[i];
    m_points.RemoveAll();
    if (size > 0) {
        m_points.SetSizeInit(size, grow);
        m_points.SetSize(size);
    }
}

void CalcPackLineOp::ReleaseEnvVal(int, int) {
    m_values.RemoveAll();
    m_values2.RemoveAll();
}

void CalcPackLineOp::LogPt(const CalcPackIdxPt* p) const {
    const int i = FindEnvPtIdx(p);
    // A point that is not in the list gives -1, which ShowEnvPt would take as the request to log
    // every point.
    if (i >= 0) ShowEnvPt(i);
}

void CalcPackLineOp::ShowEnvPt(int i) const {
    // An empty list has to leave here, since the last point would otherwise be looked up at index
    // -1.
    if (m_verbose < 1 || m_points.GetSize() == 0) return;
    int from = i, to = i;
    if (i < 0) {
        from = 0;
        to = m_points.GetSize() - 1;
    } else if (i >= m_points.GetSize()) {
        from = to = m_points.GetSize() - 1;
    }
    CTxt text;
    for (int k = from; k <= to; ++k) {
        m_points[k]->GetTxtPackIdxPt(text);
        LOGTRACE("LineOp", 0, "Pt[%3d] %s (%s)", k, static_cast<const char*>(text),
                 static_cast<const char*>(m_description));
    }
}
