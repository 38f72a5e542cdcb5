#pragma once
// Drives a modal dialog that the test's thread runs, from a second thread, as a user would: it
// waits for the dialog with the caption to show, notes what it shows, then clicks and types through
// posted messages. The test thread checks what was seen after the dialog returned.
//
//   DialogDriver driver("New File", [](DialogDriver& d) { d.Click(1002); });
//   EXPECT_EQ(2, ask.Ask("New File", &choices, 0));
//   EXPECT_TRUE(driver.Seen().found);
#include "win/WinTestSupport.h"
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace uitest {

struct ControlSeen {
    int id = 0;
    std::string className;
    std::string text;
    DWORD style = 0;
    bool enabled = false;
};

struct DialogSeen {
    bool found = false;
    std::string title;
    RECT window = {};
    DWORD style = 0, exStyle = 0;
    std::vector<ControlSeen> controls;  // in z-order (template order)
    int focusId = -1;                   // control with the focus when the dialog showed (0: none of them)
    bool mouseCaptured = false;
    bool closedByDriver = false;  // the dialog outlived the script and was closed
    const ControlSeen* Find(int id) const;
    int Count(const char* className) const;  // controls of that class, ignoring case
};

class DialogDriver {
public:
    using Script = std::function<void(DialogDriver&)>;
    DialogDriver(const std::string& caption, Script script);
    ~DialogDriver();  // waits for the driving thread
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    const DialogSeen& Seen();  // after the dialog returned

    // For the script, on the driving thread.
    HWND Dialog() const { return m_dialog; }
    HWND Control(int id) const { return GetDlgItem(m_dialog, id); }
    void Click(int id);                  // the button's own click
    void Focus(int id);                  // the dialog moves the focus to the control
    void Key(UINT virtualKey);           // pressed and released in the focused window
    void Type(const std::string& text);  // characters into the focused window
    std::string Text(int id) const;      // a control's text
    HWND FocusedWindow() const;
    // What a user would see cut or covered: each control's text measured in the control's own
    // font that does not fit it (buttons with room for their frame, edit fields for one line), two
    // controls that overlap, and controls beyond the dialog's client area. Empty when all is well.
    std::vector<std::string> LayoutFaults() const;
    // Polls until done() is true (every 20 ms, at most ms).
    bool WaitUntil(const std::function<bool()>& done, int ms = 3000) const;

private:
    void Run(Script script);
    void Observe();

    std::string m_caption;
    DWORD m_testThread;
    HWND m_dialog = nullptr;
    DialogSeen m_seen;
    std::thread m_thread;
};

}  // namespace uitest
