#pragma once
// The system's desktop behind the remote: the enumeration, processes, focus, button presses and
// list-view reads of the foundation library (HarnixSystemDesktop.cpp), and the messages themselves
// (HarnixSystemDesktop_win.cpp; natively there is no window and every message reaches nothing).
#include "app/remote/HarnixDesktop.h"

class CHarnixSystemDesktop final : public CHarnixDesktop {
public:
    void Collect(std::vector<CWindowRecord>& out) override;
    uint32_t FindProcess(const char* name) override;
    bool Exists(uint32_t window) override;
    uint32_t Style(uint32_t window) override;
    intptr_t Send(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    bool Post(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendText(uint32_t window, unsigned message, uintptr_t wParam, const char* text) override;
    int ReadText(uint32_t window, unsigned message, uintptr_t wParam, CTxt& out, int max) override;
    void Focus(uint32_t window) override;
    void FocusAndCapture(uint32_t window) override;
    void Show(uint32_t window, int showCommand) override;
    void MoveTo(uint32_t window, int x, int y) override;
    int PressButton(uint32_t dialog, int id, const char* name, CTxt& error, int repeat) override;
    int ReadListView(uint32_t listView, uint32_t processId, CTxtArray& rows, CTxt& msg, int columns) override;
    void Pause(int milliseconds) override;
    void Raise(uint32_t window, bool topmost) override;
    int Capture(uint32_t window, bool fullScreen, int margin, CCapturedImage& out) override;
};
