#pragma once
// A lock across processes and threads on a lock file beside the file it guards (flock natively,
// LockFileEx on Windows; FileLock_posix.cpp, FileLock_win.cpp): shared for readers, exclusive for
// writers. Every opening has a lock of its own, so two threads of one process exclude each other
// as two processes do. The lock file stays where it is: removing it would let a late writer lock a
// new file while another still holds the old one. A process that ends, even killed, loses its locks.
//
// Waiting blocks until the lock is free: holders keep it only while they rewrite a file, and the
// system's queue of waiters lets each of many busy writers have its turn, where polling would let
// one writer that saves again at once starve the others.
#include <cstdint>

class CFileLock {
public:
    CFileLock() = default;
    ~CFileLock() { Unlock(); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    static constexpr int kMissing = -1;
    // Opens the lock file at path (made when missing and create is set) and waits for the lock.
    // 0 when held; kMissing when the file is missing and create is not set; else the system's
    // error code of the opening or the locking.
    int Lock(const char* path, bool exclusive, bool create);
    void Unlock();
    bool Held() const { return m_handle != kNone; }

private:
    static constexpr intptr_t kNone = -1;
    intptr_t m_handle = kNone;
};

// The steps under CFileLock. Opens path: 0 with handle set, else the system's error code, or
// CFileLock::kMissing for a missing file when create is not set.
int OsLockFileOpen(const char* path, bool create, intptr_t& handle);
// Waits for the lock: 0, or the system's error code.
int OsLockFileWait(intptr_t handle, bool exclusive);
// Releases the lock (when held) and closes the file.
void OsLockFileClose(intptr_t handle);
