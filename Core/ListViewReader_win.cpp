// Another process's list view, read through blocks allocated in that process: the control only
// takes item records and text buffers at addresses of its own process.
#include "Core/ListViewReader.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "Core/ScopedWin.h"
#include "Core/TxtUtf16.h"
#include "Core/WideText.h"
#include "Core/WinPrelude.h"
#include <commctrl.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Upper limit for one message to the other program, so a control that stops answering cannot block
// the caller for good.
const UINT kSendTimeoutMs = 10000;

// The item record as the target process lays it out (its pointer size decides), written and read
// byte by byte in little-endian order.
struct ItemLayout {
    // Byte offsets of the fields within the record, except size, which is the length of the whole
    // record.
    size_t size, mask, item, subItem, state, stateMask, text, textMax;
    bool wide64;
};
const ItemLayout kItem32 = {60, 0, 4, 8, 12, 16, 20, 24, false};
// An 8-byte pointer must start at a multiple of 8, so text moves from 20 to 24 and, being 8 bytes
// long, pushes textMax from 24 to 32.
const ItemLayout kItem64 = {88, 0, 4, 8, 12, 16, 24, 32, true};

// The record must match the target's pointer size, not this program's; with the wrong layout the
// control would take its text address from the wrong bytes.
bool TargetIs64Bit(HANDLE process) {
    BOOL targetWow = FALSE;
    IsWow64Process(process, &targetWow);
#ifdef _WIN64
    // On a 64-bit system a process that does not run under WOW64 is a 64-bit one.
    return !targetWow;
#else
    BOOL selfWow = FALSE;
    IsWow64Process(GetCurrentProcess(), &selfWow);
    return selfWow && !targetWow;  // a 32-bit system runs 32-bit processes only
#endif
}

// A local image of the record, built here and then copied to the target. It refers to its layout
// without copying it, so the layout must outlive it; kItem32 and kItem64 do.
struct ItemRecord {
    const ItemLayout& layout;
    std::vector<unsigned char> bytes;
    explicit ItemRecord(const ItemLayout& l) : layout(l), bytes(l.size, 0) {}
    void Put32(size_t at, uint32_t v) {
        // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
    uint32_t Get32(size_t at) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        return v;
    }
    void PutPointer(size_t at, uint64_t v) {
        Put32(at, static_cast<uint32_t>(v));
        // The upper half is written only for a 64-bit target; in the 32-bit layout those four
        // bytes are textMax.
        if (layout.wide64) Put32(at + 4, static_cast<uint32_t>(v >> 32));
    }
    uint64_t GetPointer(size_t at) const {
        uint64_t v = Get32(at);
        if (layout.wide64) v |= static_cast<uint64_t>(Get32(at + 4)) << 32;
        return v;
    }
    // A text request: LVIF_TEXT for row and column, the text buffer at remote address text.
    void SetTextRequest(int row, int column, uint64_t text, int textMax) {
        // One record serves many requests and may hold a state request or a control's answer, so
        // all old fields are cleared first.
        std::fill(bytes.begin(), bytes.end(), 0);
        Put32(layout.mask, LVIF_TEXT);
        Put32(layout.item, static_cast<uint32_t>(row));
        Put32(layout.subItem, static_cast<uint32_t>(column));
        PutPointer(layout.text, text);
        Put32(layout.textMax, static_cast<uint32_t>(textMax));
    }
};

// One process and the blocks allocated in it; everything is released on every path.
class RemoteProcess {
public:
    RemoteProcess(uint32_t id)
        : m_handle(OpenProcess(
              PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION, FALSE,
              id)) {}
    ~RemoteProcess() {
        // Runs before m_handle is destroyed, so the process is still open here. MEM_RELEASE
        // requires size 0 and frees the whole block.
        for (void* block : m_blocks) VirtualFreeEx(m_handle, block, 0, MEM_RELEASE);
    }
    RemoteProcess(const RemoteProcess&) = delete;
    RemoteProcess& operator=(const RemoteProcess&) = delete;
    bool IsOpen() const { return m_handle.IsValid(); }
    HANDLE Handle() const { return m_handle; }
    // Returns the address in the target process, 0 on failure. It must not be dereferenced here,
    // only passed to Write, Read or a message.
    uint64_t Allocate(size_t bytes) {
        void* block = VirtualAllocEx(m_handle, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (block) m_blocks.push_back(block);
        return reinterpret_cast<uintptr_t>(block);
    }
    // Returns the bytes written, 0 on failure; callers compare it with the length they asked for
    // where a partial record would matter.
    size_t Write(uint64_t at, const void* data, size_t bytes) {
        SIZE_T done = 0;
        if (!WriteProcessMemory(m_handle, reinterpret_cast<void*>(static_cast<uintptr_t>(at)), data, bytes,
                                &done))
            return 0;
        return done;
    }
    bool Read(uint64_t at, void* data, size_t bytes) {
        SIZE_T done = 0;
        return ReadProcessMemory(m_handle, reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), data,
                                 bytes, &done) &&
               done == bytes;
    }
    // A zero-terminated UTF-16 text of at most maxChars characters at a remote address; read page
    // by page, since the control's own text may end just before an unreadable page.
    std::wstring ReadText(uint64_t at, size_t maxChars) {
        std::wstring text;
        while (text.size() < maxChars) {
            size_t toPageEnd = 4096 - static_cast<size_t>(at % 4096);
            // Stops each read at the page border: an address 16 bytes before it reads 8
            // characters, then whole pages follow. The minimum of 1 keeps the loop moving when an
            // odd address leaves a single byte in the page.
            size_t chars = std::min(maxChars - text.size(), std::max<size_t>(toPageEnd / 2, 1));
            std::vector<wchar_t> chunk(chars);
            // An unreadable page ends the text; what earlier pages gave is still returned.
            if (!Read(at, chunk.data(), chars * 2)) break;
            for (wchar_t c : chunk) {
                if (c == 0) return text;
                text += c;
            }
            at += chars * 2;
        }
        return text;
    }

private:
    CScopedHandle m_handle;
    std::vector<void*> m_blocks;
};

// False means the message failed or timed out, and answer is then not a reply of the control. A
// true result says only that the control replied, so callers test answer as well.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    DWORD_PTR result = 0;
    bool ok = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                  kSendTimeoutMs, &result) != 0;
    answer = static_cast<LRESULT>(result);
    return ok;
}

LPARAM Remote(uint64_t address) { return static_cast<LPARAM>(static_cast<uintptr_t>(address)); }

// The class test and the process of the list view; -1 or the process id (0 with msg set).
int CheckListView(HWND window, uint32_t processId, CTxt& msg, uint32_t& process) {
    char cls[256] = "";
    if (!GetClassNameA(window, cls, sizeof cls) || StrCmpNoCase(cls, "SysListView32", 1) != 0) {
        msg.Format("HWND %p not SysListView32", static_cast<void*>(window));
        return -1;
    }
    // The id leaves through process and the return value is 0 even when no owner was found.
    // Opening process 0 then fails, which leads the callers to their -3.
    process = processId;
    if (process == 0) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        process = owner;
        if (process == 0) msg.Format("Cannot get PID for HWND %p", static_cast<void*>(window));
    }
    return 0;
}

int RowCount(HWND window) {
    LRESULT count = 0;
    // A count of 0 is treated like a failed message, so the callers then ask for 1000 rows and get
    // an empty text for each cell that does not answer.
    if (!Send(window, LVM_GETITEMCOUNT, 0, 0, count) || count <= 0) return 1000;
    return static_cast<int>(count);
}
}  // namespace

int ReadListViewRowsPID(CTxtArray& rows, uint32_t processId, void* listView, CTxt& msg, int columns) {
    // Read before CheckListView, which may overwrite msg with an error text. Text that is no
    // number gives 0, which leaves the selection alone.
    int select = std::atoi(msg);
    rows.RemoveAll();
    HWND window = static_cast<HWND>(listView);
    uint32_t pid = 0;
    if (CheckListView(window, processId, msg, pid) < 0) return -1;
    RemoteProcess process(pid);
    if (!process.IsOpen()) {
        // For process 0 CheckListView has already put the reason into msg, so it is kept.
        if (pid != 0) msg.Format("Cannot access PID %d for HWND %p", static_cast<int>(pid), listView);
        return -3;
    }
    const ItemLayout& layout = TargetIs64Bit(process.Handle()) ? kItem64 : kItem32;
    const int textMax = 512;
    // Both blocks are reused for every cell. The text block takes 512 UTF-16 units of 2 bytes,
    // 1024 bytes in all.
    uint64_t record = process.Allocate(layout.size), text = process.Allocate(textMax * 2);
    if (!record || !text) {
        msg.Format("Cannot access PID %d for HWND %p", static_cast<int>(pid), listView);
        return -3;
    }
    ItemRecord item(layout);
    int count = RowCount(window);
    for (int row = 0; row < count; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            item.SetTextRequest(row, column, text, textMax);
            LRESULT length = 0;
            // The control finds the record at an address in its own process, so the record must be
            // there before the message goes out. If any step fails or the length is 0, the cell
            // stays empty and the row keeps its place.
            if (process.Write(record, item.bytes.data(), layout.size) == layout.size &&
                Send(window, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), Remote(record), length) &&
                length > 0)
                line += AnsiFromWide(process.ReadText(text, textMax - 1));
            // Every text is followed by a separator, the last one too: three columns give
            // "a|b|c|".
            if (columns > 1) line += '|';
        }
        if (select > 0) {
            std::fill(item.bytes.begin(), item.bytes.end(), 0);
            // stateMask limits the change to the selection bit, so focus and other states of the
            // row stay as they are.
            item.Put32(layout.stateMask, LVIS_SELECTED);
            // The requested number is 1-based: 3 selects row 2 of this loop and clears the bit in
            // all others.
            item.Put32(layout.state, row == select - 1 ? LVIS_SELECTED : 0);
            LRESULT answer = 0;
            if (process.Write(record, item.bytes.data(), layout.size) == layout.size)
                Send(window, LVM_SETITEMSTATE, static_cast<WPARAM>(row), Remote(record), answer);
        }
        LOGTRACE("LoadFromLC2", 1, "%p [%d]=%s", listView, row, line.c_str());
        rows.Add(line.c_str());
    }
    return rows.GetSize();
}

int ReadListViewRowsMem(CTxtArray& rows, uint32_t processId, void* listView, CTxt& msg, int columns,
                        CTxtArray* updates) {
    rows.RemoveAll();
    HWND window = static_cast<HWND>(listView);
    uint32_t pid = 0;
    if (CheckListView(window, processId, msg, pid) < 0) return -1;
    RemoteProcess process(pid);
    // A process that could not be opened gets kItem32 without being queried; the layout is then
    // unused, because block stays 0 and the call ends in -3.
    const ItemLayout& layout = process.IsOpen() && TargetIs64Bit(process.Handle()) ? kItem64 : kItem32;
    const int textMax = 255;
    // The record lies first and the text after it: for a 64-bit target 88 + 510 = 598 bytes, with
    // the text at block + 88.
    uint64_t block = process.IsOpen() ? process.Allocate(layout.size + textMax * 2) : 0;
    if (!block) {
        msg.Format("Cannot access Process (PID=%d) for HWND %p", static_cast<int>(pid), listView);
        return -3;
    }
    uint64_t text = block + layout.size;
    ItemRecord item(layout);

    // One cell through the shared block: the record asks for the text only and comes back whole;
    // the control may answer with a pointer to its own copy of the text.
    auto readCell = [&](int row, int column) {
        item.SetTextRequest(row, column, text, textMax);
        LRESULT answer = 0;
        // The record is read back because the control may have changed its text pointer; the
        // address sent is not assumed to be the one that holds the text.
        if (process.Write(block, item.bytes.data(), layout.size) != layout.size ||
            !Send(window, LVM_GETITEMW, 0, Remote(block), answer) || !answer ||
            !process.Read(block, item.bytes.data(), layout.size))
            return std::string();
        uint64_t at = item.GetPointer(layout.text);
        return at ? AnsiFromWide(process.ReadText(at, textMax - 1)) : std::string();
    };

    int rewritten = 0;
    int count = RowCount(window);
    for (int row = 0; row < count; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            if (column > 0) line += '|';
            line += readCell(row, column);
            CTxt value;
            // At column 0 line holds just the first cell, with no separator yet, so it can serve
            // as the key. The update is done before column 1 is read, so with two or more columns
            // the row shows what the control holds afterwards.
            if (column == 0 && updates && updates->FindValue(line.c_str(), value, 0) >= 0) {
                // Must come before the new value is written, since readCell uses the same remote
                // text area and the same item. The old text serves only the log line.
                std::string previous = readCell(row, 1);
                std::u16string wide = AnsiToUtf16(value);
                // 254 units plus the terminator make 255, exactly the 510 bytes reserved behind
                // the record.
                if (wide.size() > static_cast<size_t>(textMax - 1)) wide.resize(textMax - 1);
                wide += u'\0';
                size_t written = process.Write(text, wide.data(), wide.size() * 2);
                // readCell has left the control's answer in item, possibly with another text
                // pointer, so the request is built anew.
                item.SetTextRequest(row, 1, text, textMax);
                LRESULT answer = 0;
                if (written && process.Write(block, item.bytes.data(), layout.size) == layout.size)
                    Send(window, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), Remote(block), answer);
                LOGTRACE("ListUpdate", 1, "%s Value Update: %s -> %s (#%d Send=%d PID=%d %p Wr=%d)",
                         line.c_str(), static_cast<const char*>(value), previous.c_str(), row + 1,
                         static_cast<int>(answer), static_cast<int>(pid), listView,
                         static_cast<int>(written));
                // Counts only values the control accepted; a failed write or message leaves answer
                // at 0.
                if (answer > 0) ++rewritten;
            }
        }
        LOGTRACE("LoadFromLC2", 1, "%p [%d]=%s", listView, row, line.c_str());
        rows.Add(line.c_str());
    }
    // Set also when no updates were passed, then with 0. The result is the number of rewritten
    // values; the number of rows is in rows.
    msg.Format("Updated %d Values", rewritten);
    return rewritten;
}

int WriteListViewCell(void* listView, int row, int column, const char* text, CTxt& msg) {
    HWND window = static_cast<HWND>(listView);
    uint32_t pid = 0;
    if (!IsWindow(window)) {
        msg.Format("HWND %p not SysListView32", listView);
        return -1;
    }
    // Process id 0 makes CheckListView look up the window's owner.
    if (CheckListView(window, 0, msg, pid) < 0) return -1;
    RemoteProcess process(pid);
    const ItemLayout& layout = process.IsOpen() && TargetIs64Bit(process.Handle()) ? kItem64 : kItem32;
    const int textMax = 255;
    const uint64_t block = process.IsOpen() ? process.Allocate(layout.size + textMax * 2) : 0;
    if (!block) {
        msg.Format("Cannot access Process (PID=%d) for HWND %p", static_cast<int>(pid), listView);
        return -3;
    }
    // A null text clears the cell.
    std::u16string wide = AnsiToUtf16(text ? text : "");
    if (wide.size() > static_cast<size_t>(textMax - 1)) wide.resize(textMax - 1);
    wide += u'\0';
    ItemRecord item(layout);
    item.SetTextRequest(row, column, block + layout.size, textMax);
    LRESULT answer = 0;
    // Text first, then the record that points to it, then the message: the control must find both
    // complete when it handles the request. A failure in any of the three gives the same -3.
    if (process.Write(block + layout.size, wide.data(), wide.size() * 2) != wide.size() * 2 ||
        process.Write(block, item.bytes.data(), layout.size) != layout.size ||
        !Send(window, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), Remote(block), answer)) {
        msg.Format("Cannot access Process (PID=%d) for HWND %p", static_cast<int>(pid), listView);
        return -3;
    }
    // 0 here means that the control was reached but refused the text.
    return static_cast<int>(answer);
}
