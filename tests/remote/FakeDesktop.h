#pragma once
// An in-memory desktop for the remote's tests: windows with explicit 16-bit handles, processes,
// the messages the remote sends (recorded, with default answers of list boxes, combo boxes and
// texts), reactions a test attaches to a window, and a clock that only the remote's pauses move.
#include "app/remote/HarnixDesktop.h"
#include "Core/Txt.h"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kPlatformPid = 100;
constexpr uint32_t kChartPid = 200;
constexpr uint32_t kOtherPid = 300;

class CFakeDesktop : public CHarnixDesktop {
public:
    struct Window {
        uint32_t handle = 0, parent = 0, process = kPlatformPid;
        std::string cls, text;
        uint32_t style = hxstyle::kVisible;
        int id = 0, top = 0;
        std::vector<std::string> items;  // list box and combo box entries
        int cursel = -1, itemHeight = 16;
        bool refuseText = false;
        std::vector<std::string> rows;  // list view rows, columns separated by '|'
        // Called for every message sent or posted to the window; true when it handled it (no
        // default answer then).
        std::function<bool(unsigned message, uintptr_t wParam, intptr_t lParam)> react;
    };

    CFakeDesktop();
    // A window; parent 0 is a top-level one. Returns its handle.
    Window* Add(uint32_t handle, uint32_t parent, const std::string& cls, const std::string& text, int id = 0,
                uint32_t process = kPlatformPid);
    Window* Get(uint32_t handle);
    void Remove(uint32_t handle);  // with its descendants
    // The platform's main window at handle (class ORPLAT.EXE TRADESTATION) with its chart process.
    uint32_t AddPlatform(uint32_t handle, const std::string& title);
    // Runs action once the clock reaches ms.
    void At(int64_t ms, std::function<void()> action);

    int64_t Now() const { return m_now; }
    int Collections() const { return m_collections; }
    // Every message as "SEND|POST <handle hex> <message hex> <wParam>[ @<lParam hex>]", text messages
    // as "TEXT <handle hex> <message hex> <text>".
    std::vector<std::string> messages;
    std::vector<std::string> Messages(const std::string& prefix) const;
    void ClearMessages() { messages.clear(); }

    void Collect(std::vector<CWindowRecord>& out) override;
    uint32_t FindProcess(const char* name) override;
    bool Exists(uint32_t window) override;
    uint32_t Style(uint32_t window) override;
    intptr_t Send(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    bool Post(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendText(uint32_t window, unsigned message, uintptr_t wParam, const char* text) override;
    int ReadText(uint32_t window, unsigned message, uintptr_t wParam, CTxt& out, int max) override;
    void Focus(uint32_t) override {}
    void FocusAndCapture(uint32_t) override {}
    void Show(uint32_t window, int showCommand) override;
    void MoveTo(uint32_t window, int x, int y) override;
    int PressButton(uint32_t dialog, int id, const char* name, CTxt& error, int repeat) override;
    int ReadListView(uint32_t listView, uint32_t processId, CTxtArray& rows, CTxt& msg, int columns) override;
    void Pause(int milliseconds) override;
    // Recorded as "ACTION <handle hex> <action> <a> <b>"; a check box keeps its check.
    int Action(uint32_t window, int action, int a, int b) override;

    std::map<std::string, uint32_t> processes;  // program file name -> id

private:
    intptr_t Deliver(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam, const char* kind);
    std::map<uint32_t, Window> m_windows;
    std::multimap<int64_t, std::function<void()>> m_due;
    int64_t m_now = 0;
    int m_collections = 0;
};

// The parts of a Save As box of the platform under parent: combo 1136 (second type selected),
// edit 1152, radio buttons 7646/7647, buttons 1 and 2. Handles from base upwards.
uint32_t AddSaveAsBox(CFakeDesktop& desktop, uint32_t base, uint32_t parent, uint32_t process = kPlatformPid);
// The text of a window with '\\' read as '/' (paths handed to a Save As box).
std::string SlashPath(const std::string& path);

// Report windows of the platform whose save commands (7002, 7025) open Save As boxes that write the
// file named in their name field when Save is pressed (unless told otherwise).
class CFakeReports {
public:
    explicit CFakeReports(CFakeDesktop& desk) : m_desk(desk) {}
    void Add(uint32_t handle, const char* title, uint32_t parent, uint32_t process = kPlatformPid);

    bool opensBox = true;      // false: a report without trades
    bool refusesName = false;  // the name field keeps its text
    int nameField = 1152;
    int unwrittenSaves = 0;    // this many saves write nothing
    uint32_t boxBase = 0x600;  // the boxes get handles from here, 0x10 apart
    int boxes = 0, saves = 0, savedType = -1;

private:
    void OpenBox(uint32_t report);
    CFakeDesktop& m_desk;
};
