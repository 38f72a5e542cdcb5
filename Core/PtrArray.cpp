#include "Core/PtrArray.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "Core/KlxDefs.h"

namespace {

// Slots of one allocation; the byte count must fit the address space on 32-bit builds too.
constexpr int64_t kMaxSlots =
    std::min<int64_t>(std::numeric_limits<int>::max(),
                      static_cast<int64_t>(std::numeric_limits<size_t>::max() / sizeof(void*)));

// A list of a million positions takes 8 MB, and memory the process has not touched yet costs a
// page fault per page on its first use: more than a load takes to read the positions themselves.
// The buffers of the last two large lists given back are kept for the next large lists of about
// their size (the positions' store keeps its blocks for the same reason), so that loading file after
// file, or the same file again, finds its lists' memory ready.
constexpr int64_t kSpareFrom = int64_t{1} << 18;  // slots

struct SpareBuffer {
    void** slots = nullptr;
    int64_t capacity = 0;
};

struct SpareBuffers {
    std::mutex lock;
    SpareBuffer kept[2];  // the last given back first
};

SpareBuffers& Spares() {
    static SpareBuffers* spares = new SpareBuffers;  // never destroyed: static lists may go after it
    return *spares;
}

// n slots, those from `copied` on zero-filled (the caller copies the first ones over), or null
// when memory is exhausted; *granted: how many (n .. most: a kept buffer may hold more).
void** AllocateSlots(int64_t n, int64_t most, int64_t* granted, int64_t copied = 0) {
    if (n <= 0 || n > kMaxSlots) return nullptr;
    void** slots = nullptr;
    *granted = n;
    if (n >= kSpareFrom) {
        SpareBuffers& spares = Spares();
        std::lock_guard<std::mutex> hold(spares.lock);
        SpareBuffer* best = nullptr;  // the smallest that fits
        for (SpareBuffer& b : spares.kept) {
            if (b.slots && b.capacity >= n && b.capacity <= most && (!best || b.capacity < best->capacity))
                best = &b;
        }
        if (best) {
            const SpareBuffer taken = std::exchange(*best, SpareBuffer{});
            slots = taken.slots;
            *granted = taken.capacity;
        }
    }
    if (!slots) slots = new (std::nothrow) void*[static_cast<size_t>(n)];
    if (slots && copied < *granted)
        std::memset(slots + copied, 0, static_cast<size_t>(*granted - copied) * sizeof(void*));
    return slots;
}

void FreeSlots(void** slots, int64_t capacity) {
    SpareBuffer dropped{slots, capacity};
    if (slots && capacity >= kSpareFrom) {
        SpareBuffers& spares = Spares();
        std::lock_guard<std::mutex> hold(spares.lock);
        dropped = std::exchange(spares.kept[1], spares.kept[0]);
        spares.kept[0] = SpareBuffer{slots, capacity};
    }
    delete[] dropped.slots;
}

// Numbers live in the slots themselves: an integer as the slot value, a float as its bit pattern.
void* IntToSlot(int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); }
int SlotToInt(const void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }
void* FloatToSlot(float v) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(std::bit_cast<uint32_t>(v)));
}
float SlotToFloat(const void* p) {
    return std::bit_cast<float>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}

int CompareIntSlots(const void* a, const void* b) {
    const int x = SlotToInt(*static_cast<void* const*>(a));
    const int y = SlotToInt(*static_cast<void* const*>(b));
    return (x > y) - (x < y);
}

int CompareFloatSlots(const void* a, const void* b) {
    const float x = SlotToFloat(*static_cast<void* const*>(a));
    const float y = SlotToFloat(*static_cast<void* const*>(b));
    return (x > y) - (x < y);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SPtrArray

SPtrArray::~SPtrArray() { FreeSlots(m_slots, m_capacity); }

SPtrArray::SPtrArray(SPtrArray&& other) noexcept
    : m_slots(other.m_slots),
      m_count(other.m_count),
      m_capacity(other.m_capacity),
      m_growBy(other.m_growBy),
      m_firstAlloc(other.m_firstAlloc) {
    other.DropData();
}

SPtrArray& SPtrArray::operator=(SPtrArray&& other) noexcept {
    if (this != &other) {
        FreeSlots(m_slots, m_capacity);
        m_slots = other.m_slots;
        m_count = other.m_count;
        m_capacity = other.m_capacity;
        m_growBy = other.m_growBy;
        m_firstAlloc = other.m_firstAlloc;
        other.DropData();
    }
    return *this;
}

void SPtrArray::SetSizeInit(int firstAlloc, int growBy) {
    if (firstAlloc > 0) m_firstAlloc = firstAlloc;
    if (growBy != -1) m_growBy = growBy;
}

int SPtrArray::SetSize(int n) {
    if (n == 0) {
        FreeSlots(m_slots, m_capacity);
        m_slots = nullptr;
        m_count = 0;
        m_capacity = 0;
        return 0;
    }
    if (!m_slots) {
        const int first = std::max(m_firstAlloc, n);
        int64_t granted = 0;
        void** slots = AllocateSlots(first, first + int64_t{first} / 4, &granted);
        if (!slots) return -1;
        m_firstAlloc = first;  // a larger first reservation stays the first allocation
        m_slots = slots;
        m_count = 0;
        m_capacity = static_cast<int>(granted);
        return 0;
    }
    if (n <= m_capacity) return 0;

    int64_t step = m_growBy;
    if (step == 0) step = std::clamp(m_capacity / 4, 4, 1024);
    int64_t capacity = static_cast<int64_t>(m_capacity) + step;
    if (n >= capacity) capacity = n;
    int64_t granted = 0;
    void** slots = AllocateSlots(capacity, capacity + capacity / 4, &granted, m_capacity);
    if (!slots) return -1;
    std::memcpy(slots, m_slots, static_cast<size_t>(m_capacity) * sizeof(void*));
    FreeSlots(m_slots, m_capacity);
    m_slots = slots;
    m_capacity = static_cast<int>(granted);
    return 0;
}

int SPtrArray::SetAtGrow(int i, void* p) {
    if (i >= m_capacity && SetSize(i + 1) < 0) return -1;
    m_slots[i] = p;
    if (m_count <= i) m_count = i + 1;
    return 0;
}

int SPtrArray::Add(void* p) {
    const int index = m_count;
    SetAtGrow(index, p);
    return index;
}

void SPtrArray::InsertAt(int i, void* p, int n) {
    if (n <= 0) return;
    if (i >= m_count) {
        if (SetSize(i + n) < 0) return;
    } else {
        if (SetSize(m_count + n) < 0) return;
        std::memmove(m_slots + i + n, m_slots + i, static_cast<size_t>(m_count - i) * sizeof(void*));
        m_count += n;
    }
    std::fill(m_slots + i, m_slots + i + n, p);
    if (m_count < i + n) m_count = i + n;
}

void SPtrArray::InsertAt(int i, const SPtrArray* other) {
    if (!other || other->m_count <= 0) return;
    const int n = other->m_count;
    // Inserting an array into itself: take the slots before they move.
    std::vector<void*> own;
    void* const* from = other->m_slots;
    if (other == this) {
        own.assign(m_slots, m_slots + n);
        from = own.data();
    }
    const int before = m_count;
    InsertAt(i, from[0], n);
    if (m_count == before) return;  // no room
    std::memcpy(m_slots + i, from, static_cast<size_t>(n) * sizeof(void*));
}

void SPtrArray::RemoveAt(int i, int n) {
    if (n <= 0) return;
    const int moved = m_count - (i + n);
    if (moved > 0) std::memmove(m_slots + i, m_slots + i + n, static_cast<size_t>(moved) * sizeof(void*));
    std::fill(m_slots + m_count - n, m_slots + m_count, nullptr);
    m_count -= n;
}

int SPtrArray::Append(const SPtrArray& other) {
    if (&other != this) return Append(other.m_slots, other.m_count);
    const int oldCount = m_count;
    if (oldCount <= 0) return oldCount;
    if (2 * static_cast<int64_t>(oldCount) > kMaxSlots || SetSize(2 * oldCount) < 0) return -1;
    std::memcpy(m_slots + oldCount, m_slots, static_cast<size_t>(oldCount) * sizeof(void*));
    m_count = 2 * oldCount;
    return oldCount;
}

int SPtrArray::Append(void* const* items, int n) {
    const int oldCount = m_count;
    if (n <= 0) return oldCount;
    if (static_cast<int64_t>(oldCount) + n > kMaxSlots || SetSize(oldCount + n) < 0) return -1;
    std::memcpy(m_slots + oldCount, items, static_cast<size_t>(n) * sizeof(void*));
    m_count = oldCount + n;
    return oldCount;
}

void SPtrArray::Copy(const SPtrArray& other) {
    if (&other == this) return;
    const int n = other.m_count;
    if (n > 0) {
        if (SetSize(n) < 0) return;
        std::memcpy(m_slots, other.m_slots, static_cast<size_t>(n) * sizeof(void*));
    }
    if (m_count > n) std::fill(m_slots + n, m_slots + m_count, nullptr);
    m_count = n;
}

void SPtrArray::DropData() {
    m_slots = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_growBy = 0;
    m_firstAlloc = kDefaultFirstAlloc;
}

void SPtrArray::FreeExtra() {
    if (m_count >= m_capacity) return;
    if (m_count == 0) {
        FreeSlots(m_slots, m_capacity);
        m_slots = nullptr;
        m_capacity = 0;
        return;
    }
    int64_t granted = 0;
    void** slots = AllocateSlots(m_count, m_count, &granted, m_count);  // exactly
    if (!slots) return;  // keeping the larger buffer is harmless
    std::memcpy(slots, m_slots, static_cast<size_t>(m_count) * sizeof(void*));
    FreeSlots(m_slots, m_capacity);
    m_slots = slots;
    m_capacity = static_cast<int>(granted);
}

int SPtrArray::GetPtrIndex(const void* p) const {
    for (int i = 0; i < m_count; ++i)
        if (m_slots[i] == p) return i;
    return -1;
}

// Our own quicksort rather than the C runtime's: glibc's and msvcrt's qsort order equal elements
// differently, and lists sorted here end up in files that must not depend on the build.
void SPtrArray::Sort(SortCompareFn cmp) {
    if (m_count < 2) return;
    SortRecords(m_slots, m_count, sizeof(void*), cmp);
}

void SPtrArray::SortInto(SortCompareFn cmp, SPtrArray* dest) const {
    if (!dest) return;
    if (dest == this) {  // the sorted destination is what the caller asked for
        const_cast<SPtrArray*>(this)->Sort(cmp);
        return;
    }
    if (dest->m_count != m_count) {
        dest->RemoveAll();
        if (m_count == 0) return;
        dest->SetSizeInit(m_count, m_count);
        if (dest->SetSize(m_count) < 0) return;
        dest->m_count = m_count;
    }
    if (m_count == 0) return;
    std::memcpy(dest->m_slots, m_slots, static_cast<size_t>(m_count) * sizeof(void*));
    dest->Sort(cmp);
}

// ---------------------------------------------------------------------------------------------
// SIntArray

int SIntArray::Add(int v) {
    SPtrArray::Add(IntToSlot(v));
    return v;
}

int SIntArray::GetAt(int i) const { return SlotToInt(SPtrArray::GetAt(i)); }

int SIntArray::Find(int v) const {
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) == v) return i;
    return -1;
}

int SIntArray::LoadFromRange(int from, int to, int step) {
    RemoveAll();
    if (step < 1) step = 1;
    // 64-bit running value: a range ending near the top of int must not overflow.
    for (int64_t v = from; v <= to; v += step) Add(static_cast<int>(v));
    return GetSize();
}

int SIntArray::Sort() {
    if (GetSize() < 2) return 0;
    SPtrArray::Sort(CompareIntSlots);
    return GetSize();
}

// ---------------------------------------------------------------------------------------------
// SFltArray

int SFltArray::SetAt(int i, float v) { return SetAtGrow(i, FloatToSlot(v)); }

void SFltArray::InsertAt(int i, float v, int n) { SPtrArray::InsertAt(i, FloatToSlot(v), n); }

int SFltArray::Add(float v) { return SPtrArray::Add(FloatToSlot(v)); }

int SFltArray::Find(float v) const {
    for (int i = 0; i < GetSize(); ++i)
        if (SlotToFloat(SPtrArray::GetAt(i)) == v) return i;
    return -1;
}

int SFltArray::AddIfNew(float v) { return Find(v) >= 0 ? -1 : Add(v); }

float SFltArray::GetAt(int i) const {
    if (i < 0 || i >= GetSize()) return EMPTY_VALUE;
    return SlotToFloat(SPtrArray::GetAt(i));
}

int SFltArray::Sort() {
    if (GetSize() < 2) return 0;
    SPtrArray::Sort(CompareFloatSlots);
    return GetSize();
}
