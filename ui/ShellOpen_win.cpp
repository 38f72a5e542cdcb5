// Opening through the shell's "open" verb: the target is handed over as one file name or
// address, never as a command line.
#include "ui/ShellOpen.h"
#include "Core/WideText.h"
#include "Core/WinPrelude.h"
#include <shellapi.h>
#include <string>

int KlxShellOpenSystem(const char* target) {
    if (!target || !*target) return -static_cast<int>(ERROR_INVALID_PARAMETER);
    const std::wstring wide = WideFromAnsi(target);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) return 0;
    DWORD code = GetLastError();
    if (code == 0) code = static_cast<DWORD>(reinterpret_cast<INT_PTR>(info.hInstApp));
    return -static_cast<int>(code);
}
