#include "Core/SysLookupsSystem.h"
#include "Core/WinPrelude.h"

namespace {
using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// The shell-folder library is loaded at its first use and kept for the process.
GetFolderPathFn FolderPathEntry() {
    static HMODULE library = nullptr;
    static GetFolderPathFn entry = nullptr;
    if (!library) library = LoadLibraryA("SHFolder.dll");
    if (library && !entry)
        entry = reinterpret_cast<GetFolderPathFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "SHGetFolderPathA")));
    return entry;
}

int ReadDword(HKEY key, const char* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return 0;
    return static_cast<int>(value);
}
}  // namespace

int SystemFolderPath(int folderId, std::string& path) {
    GetFolderPathFn entry = FolderPathEntry();
    if (!entry) return -1;
    char buf[MAX_PATH + 1] = "";
    if (FAILED(entry(nullptr, folderId, nullptr, 0 /* the current path */, buf))) return -3;
    path = buf;
    return 0;
}

bool SystemTimeZoneBias(int& bias, int& activeBias) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation", 0,
                      KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return false;
    activeBias = ReadDword(key, "ActiveTimeBias");
    bias = ReadDword(key, "Bias");
    RegCloseKey(key);
    return true;
}
