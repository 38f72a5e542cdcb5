#include "Core/FileLock.h"
#include "Core/WinPrelude.h"

int OsLockFileOpen(const char* path, bool create, intptr_t& handle) {
    // Read access is enough to lock; every kind of sharing, so that locking never fails on the
    // opening itself.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!create && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) return CFileLock::kMissing;
        return static_cast<int>(error);
    }
    handle = reinterpret_cast<intptr_t>(h);
    return 0;
}

int OsLockFileWait(intptr_t handle, bool exclusive) {
    OVERLAPPED at = {};  // the first byte of the lock file
    if (LockFileEx(reinterpret_cast<HANDLE>(handle), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &at))
        return 0;
    return static_cast<int>(GetLastError());
}

void OsLockFileClose(intptr_t handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }  // releases the lock
