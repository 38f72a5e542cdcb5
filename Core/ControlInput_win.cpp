// Input to another program's control. Focus and capture belong to the control's thread: the
// caller's input state is attached to that thread for the call, else the system ignores them.
#include "Core/ControlInput.h"
#include "Core/WinPrelude.h"

namespace {
HWND Handle(uint32_t handle16) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle16)); }

template <typename Action>
void WithControlThreadInput(HWND control, Action action) {
    DWORD own = GetCurrentThreadId(), other = GetWindowThreadProcessId(control, nullptr);
    bool attached = other != 0 && other != own && AttachThreadInput(own, other, TRUE);
    action();
    if (attached) AttachThreadInput(own, other, FALSE);
}
}  // namespace

void CtrlPostClick(uint32_t handle16, int x, int y) {
    HWND h = Handle(handle16);
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Sleep(10);
    PostMessageA(h, WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(x, y));
    Sleep(10);
}

void CtrlSetFocus(uint32_t handle16) {
    HWND h = Handle(handle16);
    WithControlThreadInput(h, [h] { SetFocus(h); });
}

void CtrlSetCapture(uint32_t handle16) {
    HWND h = Handle(handle16);
    WithControlThreadInput(h, [h] { SetCapture(h); });
}

void CtrlPostChar(uint32_t handle16, char c) {
    PostMessageA(Handle(handle16), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
}

void CtrlPostRightArrow(uint32_t handle16) { PostMessageA(Handle(handle16), WM_KEYDOWN, VK_RIGHT, 1); }

int CtrlSetCheck(uint32_t handle16, bool checked) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(Handle(handle16), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0,
                        SMTO_NORMAL | SMTO_ABORTIFHUNG, 10000, &answer);
    return static_cast<int>(answer);
}

void CtrlPause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
