/*
 * Drives a modal dialog from a second thread while the thread that built the driver sits in the
 * dialog's message loop. The worker looks for the dialog by caption, records its frame, controls
 * and focus, runs the caller's script against it and then waits for it to end, closing it itself
 * if need be. Script steps are mostly posted messages that return before the dialog has handled
 * them, so a step that relies on an earlier effect has to wait for it. Joining the worker is what
 * hands the record over, so the driver is built before the dialog opens and read after it has
 * returned.
 */
#include "DialogDriver.h"
#include "Core/ScopedWin.h"
#include "Core/StrUtil.h"
#include <sstream>

namespace uitest {

namespace {
struct Search {
    std::string caption;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so the first visible window of the standard dialog class
// with exactly this caption wins. A dialog that exists but is still hidden does not match and is
// found by a later poll.
BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    Search* search = reinterpret_cast<Search*>(param);
    char cls[64] = "", title[512] = "";
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    if (std::string(cls) == "#32770" && search->caption == title && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A null window gives an empty text, and anything beyond 4095 characters is cut. For a control of
// the same process the call sends WM_GETTEXT, so it waits until the dialog's thread answers.
std::string WindowText(HWND window) {
    char text[4096] = "";
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Collect {
    HWND dialog;
    DialogSeen* seen;
};

BOOL CALLBACK CollectControl(HWND control, LPARAM param) {
    Collect* collect = reinterpret_cast<Collect*>(param);
    // The dialog's own controls only: a combo box's edit is part of the combo box.
    if (GetParent(control) != collect->dialog) return TRUE;
    ControlSeen c;
    c.id = GetDlgCtrlID(control);
    char cls[64] = "";
    GetClassNameA(control, cls, sizeof cls);
    c.className = cls;
    c.text = WindowText(control);
    c.style = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
    c.enabled = IsWindowEnabled(control) != FALSE;
    collect->seen->controls.push_back(c);
    return TRUE;
}
}  // namespace

// The pointer leads into the controls vector and holds only while that is unchanged. When several
// controls share an id, the first one collected is returned.
const ControlSeen* DialogSeen::Find(int id) const {
    for (const ControlSeen& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

int DialogSeen::Count(const char* className) const {
    int n = 0;
    for (const ControlSeen& c : controls)
        if (StrCmpNoCase(c.className.c_str(), className, 1) == 0) ++n;
    return n;
}

// Must run on the thread that will open the dialog, because the search covers the windows of the
// constructing thread. The worker starts in the body, when the caption and thread id it reads are
// already set.
DialogDriver::DialogDriver(const std::string& caption, Script script)
    : m_caption(caption), m_testThread(GetCurrentThreadId()) {
    m_thread = std::thread([this, script] { Run(script); });
}

// Destroying a joinable std::thread ends the program, so a test that never asked for the record
// still joins here. The join also keeps variables the script captured by reference alive until it
// is done.
DialogDriver::~DialogDriver() {
    if (m_thread.joinable()) m_thread.join();
}

// Blocks until Run is over; later calls return at once. A script must not call it, since the
// worker would then join itself.
const DialogSeen& DialogDriver::Seen() {
    if (m_thread.joinable()) m_thread.join();
    return m_seen;
}

void DialogDriver::Run(Script script) {
    Search search;
    search.caption = m_caption;
    // Up to 500 tries 20 ms apart, about ten seconds. Without a match Run leaves before Observe,
    // and the script is not run.
    for (int waited = 0; waited < 10000 && !search.found; waited += 20) {
        EnumThreadWindows(m_testThread, FindDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(20);
    }
    if (!search.found) return;
    m_dialog = search.found;
    // The dialog shows before its first message loop turn is over: let it settle.
    Sleep(100);
    Observe();
    if (script) script(*this);
    // A dialog the script did not end must not leave the test thread waiting for ever.
    if (!WaitUntil([this] { return !IsWindow(m_dialog); }, 5000)) {
        m_seen.closedByDriver = true;
        PostMessageW(m_dialog, WM_CLOSE, 0, 0);
    }
}

// Runs before the script, so the record shows the dialog as it opened and not what the script made
// of it.
void DialogDriver::Observe() {
    m_seen.found = true;
    m_seen.title = WindowText(m_dialog);
    GetWindowRect(m_dialog, &m_seen.window);
    m_seen.style = static_cast<DWORD>(GetWindowLongPtrA(m_dialog, GWL_STYLE));
    m_seen.exStyle = static_cast<DWORD>(GetWindowLongPtrA(m_dialog, GWL_EXSTYLE));
    Collect collect = {m_dialog, &m_seen};
    EnumChildWindows(m_dialog, CollectControl, reinterpret_cast<LPARAM>(&collect));
    GUITHREADINFO gui = {};
    // The call fails unless the structure's size is filled in. It is used because GetFocus reports
    // only the calling thread's own focus.
    gui.cbSize = sizeof gui;
    if (GetGUIThreadInfo(m_testThread, &gui)) {
        m_seen.focusId = gui.hwndFocus ? GetDlgCtrlID(gui.hwndFocus) : 0;
        m_seen.mouseCaptured = gui.hwndCapture != nullptr;
    }
}

// Measures each direct child in its own font and gives one sentence per fault; an empty list means
// none was found.
std::vector<std::string> DialogDriver::LayoutFaults() const {
    std::vector<std::string> faults;
    RECT client = {};
    GetClientRect(m_dialog, &client);
    struct Placed {
        HWND window;
        RECT box;  // in the dialog's client coordinates
        std::string name;
    };
    std::vector<Placed> placed;
    CScopedWindowDC screen(nullptr);
    CScopedMemDC dc(CreateCompatibleDC(screen));
    for (HWND control = GetWindow(m_dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        char cls[64] = "";
        GetClassNameA(control, cls, sizeof cls);
        const std::string text = WindowText(control);
        Placed p = {
            control, {}, std::string(cls) + " " + std::to_string(GetDlgCtrlID(control)) + " '" + text + "'"};
        GetWindowRect(control, &p.box);
        // A RECT is passed as two points, which turns screen coordinates into the dialog's client
        // coordinates.
        MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&p.box), 2);
        placed.push_back(p);
        if (p.box.left < 0 || p.box.top < 0 || p.box.right > client.right || p.box.bottom > client.bottom)
            faults.push_back(p.name + " reaches beyond the dialog");

        HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        // A control answers WM_GETFONT with null when it uses the system font.
        CScopedSelect selected(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        RECT inside = {};
        GetClientRect(control, &inside);
        const int width = inside.right, height = inside.bottom;
        const bool button = StrCmpNoCase(cls, "Button", 1) == 0, label = StrCmpNoCase(cls, "Static", 1) == 0;
        const bool edit = StrCmpNoCase(cls, "Edit", 1) == 0, combo = StrCmpNoCase(cls, "ComboBox", 1) == 0;
        // For wrapped text the width is the limit and DrawText grows the height; for a single line
        // it replaces the width by what the text takes. A button text 50 wide thus needs 58.
        RECT need = {0, 0, width, 0};
        if (combo) {
            // The selected text beside the drop-down button, within the field's edges.
            DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            need.right += GetSystemMetrics(SM_CXVSCROLL) + 4;
        } else if (button || label) {
            const bool lines = text.find('\n') != std::string::npos;
            DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | (lines ? DT_WORDBREAK : DT_SINGLELINE));
        } else if (edit) {
            need.bottom = metrics.tmHeight;  // one line of text
            // An edit field can scroll sideways, so its text length is no fault; just the line
            // height counts, even when it is empty.
            need.right = 0;
        }
        const int room = button ? 8 : 0;  // the button's frame and focus rectangle
        if (!text.empty() && (need.right + room > width || need.bottom + (button ? 4 : 0) > height)) {
            std::ostringstream fault;
            fault << p.name << " needs " << need.right + room << "x" << need.bottom << ", has " << width
                  << "x" << height;
            faults.push_back(fault.str());
        } else if (edit && need.bottom > height) {
            faults.push_back(p.name + " is lower than a line of its font");
        }
    }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            RECT common = {};
            // Each pair is compared once. Boxes that merely touch at an edge have no common area
            // and pass.
            if (IntersectRect(&common, &placed[i].box, &placed[j].box))
                faults.push_back(placed[i].name + " overlaps " + placed[j].name);
        }
    return faults;
}

HWND DialogDriver::FocusedWindow() const {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(m_testThread, &gui);
    return gui.hwndFocus ? gui.hwndFocus : m_dialog;
}

void DialogDriver::Click(int id) { PostMessageW(Control(id), BM_CLICK, 0, 0); }

void DialogDriver::Focus(int id) {
    // With TRUE as the last argument the first one is a window handle. The message lets the dialog
    // move the focus on its own thread and keep its default button right.
    PostMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
    // The parent is compared too, because in a combo box the inner edit field may hold the focus.
    WaitUntil([this, id] { return FocusedWindow() == Control(id) || GetParent(FocusedWindow()) == Control(id); });
}

void DialogDriver::Key(UINT virtualKey) {
    // Taken once, so that the release goes to the same window even if the key press moves the
    // focus.
    HWND target = FocusedWindow();
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(target, WM_KEYUP, virtualKey, 0xC0000001);
}

void DialogDriver::Type(const std::string& text) {
    HWND target = FocusedWindow();
    // The cast keeps characters above 127 from being sign-extended into a wrong code.
    for (char c : text) PostMessageW(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

std::string DialogDriver::Text(int id) const { return WindowText(Control(id)); }

// The condition is tested before the first sleep, so 0 ms still means one test and 100 ms means
// six. Only the sleeps are counted, not the time the condition itself takes.
bool DialogDriver::WaitUntil(const std::function<bool()>& done, int ms) const {
    for (int waited = 0; waited <= ms; waited += 20) {
        if (done()) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace uitest
