#pragma once
// A plain top-level window of the window layer for the tests to put controls on: white, shown at
// the given screen rectangle.
#include "ui/Wnd.h"
#include "Core/ScopedWin.h"

namespace uitest {

class HostWindow : public CWnd {
public:
    explicit HostWindow(RECT screen = {40, 40, 440, 340}, const char* title = "Klx test host") {
        RegisterWndClass(L"KlxTestHost");
        CreateEx(0, L"KlxTestHost", title, WS_POPUP | WS_VISIBLE, screen, nullptr, 0);
        UpdateWindow(m_hWnd);
    }

protected:
    bool OnEraseBkgnd(HDC dc) override {
        RECT all = GetClientRect();
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return true;
    }
};

// Lets the windows of this thread handle what is queued for them.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace uitest
