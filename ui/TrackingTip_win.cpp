/*
 * Sets a tooltip's text and then relays a made-up mouse move to it, so the control itself handles
 * the showing.
 */
#include "ui/TrackingTip.h"
#include "Core/WideText.h"
#include <commctrl.h>
#include <string>

void ShowTrackingTip(HWND tooltip, HWND owner, const char* text, WPARAM keys, int x, int y) {
    SendMessageW(tooltip, TTM_ACTIVATE, TRUE, 0);
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 600);
    std::wstring wide = WideFromAnsi(text);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = owner;
    // The control finds a tool by hwnd and uId together, so the tool must have been added with
    // this same pair.
    tool.uId = reinterpret_cast<UINT_PTR>(owner);
    tool.lpszText = wide.data();
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    MSG msg = {};
    msg.hwnd = owner;
    msg.message = WM_MOUSEMOVE;
    msg.wParam = keys;
    msg.lParam = MAKELPARAM(x, y);
    msg.pt = {x, y};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}
