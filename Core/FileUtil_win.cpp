#include "Core/ScopedWin.h"
#include <fcntl.h>
#include <io.h>
#include <cstring>
#include "Core/FileSys.h"
#include "Core/FileUtil.h"

namespace {

bool Attributes(const char* path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return path && GetFileAttributesExA(path, GetFileExInfoStandard, &data) != 0;
}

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
    return (static_cast<int64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

int64_t OsModifiedSeconds(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!Attributes(path, d)) return -1;
    return ToUnixSeconds(d.ftLastWriteTime);
}

FILE* OsCreateNewFile(const char* path) {
    CScopedHandle h(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.IsValid()) return nullptr;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h.Get()), 0);  // no _O_TEXT: binary
    if (fd < 0) return nullptr;
    h.Detach();  // the descriptor owns the handle now
    FILE* f = _fdopen(fd, "wb");
    if (!f) _close(fd);
    return f;
}

int OsReplaceFile(const char* src, const char* dest) {
    // Windows refuses to replace a read-only file; wine's MoveFileEx does not, so ask first.
    DWORD a = GetFileAttributesA(dest);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    if (MoveFileExA(src, dest, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return static_cast<int>(GetLastError());
}

int OsRemoveFile(const char* path) { return DeleteFileA(path) ? 0 : static_cast<int>(GetLastError()); }

unsigned OsProcessId() { return static_cast<unsigned>(GetCurrentProcessId()); }

int OsComputerName(char* out, int size) {
    CScopedRegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", 0,
                      KEY_READ | KEY_WOW64_32KEY, key.Receive()) != ERROR_SUCCESS)
        return -1;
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
    if (!Attributes(path, d)) return -1;
    CScopedHandle h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.IsValid()) return 0;
    LARGE_INTEGER size;
    return GetFileSizeEx(h, &size) ? static_cast<int64_t>(size.QuadPart) : 0;
}

int FileDelete(const char* path, int force) {
    if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 1;
    if (force == 1 && !SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL)) return -1;
    if (DeleteFileA(path)) return 0;
    return -static_cast<int>(GetLastError());
}
