// The progress window on Windows: found among the top-level windows, fed by window messages.
#include "Core/ProgressFeed.h"
#include "Core/ProgressFeedWindow.h"
#include "Core/Launch.h"
#include "Core/LaunchRequest.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "Core/WinPrelude.h"
#include <cstring>

namespace {
// Set by the find callback and then used by the alive, ready and send calls; it can outlive the
// window it names.
HWND g_window = nullptr;
const UINT kSendTimeoutMs = 10000;  // a hung progress program must not hang the operation

bool IsProgressWindow(HWND window) {
    char title[1001] = "";
    GetWindowTextA(window, title, sizeof title);
    for (char* p = title; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    if (std::strncmp(title, "TIRVALO", 7) != 0) return false;
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return StrCmpNoCase(name, "#32770", 1) == 0;
}

LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A send that times out leaves the answer at 0, which looks the same as a window answering 0.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs,
                        &answer);
    return static_cast<LRESULT>(answer);
}

BOOL CALLBACK FindThunk(HWND window, LPARAM parameter) {
    return TirvaloFindProc(window, static_cast<intptr_t>(parameter)) ? TRUE : FALSE;
}
BOOL CALLBACK CloseThunk(HWND window, LPARAM parameter) {
    return TirvaloCloseProc(window, static_cast<intptr_t>(parameter)) ? TRUE : FALSE;
}
}  // namespace

int TirvaloFindProc(void* window, intptr_t) {
    HWND h = static_cast<HWND>(window);
    if (!IsProgressWindow(h)) return 1;
    // The handle is stored before the 0 stops the enumeration, as this is how TirvaloFindWindow
    // learns of the match.
    g_window = h;
    return 0;
}

int TirvaloCloseProc(void* window, intptr_t) {
    HWND h = static_cast<HWND>(window);
    if (!IsProgressWindow(h)) return 1;
    // A window that is hidden or destroyed after a command ends the loop early. One that does not
    // respond can hold the caller for three timeouts plus the pauses.
    for (int i = 0; i < 3; ++i) {
        SendBounded(h, WM_COMMAND, 1003, 0);
        Sleep(300);
        if (!IsWindowVisible(h)) break;
    }
    return 1;
}

bool TirvaloFindWindow() {
    // Cleared first, so that a handle from an earlier search is not taken for a match. The result
    // of EnumWindows is no help here: it is also FALSE when the callback stops at a match.
    g_window = nullptr;
    EnumWindows(FindThunk, 0);
    return g_window != nullptr;
}

bool TirvaloStartProgram(const char* program) {
    CTxt command("!");
    AppendQuotedArg(command, program);
    return LaunchProgram(command, 0) >= 0;
}

// Windows can reuse a handle after its window is destroyed, so title and class are checked again.
bool TirvaloWindowAlive() { return g_window && IsWindow(g_window) && IsProgressWindow(g_window); }

bool TirvaloWindowReady() { return GetDlgItem(g_window, 1004) != nullptr; }

void TirvaloSend(const char* text, int command) {
    HWND item = GetDlgItem(g_window, 1004);
    // The text goes in before the command, and both sends wait, so the dialog handles the command
    // with the new text in place.
    if (item) SendBounded(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SendBounded(g_window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

int TirvaloCloseWindows() { return EnumWindows(CloseThunk, 0) ? 1 : 0; }

void TirvaloPause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

int TirvaloModuleFolder(CTxt& out) {
    HMODULE module = nullptr;
    char path[MAX_PATH * 4] = "";
    // The address of a function in this code finds the module containing it, program or library.
    // The handle's count is left unchanged, so there is nothing to release; on failure the folder
    // stays empty.
    if (GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&TirvaloFindProc), &module))
        GetModuleFileNameA(module, path, sizeof path);
    char* cut = std::strrchr(path, '\\');
    if (cut) *cut = 0;
    out = path;
    out.Replace('\\', '/');
    return out.GetLength();
}
