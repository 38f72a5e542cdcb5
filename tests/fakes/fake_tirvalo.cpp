// A stand-in for the progress-window program: a dialog of the standard dialog class titled
// "Tirvalo Progress" with the text item 1004. It records the commands it receives to the file named
// by KLX_FAKE_LOG: "TEXT|<item text>" (1004), "PROGRESS|<item text>" (1002), "CLOSE" (1003, after
// which it ends). KLX_FAKE_MODE=nowindow starts without a window (ends after 8 s). It ends by
// itself after 60 s.
#include "FakeLog.h"
#include <vector>

namespace {
const UINT_PTR kLifeTimer = 1;

std::string ItemText(HWND dialog) {
    char text[4096] = "";
    GetDlgItemTextA(dialog, 1004, text, sizeof text);
    return text;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetTimer(dialog, kLifeTimer, 60000, nullptr);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) != 0 || lParam != 0) return FALSE;  // notifications of the items
            switch (LOWORD(wParam)) {
                case 1004:
                    FakeLog("TEXT|%s", ItemText(dialog).c_str());
                    return TRUE;
                case 1002:
                    FakeLog("PROGRESS|%s", ItemText(dialog).c_str());
                    return TRUE;
                case 1003:
                    FakeLog("CLOSE");
                    DestroyWindow(dialog);
                    return TRUE;
            }
            return FALSE;
        case WM_TIMER:
        case WM_CLOSE:
            DestroyWindow(dialog);
            return TRUE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return TRUE;
    }
    return FALSE;
}

// A dialog template in memory: the dialog and one static text item 1004.
std::vector<WORD> BuildTemplate(const std::string& title) {
    std::vector<WORD> t;
    auto dword = [&t](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&t](const std::string& s) {
        for (char c : s) t.push_back(static_cast<WORD>(static_cast<unsigned char>(c)));
        t.push_back(0);
    };
    auto align = [&t] {
        if (t.size() % 2) t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT);
    dword(0);
    t.push_back(1);  // items
    t.push_back(10);
    t.push_back(10);
    t.push_back(200);
    t.push_back(60);
    t.push_back(0);  // no menu
    t.push_back(0);  // standard class
    text(title);
    t.push_back(8);
    text("MS Shell Dlg");
    align();
    dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
    dword(0);
    t.push_back(5);
    t.push_back(5);
    t.push_back(190);
    t.push_back(40);
    t.push_back(1004);
    t.push_back(0xFFFF);
    t.push_back(0x0082);  // static
    text("");
    t.push_back(0);  // no creation data
    return t;
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    FakeLogPath() = FakeEnv("KLX_FAKE_LOG");
    FakeLog("START %lu", static_cast<unsigned long>(GetCurrentProcessId()));
    if (FakeEnv("KLX_FAKE_MODE") == "nowindow") {
        Sleep(8000);
        return 0;
    }
    std::string title = FakeEnv("KLX_FAKE_TITLE");
    std::vector<WORD> dialogTemplate = BuildTemplate(title.empty() ? "Tirvalo Progress" : title);
    HWND dialog = CreateDialogIndirectA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                        nullptr, DialogProc);
    if (!dialog) {
        FakeLog("NOWINDOW %lu", static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return 0;
}
