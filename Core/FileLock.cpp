#include "Core/FileLock.h"

#include <chrono>
#include <thread>

int CFileLock::Lock(const char* path, bool exclusive, bool create, int timeoutMs) {
    Unlock();
    intptr_t handle = kNone;
    if (int error = OsLockFileOpen(path, create, handle)) return error;
    // Polled rather than blocking, so that a holder that never lets go costs a failure after
    // timeoutMs instead of a hung program. Holders keep the lock for milliseconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int pause = 1;
    for (;;) {
        const int tried = OsLockFileTry(handle, exclusive);
        if (tried == 0) {
            m_handle = handle;
            return 0;
        }
        if (tried < 0 || std::chrono::steady_clock::now() >= end) {
            OsLockFileClose(handle);
            return tried < 0 ? -tried : kTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        if (pause < 8) pause *= 2;
    }
}

void CFileLock::Unlock() {
    if (m_handle == kNone) return;
    OsLockFileClose(m_handle);
    m_handle = kNone;
}
