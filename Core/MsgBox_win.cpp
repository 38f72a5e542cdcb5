/*
 * Shows the real Windows message box and reads window titles through the ANSI calls.
 */
#include "Core/MsgBox.h"
#include "Core/MsgBoxSystem.h"
#include "Core/WinPrelude.h"
#include <vector>

int SystemMsgBox(void* owner, const char* text, const char* caption, unsigned style) {
    return MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

std::string SystemWindowTitle(void* window) {
    HWND wnd = static_cast<HWND>(window);
    if (!wnd) return std::string();
    int n = GetWindowTextLengthA(wnd);
    if (n <= 0) return std::string();
    // One character more than the title, for the terminator.
    std::vector<char> title(static_cast<size_t>(n) + 1);
    int got = GetWindowTextA(wnd, title.data(), n + 1);
    // The title may have changed since its length was asked, so the count copied decides.
    return std::string(title.data(), got > 0 ? static_cast<size_t>(got) : 0);
}
