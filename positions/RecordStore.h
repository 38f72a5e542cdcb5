#pragma once
// Records of one fixed size carved from large blocks: a million positions take a few dozen
// allocations instead of a million, and lie side by side in memory. A freed record's slot goes on a
// free list and is handed out again; when no record lives, the blocks are handed out again from
// the first. The blocks stay with the store (they serve the next load) and are given back when the
// store goes.
//
// Thread-safe: records may be made and freed on any thread.
#include <cstddef>
#include <mutex>
#include <vector>

class CRecordStore {
public:
    // recordSize: a multiple of the pointer size (a free slot holds the free list's link).
    CRecordStore(size_t recordSize, size_t recordsPerBlock);
    ~CRecordStore();
    CRecordStore(const CRecordStore&) = delete;
    CRecordStore& operator=(const CRecordStore&) = delete;

    // Room for one record; throws std::bad_alloc when a new block cannot be had.
    void* Allocate();
    // Room for n records into out[0..n-1], all or none: on std::bad_alloc the store is as it was.
    void AllocateMany(size_t n, void** out);
    // p: from this store, or null.
    void Free(void* p) noexcept;

    size_t LiveRecords() const;
    size_t FreeRecords() const;  // room held without a new block
    size_t Blocks() const;

private:
    struct Slot {
        Slot* next;
    };
    void* NewBlock() const;  // throws std::bad_alloc
    void UseBlockLocked(void* block);
    void* TakeLocked();
    size_t AvailableLocked() const;

    const size_t m_recordSize;
    const size_t m_perBlock;
    mutable std::mutex m_lock;
    std::vector<void*> m_blocks;
    Slot* m_free = nullptr;
    size_t m_freeCount = 0;
    char* m_unused = nullptr;  // the part of the current block not handed out yet
    size_t m_unusedCount = 0;
    size_t m_nextBlock = 0;  // blocks from here on are not handed out yet
    size_t m_live = 0;
};
