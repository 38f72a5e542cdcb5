#include "Core/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// flock, not fcntl: an fcntl lock belongs to the process, so two threads would share it, and
// closing any descriptor of the file would drop it.
int OsLockFileOpen(const char* path, bool create, intptr_t& handle) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (fd < 0) return errno == ENOENT && !create ? CFileLock::kMissing : errno;
    handle = fd;
    return 0;
}

int OsLockFileWait(intptr_t handle, bool exclusive) {
    for (;;) {
        if (flock(static_cast<int>(handle), exclusive ? LOCK_EX : LOCK_SH) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

void OsLockFileClose(intptr_t handle) { close(static_cast<int>(handle)); }  // closing releases the lock
