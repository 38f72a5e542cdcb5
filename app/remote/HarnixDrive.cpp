// Driving the platform's dialogs: commands, closing, pressing buttons, list selections, dialog
// texts, minimising and restoring windows, waiting for a dialog to close.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixMatch.h"
#include "app/remote/HarnixSettings.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/OtherWindows.h"
#include "Core/StrUtil.h"
#include <cstdio>
#include <vector>

namespace {
const char* const kOptimizationOptionsClass = "TS_IDD_OPTIMIZATION_ADVANCED_OPTIONS";

intptr_t AsParam(uint32_t window) { return static_cast<intptr_t>(window); }
}  // namespace

// A null target means the platform's main window, looked up once m_main is needed and still 0.
// Returns -1 without a window; 0 says only that the command was handed over, not that it worked.
int CHarnix::PostCommand(int command, int pauseMs, void* target) {
    uint32_t to = HxLow16(target);
    if (to == 0) {
        if (m_main == 0) {
            CTxt ignored;
            FindMainWindow(ignored);
        }
        to = m_main;
    }
    if (to == 0) return -1;
    // The sign picks the way of delivery: -5 sends command 5 and waits for the answer up to the
    // time-out, 5 is posted and returns at once. Widening to 64 bits before negating keeps the
    // smallest int from overflowing.
    if (command < 0)
        m_desktop->Send(to, hxmsg::kCommand, static_cast<uintptr_t>(-static_cast<int64_t>(command)), 0);
    else
        m_desktop->Post(to, hxmsg::kCommand, static_cast<uintptr_t>(command), 0);
    Pause(pauseMs);
    return 0;
}

// Returns how many dialogs matched, not how many really closed; 0 also when the platform's main
// window is not found.
int CHarnix::CloseDialogs(void* parent, const char* title, int buttonId, const char* classPattern, int repeat) {
    CHarnixLook look(*m_desktop);
    if (MainIn(look) == 0) return 0;
    bool anyClass = classPattern && StrCmpNoCase(classPattern, kOptimizationOptionsClass, 1) == 0;
    std::vector<uint32_t> matches;
    for (const CWindowRecord& w : look.All())
        if (HxDialogMatches(look, w, title, HxLow16(parent), classPattern, 0, anyClass)) matches.push_back(w.handle16);
    // The handles were gathered before the first message goes out, so closing one dialog does not
    // disturb the walk over the rest.
    for (uint32_t dialog : matches) {
        m_desktop->Send(dialog, hxmsg::kClose, 0, 0);
        // The button comes on top of the close message, for callers that name one; its outcome is
        // not reported.
        if (buttonId > 0) {
            CTxt error;
            m_desktop->PressButton(dialog, buttonId, nullptr, error, repeat);
        }
        Pause(500);
    }
    return static_cast<int>(matches.size());
}

int CHarnix::PressOK(void* dialog, CTxt& msg) {
    CHarnixLook look(*m_desktop);
    uint32_t box = HxLow16(dialog);
    // 1 is the system's IDOK, the usual id of a dialog's OK button.
    uint32_t ok = look.DlgItem(box, 1);
    if (ok == 0) {
        msg = "Internal Error6: (Cannot find OK Control)";
        return -1;
    }
    const CWindowRecord* button = look.Get(ok);
    // The id alone is not enough: a control 1 that is no button, or is titled "Yes", ends with -6
    // and nothing is pressed.
    if (StrCmpNoCase(button->className.c_str(), "Button", 1) != 0 || StrCmpNoCase(button->title.c_str(), "OK", 1) != 0) {
        msg = "Internal Error7: (Cannot find OK Control)";
        return -6;
    }
    m_desktop->FocusAndCapture(box);
    // The same notification a clicked button gives its parent: id 1 in the low word, BN_CLICKED
    // (0) in the high word and the button's handle in lParam.
    m_desktop->Send(box, hxmsg::kCommand, 1, AsParam(ok));
    return 0;
}

// Returns 1 when name is already selected and 0 when it has been selected now. -1 means no such
// window or, with byClick 1, no such item; -2 means another class or a click that did not take; -3
// means no such item without byClick.
int CHarnix::SelectListItem(void* listBox, const char* name, CTxt& msg, int byClick) {
    uint32_t list = HxLow16(listBox);
    CHarnixLook look(*m_desktop);
    const CWindowRecord* record = look.Get(list);
    if (!record || record->className.empty()) {
        msg.Format("%p not a ListBox1", listBox);
        return -1;
    }
    if (StrCmpNoCase(record->className.c_str(), "ListBox", 1) != 0) {
        msg.Format("%p not a ListBox", listBox);
        return -2;
    }
    if (!name) name = "";
    m_desktop->FocusAndCapture(list);
    CTxt text;
    intptr_t current = m_desktop->Send(list, hxmsg::kLbGetCurSel, 0, 0);
    // A list without a selection answers -1, which must not be used as an item index.
    if (current >= 0 && m_desktop->ReadText(list, hxmsg::kLbGetText, static_cast<uintptr_t>(current), text, 1000) >= 0 &&
        StrCmpNoCase(text, name, 1) == 0)
        return 1;
    intptr_t count = m_desktop->Send(list, hxmsg::kLbGetCount, 0, 0);
    intptr_t found = -1;
    // Stops at the first match, so among items of equal text the topmost is chosen; a negative
    // count skips the loop.
    for (intptr_t i = 0; i < count && found < 0; ++i)
        if (m_desktop->ReadText(list, hxmsg::kLbGetText, static_cast<uintptr_t>(i), text, 1000) >= 0 &&
            StrCmpNoCase(text, name, 1) == 0)
            found = i;
    if (byClick != 1) {
        if (found < 0) {
            msg.Format("Selection %s not found in ListBox", name);
            return -3;
        }
        // A list box does not notify its parent of a selection set by this message; byClick 1
        // takes the mouse path, as a user would.
        m_desktop->Send(list, hxmsg::kLbSetCurSel, static_cast<uintptr_t>(found), 0);
        return 0;
    }
    if (found < 0) {
        msg.Format("Selection %s not found in ListBox", name);
        return -1;
    }
    // The click lands on the first pixel row of the item: the heights of the items above it.
    intptr_t y = 0;
    for (intptr_t i = 0; i < found; ++i) y += m_desktop->Send(list, hxmsg::kLbGetItemHeight, static_cast<uintptr_t>(i), 0);
    // The row goes into the high word and column 1 into the low word: three items of height 16
    // above give y 48 and the point 0x00300001.
    intptr_t point = static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 | 1);
    m_desktop->Post(list, hxmsg::kLButtonDown, hxmsg::kMkLButton, point);
    Pause(10);
    m_desktop->Post(list, hxmsg::kLButtonUp, hxmsg::kMkLButton, point);
    Pause(10);
    // Posted messages bring no answer, so the selection is read back to learn whether the click
    // took.
    current = m_desktop->Send(list, hxmsg::kLbGetCurSel, 0, 0);
    if (current >= 0 && m_desktop->ReadText(list, hxmsg::kLbGetText, static_cast<uintptr_t>(current), text, 1000) >= 0 &&
        StrCmpNoCase(text, name, 1) == 0)
        return 0;
    msg.Format("Selection %s not taken by the click in ListBox", name);
    return -2;
}

// Collects the non-blank static texts of the dialog's direct children, one per line, and returns
// the control id of the first button, 0 when there is none. "First" follows the order of the
// window list, not the place in the dialog.
int CHarnix::GetDialogTexts(void* dialog, CTxt& out) {
    out.Empty();
    uint32_t box = HxLow16(dialog);
    CHarnixLook look(*m_desktop);
    int firstButton = 0;
    bool buttonSeen = false;
    CTxt text;
    for (const CWindowRecord& w : look.All()) {
        // Without the test for 0, a null dialog would match every record whose parent is 0.
        if (box == 0 || w.parent16 != box) continue;
        if (!buttonSeen && StrCmpNoCase(w.className.c_str(), "Button", 1) == 0) {
            buttonSeen = true;
            firstButton = w.controlId;
        }
        if (StrCmpNoCase(w.className.c_str(), "Static", 1) == 0 && ReadText(w.handle16, text) > 0) {
            text.Trim();
            if (text.IsEmpty()) continue;
            out += text;
            out += "\r\n";
        }
    }
    return firstButton;
}

namespace {
// The remote's helper windows (its own manager, the progress window) belong to no platform
// process: they are found among all windows, by FindWndByClass's rule with the title contained.
uint32_t FindAnyWindow(CHarnixDesktop& desktop, const char* title, const char* cls) {
    CHarnixLook look(desktop);
    // A null class means "#32770", the system's dialog class. 65535 is left out because it is
    // HWND_BROADCAST, which addresses all top-level windows.
    for (const CWindowRecord& w : look.All())
        if (w.handle16 != 0 && w.handle16 <= 65534 && WindowMatches(w, cls ? cls : "#32770", title, 3))
            return w.handle16;
    return 0;
}
}  // namespace

int CHarnix::MinimizeWindow(const char* title, const char* cls) {
    uint32_t window = FindAnyWindow(*m_desktop, title, cls);
    if (window == 0) return -1;
    m_desktop->Show(window, kShowMinimize);
    return 0;
}

int CHarnix::RestoreWindow(const char* title, const char* cls) {
    uint32_t window = FindAnyWindow(*m_desktop, title, cls);
    if (window == 0) return -1;
    CTxt place;
    IniReadTxt("SYS", "MainWindowPos", "", place);
    int x = -1, width = -1, y = 0, height = -1;
    // The blanks in the format match any number of blanks, or none: "10,800,20,600" gives x 10 and
    // y 20. Unless all four numbers are there and within 0..4096, the window is restored where it
    // is. Width and height are only checked, since MoveTo keeps the size.
    if (std::sscanf(place, "%d ,%d ,%d ,%d", &x, &width, &y, &height) == 4 && x >= 0 && x <= 4096 && width >= 0 &&
        width <= 4096 && height >= 0 && height <= 4096)
        m_desktop->MoveTo(window, x, y);
    m_desktop->Show(window, kShowRestore);
    m_desktop->FocusAndCapture(window);
    return 0;
}

// Returns the number of one-second pauses before the window counted as closed: found closed at the
// third look, that is 2. A result equal to seconds means it was still open at the last look.
int CHarnix::WaitForClose(void* window, int seconds) {
    if (seconds <= 0) return 0;
    uint32_t box = HxLow16(window);
    bool quiet = HarnixSwitch(hxkey::kNoColorCheck) != 0;
    CTxt title;
    for (int waited = 0; waited < seconds; ++waited) {
        ReadText(box, title);
        // A disabled window counts as closed just like one that is gone, and so does one with an
        // empty title below.
        bool enabled = m_desktop->Exists(box) && (m_desktop->Style(box) & hxstyle::kDisabled) == 0;
        if (!quiet)
            LOGTRACE("RemoteTS", 2, "WaitForClose: Enabled=%d (%p) (%d,%s)", enabled ? 1 : 0, window, waited,
                     static_cast<const char*>(title));
        if (!enabled || title.IsEmpty()) return waited;
        Pause(1000);
    }
    return seconds;
}
