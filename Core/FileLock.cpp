/*
 * Takes a file lock in two steps, open and wait, and stores the handle only after both succeed; a
 * lock held before is released first.
 */
#include "Core/FileLock.h"

int CFileLock::Lock(const char* path, bool exclusive, bool create) {
    Unlock();
    intptr_t handle = kNone;
    if (int error = OsLockFileOpen(path, create, handle)) return error;
    if (int error = OsLockFileWait(handle, exclusive)) {
        OsLockFileClose(handle);
        return error;
    }
    m_handle = handle;
    return 0;
}

void CFileLock::Unlock() {
    if (m_handle == kNone) return;
    OsLockFileClose(m_handle);
    m_handle = kNone;
}
