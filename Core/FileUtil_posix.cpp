/*
 * Implements the file utilities' system steps with POSIX calls, plus the reads, size query and
 * deletion that need a descriptor or file mode. Failures come back as errno values or fixed codes.
 * Because rename and unlink check the folder's permissions rather than the file's, OsReplaceFile
 * and FileDelete test the owner's write bit themselves first.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "Core/FileSys.h"
#include "Core/FileUtil.h"

bool OsCreateFolder(const char* path) {
    if (mkdir(path, 0777) == 0) return true;
    // mkdir also fails when the name exists, so the path is looked up: a folder counts as success,
    // a plain file does not.
    return OsPathKind(path) == 2;
}

int OsPathKind(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

int64_t OsStatSize(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
}

int64_t OsModifiedSeconds(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

FILE* OsCreateNewFile(const char* path, int& error) {
    error = 0;
    // O_EXCL makes the existence check and the creation one step, so two processes cannot both
    // create the same name.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        // Saved before close, which may change errno.
        error = errno;
        close(fd);
    }
    return f;
}

int OsReplaceFile(const char* src, const char* dest) {
    // A read-only destination is protected as on Windows, where it cannot be replaced.
    struct stat st;
    if (lstat(dest, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return EACCES;
    return rename(src, dest) == 0 ? 0 : errno;
}

int OsRemoveFile(const char* path) { return unlink(path) == 0 ? 0 : errno; }

std::string OsErrorText(int code) { return code ? strerror(code) : ""; }

unsigned OsProcessId() { return static_cast<unsigned>(getpid()); }

int OsProcessRunning(unsigned pid) {
    // kill treats 0 and negative ids as process groups, and a larger value would turn negative in
    // pid_t.
    if (pid == 0 || pid > static_cast<unsigned>(INT32_MAX)) return 0;
    if (kill(static_cast<pid_t>(pid), 0) == 0) return 1;
    return errno == ESRCH ? 0 : 1;  // EPERM: it runs, under another user
}

int OsComputerName(char* out, int size) {
    if (gethostname(out, static_cast<size_t>(size)) != 0) return -1;
    // gethostname need not terminate a name it had to cut.
    out[size - 1] = 0;
    return static_cast<int>(strlen(out));
}

int ReadBytes(int fd, void* buf, int size) {
    if (size <= 0) return 0;
    ssize_t n = read(fd, buf, static_cast<size_t>(size));
    return n > 0 ? static_cast<int>(n) : 0;
}

int64_t FileSize64(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    int64_t size = (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) ? static_cast<int64_t>(st.st_size) : 0;
    close(fd);
    return size;
}

int FileDelete(const char* path, int force) {
    struct stat st;
    // lstat looks at a link itself, so a link with no target still counts as existing and can be
    // removed.
    if (!path || lstat(path, &st) != 0) return 1;
    const bool readOnly = S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
    if (force == 1) {
        if (readOnly && chmod(path, st.st_mode | S_IWUSR) != 0) return -1;
    } else if (readOnly) {
        // A read-only file is protected as on Windows, where only force deletes it.
        return -EACCES;
    }
    return unlink(path) == 0 ? 0 : -errno;
}
