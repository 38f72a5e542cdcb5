#pragma once
// A reader/writer lock for a table that every call of every thread reads and that changes rarely
// (the permutations of an optimisation: looked up on every bar, changed once per pass). Each
// reader counts itself on a cache line of its own thread slot, so readers on several threads do
// not take a shared line from each other on every call, as with one lock word; a writer raises its
// flag, waits until the slots are empty and keeps new readers waiting on its own lock.
// Works with std::lock_guard (write) and std::shared_lock (read). Not recursive.
#include <atomic>
#include <thread>

#include "Core/RWLock.h"

class CReadMostlyLock {
public:
    CReadMostlyLock() = default;
    CReadMostlyLock(const CReadMostlyLock&) = delete;
    CReadMostlyLock& operator=(const CReadMostlyLock&) = delete;

    void lock_shared() {
        std::atomic<int>& readers = m_slots[ThreadSlot()].readers;
        for (;;) {
            readers.fetch_add(1);  // both sides order "count, then look at the other" (seq_cst)
            if (!m_writing.load()) return;
            readers.fetch_sub(1);
            m_writer.lock();  // waits for the writer's end without spinning
            m_writer.unlock();
        }
    }
    void unlock_shared() { m_slots[ThreadSlot()].readers.fetch_sub(1, std::memory_order_release); }

    void lock() {
        m_writer.lock();
        m_writing.store(true);
        for (Slot& slot : m_slots) {
            while (slot.readers.load() != 0) std::this_thread::yield();  // readers hold it briefly
        }
    }
    bool try_lock() {
        if (!m_writer.try_lock()) return false;
        m_writing.store(true);
        for (Slot& slot : m_slots) {
            if (slot.readers.load() != 0) {
                unlock();
                return false;
            }
        }
        return true;
    }
    void unlock() {
        m_writing.store(false);
        m_writer.unlock();
    }

private:
    static constexpr int kSlots = 32;
    struct alignas(64) Slot {
        std::atomic<int> readers{0};
    };
    // Threads take slots in turn; two threads sharing one only share its line, not their counts'
    // meaning (each adds and removes its own one).
    static int ThreadSlot() {
        static std::atomic<int> next{0};
        thread_local const int slot = next.fetch_add(1) % kSlots;
        return slot;
    }

    Slot m_slots[kSlots];
    alignas(64) std::atomic<bool> m_writing{false};
    CRWLock m_writer;  // one writer at a time; readers that meet a writer wait on it
};
