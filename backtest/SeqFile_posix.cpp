#include "backtest/SeqFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// No sharing modes here: a non-blocking write lock on the first 100 bytes plays the part of the
// exclusive open, so a second process finds the file busy exactly as on Windows.
SeqTake SeqFileTake(const char* path, int& number, int& sysError) {
    sysError = 0;
    const int fd = open(path, O_RDWR | O_CREAT, 0666);
    if (fd < 0) {
        sysError = errno;
        return SeqTake::Failed;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 100;
    if (fcntl(fd, F_SETLK, &lock) != 0) {
        sysError = errno;
        close(fd);
        return sysError == EAGAIN || sysError == EACCES ? SeqTake::Busy : SeqTake::Failed;
    }
    char bytes[100];
    const ssize_t n = pread(fd, bytes, sizeof bytes, 0);
    SeqTake result = SeqTake::Failed;
    if (n >= 0) {
        number = SeqNextFromBytes(bytes, static_cast<int>(n));
        char text[16];
        const int length = snprintf(text, sizeof text, "%d\n", number);
        if (pwrite(fd, text, static_cast<size_t>(length), 0) == length) result = SeqTake::Taken;
    }
    if (result != SeqTake::Taken) sysError = errno;
    lock.l_type = F_UNLCK;
    fcntl(fd, F_SETLK, &lock);
    close(fd);
    return result;
}
