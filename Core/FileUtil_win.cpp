/*
 * Implements the file utilities' system steps with the Windows ANSI calls. Handles and the
 * registry key sit in scoped owners, so early returns release them; in OsCreateNewFile a C
 * descriptor takes the handle over. Failures are passed on as system error codes, or as small
 * fixed values where the caller expects those. Attribute queries serve kind, size and time without
 * opening the file.
 */
#include "Core/ScopedWin.h"
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "Core/FileSys.h"
#include "Core/FileUtil.h"
#include "Core/SystemTextInserts.h"

namespace {

bool Attributes(const char* path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return path && GetFileAttributesExA(path, GetFileExInfoStandard, &data) != 0;
}

// FILETIME counts 100-nanosecond ticks from 1601; the subtracted constant is the start of 1970 in
// those ticks. A time 25,000,000 ticks after it gives 2, the fraction being dropped.
int64_t ToUnixSeconds(const FILETIME& ft) {
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    return static_cast<int64_t>((u.QuadPart - 116444736000000000ULL) / 10000000ULL);
}

}  // namespace

bool OsCreateFolder(const char* path) {
    if (CreateDirectoryA(path, nullptr)) return true;
    return OsPathKind(path) == 2;
}

int OsPathKind(const char* path) {
    if (!path) return 0;
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return 0;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

int64_t OsStatSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!Attributes(path, d)) return -1;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    // With high part 1 and low part 5 the size is 4294967301; the low part is unsigned, so it
    // cannot spill into the upper half.
    return (static_cast<int64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

int64_t OsModifiedSeconds(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!Attributes(path, d)) return -1;
    return ToUnixSeconds(d.ftLastWriteTime);
}

FILE* OsCreateNewFile(const char* path, int& error) {
    error = 0;
    CScopedHandle h(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.IsValid()) {
        error = static_cast<int>(GetLastError());
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h.Get()), 0);  // no _O_TEXT: binary
    if (fd < 0) {
        // The C runtime reports through errno, not GetLastError, so a fitting system code is
        // chosen; h still owns the handle and closes it.
        error = ERROR_TOO_MANY_OPEN_FILES;
        return nullptr;
    }
    h.Detach();  // the descriptor owns the handle now
    FILE* f = _fdopen(fd, "wb");
    if (!f) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        _close(fd);
    }
    return f;
}

int OsReplaceFile(const char* src, const char* dest) {
    // Windows refuses to replace a read-only file; wine's MoveFileEx does not, so ask first.
    DWORD a = GetFileAttributesA(dest);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    // A program that reads the old file holds it for a moment; so do virus scanners.
    DWORD error = 0;
    // At most 50 tries with 20 ms pauses, about one second; an error other than the three below,
    // such as a missing source, ends the loop at once.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (MoveFileExA(src, dest, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION)
            break;
        Sleep(20);
    }
    return static_cast<int>(error);
}

std::string OsErrorText(int code) {
    if (code == 0) return "";
    char text[512] = "";
    // With no arguments to give, FormatMessageA is told to leave inserts such as %1 in the text.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = 0;
    if (n == 0) snprintf(text, sizeof text, "system error %d", code);
    return FillSystemTextInserts(text, nullptr);
}

int OsRemoveFile(const char* path) { return DeleteFileA(path) ? 0 : static_cast<int>(GetLastError()); }

unsigned OsProcessId() { return static_cast<unsigned>(GetCurrentProcessId()); }

int OsProcessRunning(unsigned pid) {
    if (pid == 0) return 0;
    CScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
    if (!process.IsValid()) return GetLastError() == ERROR_INVALID_PARAMETER ? 0 : 1;  // denied: it runs
    // A process object can outlive its process while handles to it are open; it is then signalled,
    // and the zero wait tells the two states apart.
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT ? 1 : 0;
}

int OsComputerName(char* out, int size) {
    CScopedRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", 0,
                      KEY_READ | KEY_WOW64_32KEY, key.Receive()) != ERROR_SUCCESS)
        return -1;
    // One byte is held back because a registry string may be stored without its terminator.
    DWORD type = 0, bytes = static_cast<DWORD>(size - 1);
    LONG rc = RegQueryValueExA(key, "ComputerName", nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return -2;
    out[bytes < static_cast<DWORD>(size) ? bytes : size - 1] = 0;
    return static_cast<int>(strlen(out));
}

int ReadBytes(int fd, void* buf, int size) {
    if (size <= 0) return 0;
    int n = _read(fd, buf, static_cast<unsigned>(size));
    return n > 0 ? n : 0;
}

int64_t FileSize64(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    // The attribute query tells a missing file (-1) from one that exists but cannot be opened (0);
    // a folder also ends as 0, since this open refuses it.
    if (!Attributes(path, d)) return -1;
    CScopedHandle h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.IsValid()) return 0;
    LARGE_INTEGER size;
    return GetFileSizeEx(h, &size) ? static_cast<int64_t>(size.QuadPart) : 0;
}

int FileDelete(const char* path, int force) {
    if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 1;
    // This replaces the whole attribute set, so a hidden or system flag goes too.
    if (force == 1 && !SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL)) return -1;
    if (DeleteFileA(path)) return 0;
    return -static_cast<int>(GetLastError());
}
