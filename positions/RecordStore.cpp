#include "positions/RecordStore.h"

#include <cassert>
#include <new>

CRecordStore::CRecordStore(size_t recordSize, size_t recordsPerBlock)
    : m_recordSize(recordSize), m_perBlock(recordsPerBlock) {
    assert(recordSize >= sizeof(Slot) && recordSize % alignof(Slot) == 0 && recordsPerBlock > 0);
}

CRecordStore::~CRecordStore() {
    for (void* block : m_blocks) ::operator delete(block);
}

void* CRecordStore::NewBlock() const { return ::operator new(m_recordSize * m_perBlock); }

void CRecordStore::UseBlockLocked(void* block) {
    m_blocks.push_back(block);  // room reserved by the caller
    m_nextBlock = m_blocks.size();
    m_unused = static_cast<char*>(block);
    m_unusedCount = m_perBlock;
}

size_t CRecordStore::AvailableLocked() const {
    return m_freeCount + m_unusedCount + (m_blocks.size() - m_nextBlock) * m_perBlock;
}

void* CRecordStore::TakeLocked() {
    void* p;
    if (m_free) {
        p = m_free;
        m_free = m_free->next;
        --m_freeCount;
    } else {
        if (m_unusedCount == 0) {  // the next block not handed out since the store was last empty
            m_unused = static_cast<char*>(m_blocks[m_nextBlock++]);
            m_unusedCount = m_perBlock;
        }
        p = m_unused;
        m_unused += m_recordSize;
        --m_unusedCount;
    }
    ++m_live;
    return p;
}

void* CRecordStore::Allocate() {
    void* p = nullptr;
    AllocateMany(1, &p);
    return p;
}

void CRecordStore::AllocateMany(size_t n, void** out) {
    std::lock_guard<std::mutex> hold(m_lock);
    const size_t have = AvailableLocked();
    const size_t more = n > have ? (n - have + m_perBlock - 1) / m_perBlock : 0;
    // Any new blocks are had before a record is taken, so a failure leaves the store as it was.
    std::vector<void*> fresh;
    if (more > 0) {
        m_blocks.reserve(m_blocks.size() + more);
        fresh.reserve(more);
        try {
            for (size_t b = 0; b < more; ++b) fresh.push_back(NewBlock());
        } catch (...) {
            for (void* block : fresh) ::operator delete(block);
            throw;
        }
    }
    size_t i = 0;
    for (const size_t fromHave = n < have ? n : have; i < fromHave;) out[i++] = TakeLocked();
    for (void* block : fresh) {
        UseBlockLocked(block);
        while (i < n && m_unusedCount > 0) out[i++] = TakeLocked();
    }
}

void CRecordStore::Free(void* p) noexcept {
    if (!p) return;
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* s = static_cast<Slot*>(p);
    s->next = m_free;
    m_free = s;
    ++m_freeCount;
    if (--m_live == 0) {
        // Nothing lives: the blocks are handed out again from the first, in order, so that the next
        // load's records lie in sequence as the first load's did.
        m_free = nullptr;
        m_freeCount = 0;
        m_unused = nullptr;
        m_unusedCount = 0;
        m_nextBlock = 0;
    }
}

size_t CRecordStore::LiveRecords() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_live;
}

size_t CRecordStore::FreeRecords() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return AvailableLocked();
}

size_t CRecordStore::Blocks() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_blocks.size();
}
