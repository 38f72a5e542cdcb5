// Pressing a button of another program's dialog by sending it the button's command.
#include "Core/OtherWindows.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "Core/WinPrelude.h"
#include <cstdlib>

namespace {
const UINT kSendTimeoutMs = 30000;  // a dialog that never answers must not hang the caller

// Runs action with the input queue of this thread joined to that of the window's thread, because
// SetFocus and SetCapture reach only windows of the caller's own queue. Nothing is joined when
// both are the same thread or the window is gone (thread 0).
template <typename Action>
void WithWindowThreadInput(HWND window, Action action) {
    DWORD own = GetCurrentThreadId(), other = GetWindowThreadProcessId(window, nullptr);
    bool attached = other != 0 && other != own && AttachThreadInput(own, other, TRUE);
    action();
    if (attached) AttachThreadInput(own, other, FALSE);
}
}  // namespace

// Returns -5 when the control is missing, -10 when it is not a button with a fitting title, else
// the result of the last press.
int PressDlgButton(void* dialog, int id, const char* name, CTxt& error, int repeat) {
    HWND dlg = static_cast<HWND>(dialog);
    // The sign selects the way of sending: -1 presses button 1 by posting, without waiting for the
    // dialog to handle it; 1 waits for the answer.
    bool post = id < 0;
    id = std::abs(id);
    const char* label = name ? name : "";
    HWND control = GetDlgItem(dlg, id);
    if (!control) {
        error.Format("Internal Error: Cannot find %s Control (Dlg=%p, ID=%d)", label, dialog, id);
        return -5;
    }
    char cls[256] = "", title[1001] = "";
    int classLength = GetClassNameA(control, cls, sizeof cls);
    GetWindowTextA(control, title, sizeof title);
    if (StrCmpNoCase(cls, "Button", 1) != 0 || classLength <= 1 || !title[0] ||
        (name && *name && StrFindNoCase(title, name) < 0)) {
        error.Format("Internal Error: Cannot find %s Button (Dlg=%p, OK=%p, Title=%s)", label, dialog,
                     static_cast<void*>(control), title);
        return -10;
    }
    // A repeat of 3 allows up to 6 presses, 0 or less a single one.
    int presses = repeat <= 0 ? 1 : 2 * repeat;
    LRESULT answer = 0;
    for (int i = 0; i < presses; ++i) {
        WithWindowThreadInput(dlg, [dlg] {
            SetFocus(dlg);
            SetCapture(dlg);
        });
        // A zero high word is BN_CLICKED, so the dialog sees what a real click sends.
        WPARAM command = MAKEWPARAM(id, 0);
        if (post) {
            answer = PostMessageA(dlg, WM_COMMAND, command, reinterpret_cast<LPARAM>(control));
        } else {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(dlg, WM_COMMAND, command, reinterpret_cast<LPARAM>(control),
                                SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
            answer = static_cast<LRESULT>(result);
        }
        // Gives the dialog half a second to close before the check whether its button still
        // exists.
        Sleep(500);
        if (repeat <= 0 || !IsWindow(control)) break;
    }
    return static_cast<int>(answer);
}
