#pragma once
// CalcPack: a fixed-capacity ring of 32-bit floats (a "stack") with the running statistics that
// indicator and analysis code needs: plain, exponential, linearly weighted and table-weighted moving
// averages, running extremes, sums, deviation, median, a stochastic value and reads by age.
//
// Ring order: the newest value lies in the slot before the write position; the oldest lies in the
// write-position slot once the ring is full (count == wrap length), else in slot 0. "Back n" is the
// value n places before the newest (back 0 is the newest). While the ring is not full the values lie
// in slots 0 .. count - 1; once it is full every slot below the wrap length holds one, so the plain
// sums, averages, deviation and median simply run over slots 0 .. count - 1.
//
// Sums and quotients are formed in double precision and stored as floats. EMPTY_VALUE is not
// special to any add or statistic: callers that must skip missing values test them before adding.
//
// Failures return 0 (or the negative codes named below) and write one log line, category
// "CalcPack", level 0, through LOGTRACE (or the writer set with CalcPack::SetLogWriter).
#include <memory>

class CTxt;

class CalcPack {
public:
    // Largest length Init accepts unless the caller names its own limit.
    static constexpr int kMaxLength = 1000000;

    // Behaviour of the build, chosen once per process (the libraries set it when they load).
    enum Variant {
        kProgram = 0,        // the desktop program
        kLibrary = 1,        // Release keeps result, maximum and minimum
        kLibrarySingle = 2,  // as kLibrary, and AddMa's sum and AddEma's update in single precision
    };
    static void SetVariant(int variant);
    static int GetVariant();

    // Where the log lines go: LOGTRACE unless replaced (tests capture them). Null drops them.
    using LogWriter = int (*)(const char* category, int level, const char* fmt, ...);
    static void SetLogWriter(LogWriter writer);

    CalcPack() = default;
    ~CalcPack();
    CalcPack(const CalcPack&) = delete;  // owns its arrays: copy with Copy
    CalcPack& operator=(const CalcPack&) = delete;

    // --- lifecycle
    // Allocates length zeroed slots (and weights in weighted mode); a stack already of that length
    // keeps its arrays and clears them. length <= 0: no arrays, returns 1. Above maxLength (or out of
    // memory): logs, leaves no arrays and nothing held, returns 0. Callers that hold more than
    // kMaxLength values (statistics over whole position sets) pass their own maxLength.
    int Init(int length) { return Init(length, kMaxLength); }
    int Init(int length, int maxLength);
    // Weighted mode, Init(length), then weight i - 1 = i^(-1/x) for i = 1 .. length.
    int InitExpWgt(int length, float x);
    void Release();  // frees both arrays; the write position stays
    void Reset(unsigned short length);
    void SetWrap(unsigned short n);  // count = wrap length = n, within 1 .. capacity
    void Copy(const CalcPack* other);
    int IsEmpty() const { return m_values ? 0 : 1; }  // 1 without a value array; not the count

    // --- adding: 1, or 0 when there is no value array
    int Add(float v);
    int AddMa(float v);      // result = plain mean of the values held
    int AddEma(float v);     // result = v at count 1, else result + 2 / (capacity + 1) * (v - result)
    int AddWAvg(float v);    // result = linearly weighted mean, the newest weighted count, the oldest 1
    int AddWgtAvg(float v);  // result = weighted mean, back k with weight k (<= 0 or none counts 1)
    // result = sum of weight * value, no division. order 1: back k pairs with weight k; any other
    // order: back k pairs with weight count - 1 - k. Without a weight array every weight is 1.
    int AddWgtSum(float v, int order);
    // Adds v (capacity - count - keep) times when that is positive; returns that number (0 when the
    // stack has no free slot at all, <= 0 when keep covers the free slots).
    int Fill(float v, int keep);
    // Stores weight w at index (0 .. capacity - 1), allocating the weight array on first use; outside
    // weighted mode the array is cleared first, so only the weight set last is non-zero.
    int SetWgtVal(float w, int index);
    int SetStackVal(float v, unsigned long back);  // overwrites back (cut to count - 1); 0 when empty
    // Moves the write position back min(n, count) slots, zeroing them; the count stays.
    // 0, or -1 without a value array, -2 with no value held.
    int RemoveLastVal(int n);

    // --- reading
    // Writes back `back` and returns 1. back >= count: clamp 0 writes 0 and returns 0, else reads the
    // oldest. No value held: writes 0, logs, returns 0.
    int GetStackVal(float* out, unsigned long back, int clamp);
    float GetVal(int slot) const;  // by slot, not age; EMPTY_VALUE outside 0 .. count - 1
    // Newest first, each value with up to 4 decimals ("[back]=value" with withIndex 1), joined by
    // "+"; returns the text length.
    int GetValList(CTxt& out, int withIndex) const;
    int FindMin(float* out);  // 0 written when empty; 1, or 0 without a value array
    int FindMax(float* out);
    // Slot of the first value equal to x: direction 1 from the oldest to the newest, otherwise slot by
    // slot downward from the highest slot held. -1 no value array, -2 none held, -3 not found.
    int FindValue(float x, int direction);
    float GetSum();
    float GetSumPos();       // of the values above 0
    float GetSumNeg();       // of the values below 0
    float GetAvgPos();       // mean of the values >= 0 (zeros count); 0 when none
    float GetAvgNeg();       // mean of the values < 0; 0 when none
    int AvgChg(float* out);  // (newest - oldest) / (count - 1); 0 with fewer than 2 values
    // Walks the values from the oldest, leaving out the newest. sign != 0: the first value above 0
    // goes to both outputs. sign 0: the first value below 0, then every later value <= 0, goes to
    // both outputs. Outputs untouched when nothing qualifies. 1, or 0 without array or < 2 values.
    int GetStraightRun(int sign, float* first, float* last);
    // This stack holds lows with the current one in slot 0; writes slot 1 the stochastic value
    // (-100 .. +100, 0 for a flat range), slot 2 the lowest low and slot 3 the highest of highs.
    // 1; 0 without a value array, with fewer than 4 slots, or with no value held here or in highs.
    int CalcStoch(const CalcPack* highs);
    float CalcDevSQ();   // stores the mean as result; sum of squared deviations; 0 below 2 values
    float CalcStdErr();  // the same as CalcDevSQ
    // Deviation around the result, storing the plain mean first when recalcMean is 1 or the result
    // is 0; divisor count - 1 when sample != 0, else count. 0 below 2 values.
    float CalcStdDev(int sample, int recalcMean);
    // Median of the values held (mean of the two middle ones for an even count); 0 when empty.
    // The ring keeps its order.
    float CalcMedian();

    // --- fields
    int GetWritePos() const { return m_writePos; }
    int GetCount() const { return m_count; }
    int GetWrapLength() const { return m_wrap; }
    int GetCapacity() const { return m_capacity; }
    float GetResult() const { return m_result; }
    void SetResult(float v) { m_result = v; }
    float GetMaximum() const { return m_maximum; }
    float GetMinimum() const { return m_minimum; }
    int GetWeightedMode() const { return m_weighted; }
    void SetWeightedMode(int mode) { m_weighted = mode; }  // 1 before Init gives a weight array
    float GetWgtVal(int index) const;                      // 0 outside the array or without one

private:
    static void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    void Store(float v);
    int SlotBack(int back) const;  // slot of the value back places before the newest
    int OldestSlot() const;
    int NextSlot(int slot) const { return slot + 1 >= m_wrap ? 0 : slot + 1; }
    double SumSlots() const;
    double SumSquaresAround(double mean) const;
    void FreeArrays();

    int m_writePos = 0;
    int m_count = 0;
    int m_wrap = 0;
    int m_capacity = 0;
    float m_result = 0;
    float m_maximum = 0;
    float m_minimum = 0;
    int m_weighted = 0;
    std::unique_ptr<float[]> m_values;
    std::unique_ptr<float[]> m_weights;
    std::unique_ptr<float[]> m_scratch;  // median work space, capacity floats, made on first use
};
