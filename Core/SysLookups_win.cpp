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
}  // namespace

int SystemFolderPath(int folderId, std::string& path) {
    GetFolderPathFn entry = FolderPathEntry();
    if (!entry) return -1;
    char buf[MAX_PATH + 1] = "";
    if (FAILED(entry(nullptr, folderId, nullptr, 0 /* the current path */, buf))) return -3;
    path = buf;
    return 0;
}
