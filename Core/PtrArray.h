#pragma once
// SPtrArray: the growable array of untyped pointer-sized slots behind every list of the system,
// with its typed view CTypedPtrArray and the number arrays SIntArray and SFltArray.
//
// The array never owns what its slots point to: owners delete the elements themselves and then
// call RemoveAll. Every slot from the count up to the capacity holds null, so raising the count
// over unused slots never exposes an old pointer.
#include <type_traits>

#include "Core/SortRecords.h"

class CTxt;

class SPtrArray {
public:
    SPtrArray() = default;
    virtual ~SPtrArray();
    SPtrArray(const SPtrArray&) = delete;  // shallow copies go through Copy
    SPtrArray& operator=(const SPtrArray&) = delete;
    SPtrArray(SPtrArray&& other) noexcept;  // takes the buffer; other is left as after DropData
    SPtrArray& operator=(SPtrArray&& other) noexcept;

    int GetSize() const { return m_count; }
    int GetUpperBound() const { return m_count - 1; }
    int GetCapacity() const { return m_capacity; }  // slots allocated

    // Slot access without range test: the caller keeps 0 <= i < count.
    void* GetAt(int i) const { return m_slots[i]; }
    void* operator[](int i) const { return m_slots[i]; }
    void*& ElementAt(int i) { return m_slots[i]; }
    void*& operator[](int i) { return m_slots[i]; }
    void SetAt(int i, void* p) { m_slots[i] = p; }  // count unchanged

    void* const* GetData() const { return m_slots; }  // null when no buffer
    void** GetData() { return m_slots; }
    void** GetRawData() const { return m_slots; }

    // firstAlloc > 0 replaces the slots of the first allocation; growBy other than -1 replaces the
    // growth step (0: a quarter of the capacity, kept within 4 .. 1024).
    void SetSizeInit(int firstAlloc, int growBy = -1);
    // Reserves room for n slots without changing the count; n = 0 frees the buffer and empties
    // the array. Returns 0, or -1 when memory is exhausted (the array is then unchanged).
    int SetSize(int n);
    void RemoveAll() { SetSize(0); }

    // Stores p at i, growing when needed and raising the count to i + 1 when it was smaller.
    // Returns 0, or -1 when the growth failed (nothing is stored then).
    int SetAtGrow(int i, void* p);
    // Appends p; returns its index (also when the growth failed and nothing was stored).
    int Add(void* p);
    // Inserts n copies of p before i; an index at or beyond the count leaves null slots between.
    void InsertAt(int i, void* p, int n = 1);
    // Inserts all of other's slots, in order, before i; nothing when other is null or empty.
    void InsertAt(int i, const SPtrArray* other);
    // Removes n slots from i, moving the rest down; no range test (0 <= i, i + n <= count).
    // The elements are not deleted and the capacity stays.
    void RemoveAt(int i, int n = 1);
    // Appends other's slots; returns the index of the first of them (the old count), -1 on
    // memory exhaustion.
    int Append(const SPtrArray& other);
    // Appends the n pointers at items (not slots of this array), as Append(other) does.
    int Append(void* const* items, int n);
    // Makes this a shallow copy of other (slots beyond other's count become null).
    void Copy(const SPtrArray& other);
    // Forgets the buffer without freeing it, because another owner has taken it.
    void DropData();
    // Shrinks the buffer to exactly the count (no buffer when the count is 0).
    void FreeExtra();
    // Index of the first slot equal to p, -1 when absent.
    int GetPtrIndex(const void* p) const;

    // Sorts the slots; cmp receives the addresses of two slots. Equal elements end in no defined
    // order, but in the same order in every build.
    void Sort(SortCompareFn cmp);
    // Leaves this array as it is and makes dest hold the same pointers sorted: dest then has
    // exactly this array's count.
    void SortInto(SortCompareFn cmp, SPtrArray* dest) const;

private:
    void** m_slots = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy = 0;  // 0: automatic
    int m_firstAlloc = kDefaultFirstAlloc;

    static constexpr int kDefaultFirstAlloc = 10;
};

// The typed view of a pointer array: CTypedPtrArray<SPtrArray, CFoo*>. It adds no fields; its
// GetAt is range-tested and answers null outside 0 .. count - 1.
template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
    static_assert(std::is_pointer_v<TYPE>, "the element type of a typed pointer array is a pointer");
    static_assert(std::is_base_of_v<SPtrArray, BASE>, "typed pointer arrays view an SPtrArray");

public:
    TYPE GetAt(int i) const { return (i < 0 || i >= BASE::GetSize()) ? nullptr : Cast(BASE::GetAt(i)); }
    TYPE operator[](int i) const { return Cast(BASE::GetAt(i)); }  // no range test
    TYPE& ElementAt(int i) { return reinterpret_cast<TYPE&>(BASE::ElementAt(i)); }
    TYPE& operator[](int i) { return ElementAt(i); }
    void SetAt(int i, TYPE p) { BASE::SetAt(i, Slot(p)); }
    int SetAtGrow(int i, TYPE p) { return BASE::SetAtGrow(i, Slot(p)); }
    int Add(TYPE p) { return BASE::Add(Slot(p)); }
    void InsertAt(int i, TYPE p, int n = 1) { BASE::InsertAt(i, Slot(p), n); }
    void InsertAt(int i, const CTypedPtrArray* other) { BASE::InsertAt(i, other); }
    int Append(const CTypedPtrArray& other) { return BASE::Append(other); }
    int Append(const TYPE* items, int n) {
        static_assert(sizeof(TYPE) == sizeof(void*), "a typed slot is a pointer");
        return BASE::Append(reinterpret_cast<void* const*>(items), n);
    }
    void Copy(const CTypedPtrArray& other) { BASE::Copy(other); }
    int GetPtrIndex(TYPE p) const { return BASE::GetPtrIndex(p); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE::GetData()); }

private:
    static TYPE Cast(void* slot) { return static_cast<TYPE>(slot); }
    static void* Slot(TYPE p) { return const_cast<void*>(static_cast<const void*>(p)); }
};

// Integers kept as the slot values themselves.
class SIntArray : public SPtrArray {
public:
    // Appends v; returns v itself, not its index.
    int Add(int v);
    int GetAt(int i) const;  // no range test
    // Index of the first element equal to v, -1 when absent.
    int Find(int v) const;
    // Empties the array, then appends from, from + step, ... while the value is not above to.
    // A step below 1 is taken as 1. Returns the count.
    int LoadFromRange(int from, int to, int step);
    // The integers as "%d" with delim between two of them; returns the count.
    int GetDelimTxt(CTxt& out, char delim) const;
    // Puts the integers into a random order from the process-wide generator (Core/Random.h).
    // keepSeed 0 reseeds the generator from the high-resolution clock first; any other value
    // continues the generator's sequence, so an explicit seed gives a repeatable order.
    void Shuffle(int keepSeed);
    // Sorts ascending; returns the count, or 0 for fewer than 2 elements.
    int Sort();
};

// 32-bit floats kept as their bit patterns in the slots.
class SFltArray : public SPtrArray {
public:
    // Stores v at i, growing as needed; returns 0 (-1 when the growth failed).
    int SetAt(int i, float v);
    void InsertAt(int i, float v, int n = 1);
    int Add(float v);  // returns the index
    // Index of the first element equal to v, -1 when absent (so always -1 for NaN).
    int Find(float v) const;
    // Appends v unless present; returns the new index, or -1 when v was there already.
    int AddIfNew(float v);
    // The float at i; EMPTY_VALUE when i < 0 or i >= count.
    float GetAt(int i) const;
    // Sorts ascending; returns the count, or 0 for fewer than 2 elements.
    int Sort();
};
