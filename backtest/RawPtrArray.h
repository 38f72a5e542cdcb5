#pragma once
// SRawPtrArray: the plain array of untyped pointers that both trading-platform libraries carry.
// It has no virtual table and owns nothing its slots point to; the owner deletes the elements.
// No lock: one thread at a time.

class SRawPtrArray {
public:
    SRawPtrArray() = default;
    ~SRawPtrArray();  // frees the slot block, not the entries
    SRawPtrArray(const SRawPtrArray&) = delete;
    SRawPtrArray& operator=(const SRawPtrArray&) = delete;

    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    void* GetAt(int i) const { return m_data[i]; }  // no range test: 0 <= i < size

    // Reserves room for n slots (a new array takes at least its initial size, a full one grows by
    // its step); n below the size cuts the size; 0 frees the block. 0, or -1 when memory runs out
    // (the array is then unchanged).
    int SetSize(int n);
    void RemoveAll() { SetSize(0); }
    // growBy other than -1 becomes the grow step (0: automatic, capacity / 8 within 4 .. 1024);
    // initial above 0 becomes the size of the first allocation.
    void SetSizeInit(int initial, int growBy);
    // Stores p at i, reserving i + 1 slots first when i is not below the capacity (nothing is
    // stored when that fails); the size becomes i + 1 when that is larger.
    void SetAtGrow(int i, void* p);
    int Add(void* p);  // SetAtGrow(size, p); the index
    // Moves the slots behind i + n down by n; no range test: 0 <= i, i + n <= size.
    void RemoveAt(int i, int n);

private:
    void** m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    int m_growBy = 0;
    int m_initialSize = 1000;
};
