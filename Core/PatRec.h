#pragma once
// CPatRec: checks a growing series of time-stamped points against a pattern that users write in a
// text definition file: steps that test, scan backwards for, compute or output values, evaluated
// in file order each time a point is added. The result per point is an output level: the line
// number of the last step that passed, or the level that SetOutput steps set.
//
// Definition file: one step a line; a line ends at LF (a CR before it is dropped) and keeps at
// most 999 characters; a last line without a line break is not read (a warning in the log names
// it). Empty lines and lines whose first non-blank character is ';' are comments. Words are
// separated by blanks or tabs; keywords are compared ignoring case. The fillers For, To, Until, =,
// Back, Backward, Fwd and Forward are skipped anywhere. The other words, in this order:
//   [$name] operation [object] [condition] operands...
//   operation: Check, Scan, Calc, SetOutput (operands follow at once), TimeDifference,
//              TimeDifferenceNow
//   object:    Value, ValueNow, Points, Time, PivotMin, PivotMax, or the $name of an earlier step;
//              operands follow at once after PivotMin, PivotMax and any object of TimeDifference
//              and TimeDifferenceNow
//   condition: > GT, >= GE, EQ, <= LE, < LT, Range, NoRange, +, -, *, /
//   operands:  with the object Time a time of day; else a word holding "Sec" (whole seconds) or
//              "Min" (whole minutes), turned into bars for the PivotMin and PivotMax objects; a
//              $name (the result of that earlier step); any other word is a decimal number.
// The reserved names $TimeNow and $TimeCur answer the time of day (HHMMSS) of the newest point and
// of the point at the cursor; their result point is that point.
//
// Log lines: category "PatRec", level 0.
#include <cstdio>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CDataValue;
class CPatRec;

enum PatRecOp : int {
    kPatOpNone = 0,
    kPatOpCheck = 1,
    kPatOpScan = 2,
    kPatOpCalc = 3,
    kPatOpSetOutput = 4,
    kPatOpTimeDifference = 5,
    kPatOpTimeDifferenceNow = 6,
};

enum PatRecCond : unsigned {
    kPatCondNone = 0,
    kPatCondGreater = 1,
    kPatCondGreaterEqual = 2,
    kPatCondEqual = 3,
    kPatCondLessEqual = 4,
    kPatCondLess = 5,
    kPatCondRange = 6,
    kPatCondNoRange = 7,
    kPatCondPlus = 8,
    kPatCondMinus = 9,
    kPatCondTimes = 10,
    kPatCondDivide = 11,
};

enum PatRecObj : int {
    kPatObjNone = 0,
    kPatObjValue = 1,
    kPatObjValueNow = 2,
    kPatObjPoints = 3,
    kPatObjTime = 4,
    kPatObjPivotMin = 5,
    kPatObjPivotMax = 6,
    kPatObjStep = 7,  // the result of another step
};

// One point: its time, then the three values in the order CalcPat takes them. Only y is
// evaluated; the others are kept and logged.
struct PatRecXY {
    CKLXDateTime time;
    float first = 0;
    float y = 0;
    float third = 0;
};

class CPatRecStep {
public:
    // Results of InitFromTxt.
    static constexpr int kComment = 1;
    static constexpr int kUnknownOperation = -1;
    static constexpr int kUnknownObject = -2;
    static constexpr int kUnknownCondition = -3;
    static constexpr int kInvalidTime = -4;
    static constexpr int kUnknownStepReference = -5;
    static constexpr int kNameError = -6;  // a name used twice, or an operand naming no step
    // Conversion flags.
    static constexpr unsigned kFlagForward = 0x1;      // written with Fwd or Forward
    static constexpr unsigned kFlagSpanToBars = 0x4;  // "Sec" and "Min" operands become bars

    explicit CPatRecStep(CPatRec* owner);
    ~CPatRecStep();
    CPatRecStep(const CPatRecStep&) = delete;
    CPatRecStep& operator=(const CPatRecStep&) = delete;

    // Parses one definition line: 0, kComment, or a negative code with error set to
    // "<text> in <line>".
    int InitFromTxt(const char* line, CTxt& error);
    static PatRecOp GetPatRecOpFromTxt(const char* word);  // kPatOpNone when no keyword
    static PatRecObj GetPatRecObjFromTxt(const char* word);
    static PatRecCond GetPatRecCondFromTxt(const char* word);

    // The condition on the object at point i: 1 holds, 0 not (also for an empty object value or
    // operand 1, for Range and NoRange without operand 2, and for the arithmetic conditions).
    int CheckCond(int i) const;
    // Calc at the cursor: 1, or 0 when the object value or operand 1 is empty.
    int CalcStep();

    int GetNumObj() const { return m_operands.GetSize(); }
    CDataValue* GetVal(int k) const { return m_operands.GetAt(k); }  // operand k (from 0), or null
    // Operand k as a float: a step's result, a time as HHMMSS, a number; EMPTY_VALUE when missing.
    float GetFloatVal(int k) const;

    PatRecOp GetOp() const { return m_op; }
    PatRecCond GetCond() const { return m_cond; }
    PatRecObj GetObj() const { return m_obj; }
    const char* GetName() const { return m_name; }
    float GetResult() const { return m_result; }
    int GetResultPoint() const { return m_resultPoint; }
    void SetResult(float value, int point) {
        m_result = value;
        m_resultPoint = point;
    }
    unsigned GetConvFlags() const { return m_convFlags; }
    CPatRecStep* GetReference() const { return m_reference; }
    int GetLineNo() const { return m_lineNo; }
    void SetLineNo(int lineNo) { m_lineNo = lineNo; }
    const char* GetLineTxt() const { return m_lineTxt; }

private:
    friend class CPatRec;
    int ParseWord(const char* word, const char* line, CTxt& error);
    int AddOperand(const char* word, const char* line, CTxt& error);
    float CompareOrCompute(float object, float operand) const;
    bool HasStepOperand() const;

    PatRecOp m_op = kPatOpNone;
    PatRecCond m_cond = kPatCondNone;
    PatRecObj m_obj = kPatObjNone;
    CTxt m_name;
    float m_result;
    int m_resultPoint = -1;
    unsigned m_convFlags = 0;
    CPatRec* m_owner;
    CPatRecStep* m_reference = nullptr;
    CTypedPtrArray<SPtrArray, CDataValue*> m_operands;
    int m_lineNo = -1;
    CTxt m_lineTxt;

    // Scans over tests whose answer at a point never changes (constant operands, and for pivots
    // a complete window): the points already tested and those among them that matched.
    int m_scanCheckedUpTo = -1;
    std::vector<int> m_scanHits;
};

class CPatRec {
public:
    CPatRec();
    ~CPatRec();
    CPatRec(const CPatRec&) = delete;
    CPatRec& operator=(const CPatRec&) = delete;

    void SetFnDef(const char* file) { m_fnDef = file; }
    const char* GetFnDef() const { return m_fnDef; }
    // The definition folder: [SYS] Library when set, else the folder above the program folder
    // and "/Definitions"; '/' separators, no trailing '/'.
    static void GetDefFolder(CTxt& out);
    // Reads the definition file (the name as given when such a file exists, else in the
    // definition folder) and appends its steps. 0; -1 with error "PatRecInit: Cannot open <path>
    // (<reason>)" or "Line#<n>: <text>" for the first faulty line (reading stops there).
    int Init(CTxt& error, int scope1, int scope2);
    // Parses a line into a new step and appends it. Null for a comment (error emptied) or a
    // faulty line (error set).
    CPatRecStep* AddStep(const char* line, int lineNo, CTxt& error);

    // Adds a point (time may be null: no time), evaluates the steps in order until one fails and
    // writes the output level. Returns 1.
    int CalcPat(float first, float y, float third, CKLXDateTime* time, float* out);

    int GetNumXY() const { return m_points.GetSize(); }
    int GetNumStep() const { return m_steps.GetSize(); }
    PatRecXY* GetXY(int i) const { return m_points.GetAt(i); }
    float GetValY(int i) const;  // EMPTY_VALUE outside the points
    CPatRecStep* GetPatRecStep(int i) const { return m_steps.GetAt(i); }
    // The step of that name (any case), the reserved $TimeNow and $TimeCur, or null.
    CPatRecStep* FindStepName(const char* name);

    // The step's object at point i (the cursor when i < 0); EMPTY_VALUE when point i does not
    // exist and for the PivotMin and PivotMax objects.
    float GetObjVal(const CPatRecStep* step, int i) const;
    int CheckStep(CPatRecStep* step);  // 1 passed, 0 failed
    // 1 when point i is a low (isLow 1) or high within left points before and right points after.
    int CheckPivot(int isLow, int i, int left, int right) const;
    void MoveCursor(int i);
    void SetOutputLevel(float v);  // EMPTY_VALUE is ignored
    int TranslateScope(int length) const;

    int GetVerbose() const { return m_verbose; }
    void SetVerbose(int verbose) { m_verbose = verbose; }
    int GetCursor() const { return m_cursor; }
    int GetLastPoint() const { return m_lastPoint; }
    float GetOutputLevel() const { return m_outputLevel; }
    int HasSetOutput() const { return m_hasSetOutput; }
    int GetScope1() const { return m_scope1; }
    int GetScope2() const { return m_scope2; }
    // 0 makes every Scan walk back point by point; the default 1 remembers the answers of points
    // that cannot change. Both give the same results.
    void SetIncrementalScan(int on) { m_incrementalScan = on; }

private:
    int Scan(CPatRecStep* step);
    int ScanPlain(CPatRecStep* step, int pivotLow, int left, int right);
    int ScanRemembered(CPatRecStep* step, int pivotLow, int left, int right);
    bool PivotTest(int isLow, int i, int left, int right) const;
    bool ScanTest(const CPatRecStep* step, int pivotLow, int i, int left, int right) const;
    int TimeDifference(CPatRecStep* step);
    void SetCursor(int i);
    int ReadDefinition(FILE* f, const char* path, CTxt& error);  // closes f

    int m_verbose = 0;
    int m_lastPoint = -1;
    CTypedPtrArray<SPtrArray, PatRecXY*> m_points;
    CTypedPtrArray<SPtrArray, CPatRecStep*> m_steps;
    int m_hasSetOutput = 0;
    int m_scope1 = 0;
    int m_scope2 = 0;
    int m_cursor = -1;
    CTxt m_fnDef;
    float m_outputLevel = 0;
    int m_incrementalScan = 1;
    CPatRecStep m_timeNow;  // reserved $TimeNow
    CPatRecStep m_timeCur;  // reserved $TimeCur
};
