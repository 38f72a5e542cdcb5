#pragma once
// A reader/writer lock that is sound in every build: the system's slim reader/writer lock on
// Windows (std::shared_mutex of the mingw threads library let readers in beside a writer under
// load), std::shared_mutex elsewhere. Works with std::lock_guard, std::unique_lock and
// std::shared_lock. Not recursive; a thread never takes it twice.
#ifndef _WIN32
#include <shared_mutex>
#endif

class CRWLock {
public:
    CRWLock() = default;
    CRWLock(const CRWLock&) = delete;
    CRWLock& operator=(const CRWLock&) = delete;

#ifdef _WIN32
    void lock();
    bool try_lock();
    void unlock();
    void lock_shared();
    bool try_lock_shared();
    void unlock_shared();

private:
    void* m_srw = nullptr;  // the SRWLOCK: one pointer, all zero when free (SRWLOCK_INIT)
#else
    void lock() { m_lock.lock(); }
    bool try_lock() { return m_lock.try_lock(); }
    void unlock() { m_lock.unlock(); }
    void lock_shared() { m_lock.lock_shared(); }
    bool try_lock_shared() { return m_lock.try_lock_shared(); }
    void unlock_shared() { m_lock.unlock_shared(); }

private:
    std::shared_mutex m_lock;
#endif
};
