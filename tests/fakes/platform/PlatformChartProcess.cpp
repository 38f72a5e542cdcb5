// The chart process "orchart.exe": the platform's events log with its error event.
#include "FakePlatform.h"
#include <commctrl.h>

namespace fakets {
namespace {
const wchar_t* const kEventsClass = L"Afx:400000:0:10011:0:0";

// The close is recorded while the window still exists. Only this window goes: no quit message is
// posted, so the process keeps running and can open another log.
LRESULT CALLBACK EventsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        Record("CLOSE TradeStation Events Log");
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Inserting the item sets the text of column 0 only. The value is a sub-item, so it needs a second
// message once the row exists. The same LVITEMW serves both, with iSubItem changed from 0 to 1.
void AddRow(HWND list, int row, const wchar_t* field, const std::wstring& value) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(field);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(value.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Each call opens a further window, but the class is registered once per process, hence the static
// flag.
void OpenEventsLog(const std::string& event, const std::string& time) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = EventsProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kEventsClass;
        RegisterClassW(&wc);
        registered = true;
    }
    HWND events = CreateWindowExW(0, kEventsClass, L"TradeStation Events Log", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                                  100, 460, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    FakeDialog handler;
    handler.onCommand = [](HWND dialog, int id, int, HWND) {
        // Other controls of the page, such as the list, send nothing that is recorded here.
        if (id != 1002) return;
        Record("EVENTS details");
        SetDlgItemTextW(dialog, 1002, L"<< Details");
    };
    HWND child = CreateFakeDialog(events, L"", L"#32770", WS_CHILD | WS_VISIBLE, 300, 180, handler);
    // CreateFakeDialog measures in dialog units while AddControl places controls in pixels, so the
    // page is resized in pixels to hold them.
    MoveWindow(child, 0, 0, 440, 260, TRUE);
    AddControl(child, L"Button", L"Details >>", 1002, BS_PUSHBUTTON, 10, 10, 100, 26);
    HWND list = AddControl(child, WC_LISTVIEWW, L"", 1003, LVS_REPORT | WS_BORDER, 10, 44, 400, 160);
    const wchar_t* columns[] = {L"Field", L"Value"};
    // Column 0 takes the field names and column 1 the sub-item text that AddRow sets.
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = c == 0 ? 80 : 300;
        column.pszText = const_cast<wchar_t*>(columns[c]);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    AddRow(list, 0, L"Time:", Wide(time));
    AddRow(list, 1, L"Event:", Wide(event));
    AddRow(list, 2, L"Source:", L"Chart Analysis");
    // Recorded last, so the rows are already in the list when the handle appears in the record.
    Record("HWND EVENTS %s", Hex(events).c_str());
}
}  // namespace

void RunChartProcessCommand(const std::string& word, const std::vector<std::string>& a) {
    if (word == "eventslog")
        OpenEventsLog(a.empty() ? std::string("Data error") : a[0], a.size() > 1 ? a[1] : std::string("10:00:00"));
}

}  // namespace fakets
