#pragma once
// CDataValueSet: a named, growable column of CDataValue cells in one contiguous block, with typed
// set/add/get, searches, sorts through a separate pointer index (the cells never move when sorted),
// minimum and maximum, and the extraction of distinct values.
//
// Cells live in a block grown in whole steps of the block size (1000 by default); slots beyond the
// count are empty values. The count is one more than the highest index ever set.
// The sort index follows the cells when the block grows, and is emptied when the block is released.
#include <cstdint>

#include "Core/DataValue.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CKLXDateTime;

class CDataValueSet {
public:
    static constexpr int kDefaultBlockSize = 1000;

    CDataValueSet();
    explicit CDataValueSet(const char* name);
    ~CDataValueSet();
    CDataValueSet(const CDataValueSet&) = delete;
    CDataValueSet& operator=(const CDataValueSet&) = delete;

    // Frees every cell and the block: count 0, block size 1000, minimum and maximum 1e9, strip
    // option 1, user value 0, sort index emptied. The name stays. mode is not used.
    void ReleaseData(int mode = 0);

    // --- name and the owner's fields
    const char* GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name ? name : ""; }
    int GetUserVal() const { return m_userVal; }
    void SetUserVal(int v) { m_userVal = v; }
    int GetStripTxt() const { return m_stripTxt; }
    void SetStripTxt(int strip) { m_stripTxt = strip; }  // strip option of SetVal / AddVal
    int GetBlockSize() const { return m_blockSize; }
    void SetBlockSize(int n) { m_blockSize = n > 0 ? n : kDefaultBlockSize; }
    int GetNumAlloc() const { return m_alloc; }
    float GetMin() const { return m_min; }  // results of GetMinMax, 1e9 when unset
    float GetMax() const { return m_max; }

    // --- storing: cell i is made to exist and the count raised to i + 1; the result is i, or -1 for a
    // negative index or when memory is exhausted (nothing stored).
    int SetRam(int i);                          // makes slot i exist: 0, or -1
    int SetVal(const CDataValue* from, int i);  // copied with the set's strip option
    int SetIntVal(int v, int i);
    int SetInt64Val(int64_t v, int i);
    int SetDoubleVal(double v, int i);
    int SetFloatVal(float v, int i);
    int SetTxtVal(const char* text, int i);  // stored without stripping
    int SetPtr(void* p, int i);
    int SetDTVal(const CKLXDateTime* dt, int i);
    int SetEmpty(int i);  // an empty, not filled cell
    // The same appended at index count.
    int AddVal(const CDataValue* from) { return SetVal(from, m_count); }
    int AddIntVal(int v) { return SetIntVal(v, m_count); }
    int AddInt64Val(int64_t v) { return SetInt64Val(v, m_count); }
    int AddDoubleVal(double v) { return SetDoubleVal(v, m_count); }
    int AddFloatVal(float v) { return SetFloatVal(v, m_count); }
    int AddTxt(const char* text) { return SetTxtVal(text, m_count); }
    int AddPtr(void* p) { return SetPtr(p, m_count); }
    int AddDTVal(const CKLXDateTime* dt) { return SetDTVal(dt, m_count); }
    int AddEmpty() { return SetEmpty(m_count); }

    // --- reading (out-of-range indexes give the neutral answers; a negative index is out of range)
    CDataValue* GetVal(unsigned long i) const;  // null when i >= count
    int GetNumVal() const { return m_count; }
    // With out: *out = 0, then 1 when the cell is filled (with its integer), else 0.
    // Without out (null): the integer itself, 0 when out of range.
    int GetValInt(unsigned long i, int* out = nullptr) const;
    int64_t GetValInt64(unsigned long i, int64_t* out = nullptr) const;
    float GetValFloat(unsigned long i) const;    // 1e9 when out of range
    double GetValDouble(unsigned long i) const;  // 1e9 when out of range
    int GetValTxt(int i, CTxt& out) const;       // the text's length, -1 when out of range
    CKLXDateTime* GetValDT(unsigned long i) const;
    void* GetValPtr(unsigned long i) const;
    float IncValFlt(int i, float d);  // the new value, -1 when the cell holds no float value (1e9)
    int IncValInt(int i, int d);      // the new value, -1 when the cell is not filled

    // --- searching: the first cell (lowest index) that IsEqual answers 1 for, else null
    CDataValue* FindValueByInt(unsigned long v) const;
    CDataValue* FindValueByFloat(float v) const;
    CDataValue* FindValueByDouble(double v) const;
    CDataValue* FindValueByText(const char* text) const;  // ignoring case
    // depth > 0: the first from the start equal at that depth; else the last equal at full depth.
    CDataValue* FindValueByDate(const CKLXDateTime* dt, int depth) const;
    // The first text cell that begins with the first n bytes of text (case counts).
    CDataValue* FindValueByTextSegment(const char* text, int n) const;
    int FindValueByPtr(const CDataValue* cell) const;  // index of one of this set's cells, else -1

    // --- sorting through the index (the block is not reordered)
    void CopyToSortArray();  // the index becomes the cells in block order
    void SortDbl();          // ascending by GetDoubleVal
    void SortFlt();          // ascending by GetFloatVal
    void SortInt();          // ascending by GetIntVal
    void SortDate();         // ascending by date-time; cells of other kinds after them, in block order
    void SortRngY();         // ascending by the fourth float of the record each pointer cell points to
    int GetNumSortVal() const { return m_sort.GetSize(); }
    CDataValue* GetSortVal(int i) const { return m_sort.GetAt(i); }  // null out of range
    int FindSortValueByFloat(float v) const;  // position in the index of the first equal cell, -1
    // Rewrites the block in index order; the count, or -1 when the index does not hold count entries.
    int CopyFromSortArray();

    // --- ranges and extremes
    void CheckRange(int* from, int* to) const;  // clamps an index range to the cells
    int GetMinMax(int from = 0, int to = -1);   // minimum and maximum of the float values; 0
    // Smallest and largest cell of from..to by Compare (copied into min and max); when collect is
    // given and empty, the visited cells are appended to it. Returns the number of cells visited.
    int GetMinMaxTime(CDataValueSet* collect, CDataValue* min, CDataValue* max, int from = 0, int to = -1);
    // Float values that differ from the previous one (1e9 skipped): the distinct values of a sorted
    // set. Returns out's count.
    int CalcValueVariationsFltSort(CDataValueSet* out) const;
    // The same walk, appending only values that out does not hold yet.
    int CalcValueVariationsFltNoSort(CDataValueSet* out) const;

private:
    template <class Cmp>
    void SortBy(Cmp cmp);
    CDataValue* Cell(int i);  // makes slot i exist and raises the count; null on failure

    CTxt m_name;
    CDataValue* m_vals = nullptr;
    CTypedPtrArray<SPtrArray, CDataValue*> m_sort;
    int m_count = 0;
    int m_alloc = 0;
    int m_blockSize = kDefaultBlockSize;
    float m_max = EMPTY_VALUE;
    float m_min = EMPTY_VALUE;
    int m_stripTxt = 1;
    int m_userVal = 0;
};
