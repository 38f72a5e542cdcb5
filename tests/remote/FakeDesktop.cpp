/*
 * Answers the remote's desktop calls from a map of windows and keeps a text record of what it was
 * sent. Send and Post both go through Deliver, which records the message, offers it to the
 * window's reaction and otherwise gives a default answer; SendText follows the same order for
 * messages that carry text. Pause moves the clock and runs the actions queued with At, so timed
 * changes to the windows happen there. CFakeReports builds on reactions: a save command opens a
 * box, and the box's own reaction writes the file.
 */
#include "FakeDesktop.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include <cstdio>
#include <fstream>

namespace {
std::string HexOf(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}
}  // namespace

CFakeDesktop::CFakeDesktop() {
    processes["ORPlat.exe"] = kPlatformPid;
    processes["orchart.exe"] = kChartPid;
    processes["notepad.exe"] = kOtherPid;
}

CFakeDesktop::Window* CFakeDesktop::Add(uint32_t handle, uint32_t parent, const std::string& cls,
                                        const std::string& text, int id, uint32_t process) {
    // A handle already in use starts over as a blank window, losing its items and reaction.
    // Handles must fit in 16 bits, since Get masks what it looks up and would miss a larger key.
    // The returned pointer stays valid until this window is removed, because map nodes do not
    // move.
    Window& w = m_windows[handle];
    w = Window();
    w.handle = handle;
    w.parent = parent;
    w.cls = cls;
    w.text = text;
    w.id = id;
    w.process = process;
    w.top = static_cast<int>(handle);
    return &w;
}

CFakeDesktop::Window* CFakeDesktop::Get(uint32_t handle) {
    auto it = m_windows.find(handle & 0xFFFF);
    return it == m_windows.end() ? nullptr : &it->second;
}

void CFakeDesktop::Remove(uint32_t handle) {
    // The children are gathered first because each recursive call erases from the map being
    // walked. Handle 0 is the parent of the top-level windows, so passing it would clear the whole
    // desktop.
    std::vector<uint32_t> children;
    for (const auto& [h, w] : m_windows)
        if (w.parent == handle) children.push_back(h);
    for (uint32_t child : children) Remove(child);
    m_windows.erase(handle);
}

uint32_t CFakeDesktop::AddPlatform(uint32_t handle, const std::string& title) {
    Add(handle, 0, "ORPLAT.EXE TRADESTATION", title, 0, kPlatformPid);
    return handle;
}

// Actions with equal times run in the order they were added. One whose time has already passed
// runs at the next Pause, not here.
void CFakeDesktop::At(int64_t ms, std::function<void()> action) { m_due.emplace(ms, std::move(action)); }

std::vector<std::string> CFakeDesktop::Messages(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& m : messages)
        if (m.compare(0, prefix.size(), prefix) == 0) out.push_back(m);
    return out;
}

void CFakeDesktop::Collect(std::vector<CWindowRecord>& out) {
    ++m_collections;
    out.clear();
    for (const auto& [h, w] : m_windows) {
        CWindowRecord r;
        r.handle16 = h;
        r.parent16 = w.parent;
        r.processId = w.process;
        r.threadId = w.process;
        r.className = w.cls;
        r.title = w.text;
        r.style = w.style;
        r.visible = (w.style & hxstyle::kVisible) != 0;
        r.controlId = w.id;
        r.top = w.top;
        out.push_back(r);
    }
}

uint32_t CFakeDesktop::FindProcess(const char* name) {
    for (const auto& [file, id] : processes)
        if (StrFindNoCase(file.c_str(), name) >= 0) return id;
    return 0;
}

bool CFakeDesktop::Exists(uint32_t window) { return Get(window) != nullptr; }

uint32_t CFakeDesktop::Style(uint32_t window) {
    Window* w = Get(window);
    return w ? w->style : 0;
}

intptr_t CFakeDesktop::Deliver(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam, const char* kind) {
    // Recorded before the lookup, so a message to a window that is gone still shows up. An lParam
    // of 0 is left out; 0x605 appears as " @0605".
    messages.push_back(std::string(kind) + " " + HexOf(window & 0xFFFF) + " " + HexOf(message) + " " +
                       std::to_string(static_cast<long long>(wParam)) +
                       (lParam != 0 ? " @" + HexOf(static_cast<uint32_t>(lParam)) : std::string()));
    Window* w = Get(window);
    if (!w) return 0;
    if (w->react) {
        auto react = w->react;  // the reaction may remove the window
        if (react(message, wParam, lParam)) return 0;
        w = Get(window);
        if (!w) return 0;
    }
    switch (message) {
        case hxmsg::kClose:
            Remove(window & 0xFFFF);
            return 0;
        case hxmsg::kLbSetCurSel:
        case hxmsg::kCbSetCurSel:
            // An index past the end, including -1 passed as wParam, clears the selection and is
            // answered with -1.
            w->cursel = wParam < w->items.size() ? static_cast<int>(wParam) : -1;
            return w->cursel;
        case hxmsg::kLbGetCurSel:
        case hxmsg::kCbGetCurSel:
            return w->cursel;
        case hxmsg::kLbGetCount:
        case hxmsg::kCbGetCount:
            return static_cast<intptr_t>(w->items.size());
        case hxmsg::kLbGetItemHeight:
            return w->itemHeight;
        case hxmsg::kLButtonUp: {
            // A click selects the item whose rows hold y.
            int y = static_cast<int>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF);
            // The high word of lParam is y: with rows of 16, y = 40 gives 40 / 16 = 2, the third
            // item. A click below the last item leaves the selection alone.
            if (w->cls == "ListBox" && w->itemHeight > 0 && y / w->itemHeight < static_cast<int>(w->items.size()))
                w->cursel = y / w->itemHeight;
            return 0;
        }
        default:
            return 0;
    }
}

intptr_t CFakeDesktop::Send(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return Deliver(window, message, wParam, lParam, "SEND");
}

bool CFakeDesktop::Post(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    // Nothing is queued: the reaction has run by the time this returns, and a post that closes the
    // window therefore answers false.
    Deliver(window, message, wParam, lParam, "POST");
    return Exists(window);
}

intptr_t CFakeDesktop::SendText(uint32_t window, unsigned message, uintptr_t wParam, const char* text) {
    messages.push_back("TEXT " + HexOf(window & 0xFFFF) + " " + HexOf(message) + " " + (text ? text : ""));
    Window* w = Get(window);
    if (!w) return 0;
    std::string value = text ? text : "";
    if (w->react && w->react(message, wParam, reinterpret_cast<intptr_t>(value.c_str()))) return 0;
    w = Get(window);
    if (!w) return 0;
    if (message == hxmsg::kSetText) {
        // A refused text still answers 1, so the sender learns of the refusal only by reading the
        // text back.
        if (!w->refuseText) w->text = value;
        return 1;
    }
    if (message == hxmsg::kCbSelectString || message == hxmsg::kCbFindStringExact) {
        for (size_t i = 0; i < w->items.size(); ++i)
            if (message == hxmsg::kCbSelectString ? StrCmpNoCase(value.c_str(), w->items[i].c_str(), 2) == 0
                                                  : StrCmpNoCase(value.c_str(), w->items[i].c_str(), 1) == 0) {
                if (message == hxmsg::kCbSelectString) w->cursel = static_cast<int>(i);
                return static_cast<intptr_t>(i);
            }
        return -1;
    }
    if (message == hxmsg::kCbAddString) {
        w->items.push_back(value);
        return static_cast<intptr_t>(w->items.size() - 1);
    }
    return 0;
}

int CFakeDesktop::ReadText(uint32_t window, unsigned message, uintptr_t wParam, CTxt& out, int max) {
    out.Empty();
    Window* w = Get(window);
    if (!w) return -1;
    std::string text;
    if (message == hxmsg::kGetText) {
        text = w->text;
    } else {
        // Any message but kGetText asks for the entry at index wParam. The output was emptied
        // above, so it stays empty when -1 is returned.
        if (wParam >= w->items.size()) return -1;
        text = w->items[wParam];
    }
    if (static_cast<int>(text.size()) > max) text.resize(static_cast<size_t>(max));
    out = text.c_str();
    return out.GetLength();
}

void CFakeDesktop::Show(uint32_t window, int showCommand) {
    messages.push_back("SHOW " + HexOf(window & 0xFFFF) + " " + std::to_string(showCommand));
}

void CFakeDesktop::MoveTo(uint32_t window, int x, int y) {
    messages.push_back("MOVE " + HexOf(window & 0xFFFF) + " " + std::to_string(x) + "," + std::to_string(y));
}

int CFakeDesktop::PressButton(uint32_t dialog, int id, const char* name, CTxt& error, int repeat) {
    uint32_t button = 0;
    // Only direct children of the dialog count. The sign of id is ignored here; further down it
    // chooses between posting (negative) and sending.
    for (const auto& [h, w] : m_windows)
        if (w.parent == (dialog & 0xFFFF) && w.id == (id < 0 ? -id : id)) {
            button = h;
            break;
        }
    if (!button) {
        error.Format("Internal Error: Cannot find %s Control (Dlg=%04X, ID=%d)", name ? name : "",
                     static_cast<unsigned>(dialog), id);
        return -5;
    }
    // The name may be any part of the caption, in either case, so "Save" fits "&Save"; a null or
    // empty name skips that check.
    if (Get(button)->cls != "Button" || (name && *name && StrFindNoCase(Get(button)->text.c_str(), name) < 0)) {
        error = "Internal Error: not a button";
        return -10;
    }
    // A repeat of 0 presses once; 3 allows up to six presses, each followed by half a second, and
    // stops as soon as the button is gone. The result is 0 even when the button outlasts them all.
    int presses = repeat <= 0 ? 1 : 2 * repeat;
    for (int i = 0; i < presses; ++i) {
        if (id < 0)
            Post(dialog, hxmsg::kCommand, static_cast<uintptr_t>(-id), static_cast<intptr_t>(button));
        else
            Send(dialog, hxmsg::kCommand, static_cast<uintptr_t>(id), static_cast<intptr_t>(button));
        Pause(500);
        if (repeat <= 0 || !Exists(button)) break;
    }
    return 0;
}

int CFakeDesktop::ReadListView(uint32_t listView, uint32_t, CTxtArray& rows, CTxt& msg, int) {
    rows.RemoveAll();
    Window* w = Get(listView);
    if (!w || w->cls != "SysListView32") {
        msg = "not SysListView32";
        return -1;
    }
    for (const std::string& row : w->rows) rows.Add(row.c_str());
    return rows.GetSize();
}

void CFakeDesktop::Pause(int milliseconds) {
    if (milliseconds > 0) m_now += milliseconds;
    while (!m_due.empty() && m_due.begin()->first <= m_now) {
        // Taken out of the queue before it runs, since the action may itself call At or Pause. The
        // clock already stands at the end of the pause: an action due at 100 within Pause(500)
        // from 0 sees Now() as 500.
        auto action = std::move(m_due.begin()->second);
        m_due.erase(m_due.begin());
        action();
    }
}

uint32_t AddSaveAsBox(CFakeDesktop& desktop, uint32_t base, uint32_t parent, uint32_t process) {
    desktop.Add(base, parent, "#32770", "Save As", 0, process);
    CFakeDesktop::Window* types = desktop.Add(base + 1, base, "ComboBox", "", 1136, process);
    types->items = {"Web Archive, single file (*.mht)", "Microsoft Excel Workbook (*.xls)"};
    types->cursel = 1;
    desktop.Add(base + 2, base, "Edit", "Report.mht", 1152, process);
    desktop.Add(base + 3, base, "Button", "Report", 7646, process);
    desktop.Add(base + 4, base, "Button", "Spreadsheet", 7647, process);
    desktop.Add(base + 5, base, "Button", "&Save", 1, process);
    desktop.Add(base + 6, base, "Button", "Cancel", 2, process);
    return base;
}

std::string SlashPath(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

void CFakeReports::Add(uint32_t handle, const char* title, uint32_t parent, uint32_t process) {
    m_desk.Add(handle, parent, "Afx:400000:8:10003:0:0", title, 0, process);
    // Returning false leaves the default answers in force, so kClose still removes the report. The
    // lambda keeps this, so the CFakeReports object must outlive the messages sent to its windows.
    m_desk.Get(handle)->react = [this, handle](unsigned message, uintptr_t wParam, intptr_t) {
        if (message == hxmsg::kCommand && (wParam == 7002 || wParam == 7025) && opensBox) OpenBox(handle);
        return false;
    };
}

void CFakeReports::OpenBox(uint32_t report) {
    // With the default base the boxes start at 0x600, 0x610, 0x620 and so on; each uses seven of
    // its sixteen handles.
    uint32_t box = boxBase + 0x10 * static_cast<uint32_t>(boxes++);
    AddSaveAsBox(m_desk, box, report);
    if (nameField != 1152) m_desk.Get(box + 2)->id = nameField;
    m_desk.Get(box + 2)->refuseText = refusesName;
    std::string title = m_desk.Get(report) ? m_desk.Get(report)->text : std::string();
    m_desk.Get(box)->react = [this, box, title](unsigned message, uintptr_t wParam, intptr_t) {
        if (message == hxmsg::kCommand && wParam == 1) {
            // Type and path are read before Remove erases the fields that hold them.
            savedType = m_desk.Get(box + 1)->cursel;
            std::string path = SlashPath(m_desk.Get(box + 2)->text);
            // With unwrittenSaves = 2 the first two saves leave no file and the third writes one;
            // the box closes either way. The temporary stream closes at the end of the statement,
            // so the file is complete before the box goes.
            if (++saves > unwrittenSaves) std::ofstream(path, std::ios::binary) << "MIME-Version: 1.0\r\n" << title;
            m_desk.Remove(box);
            return true;
        }
        if (message == hxmsg::kCommand && wParam == 2) m_desk.Remove(box);
        return message == hxmsg::kCommand;
    };
}

int CFakeDesktop::Action(uint32_t window, int action, int a, int b) {
    messages.push_back("ACTION " + HexOf(window & 0xFFFF) + " " + std::to_string(action) + " " + std::to_string(a) + " " +
                       std::to_string(b));
    Window* w = Get(window);
    if (!w) return -1;
    // The selection doubles as the check state: 1 for a positive a, otherwise 0.
    if (action == 7) w->cursel = a > 0 ? 1 : 0;
    return 0;
}
