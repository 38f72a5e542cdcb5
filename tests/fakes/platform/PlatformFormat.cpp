// The chart's format dialogs: "Format Symbol -" with its symbol page, and "Format Symbols" of a
// chart that holds several data.
#include "FakePlatform.h"
#include <commctrl.h>

namespace fakets {
namespace {
const DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;

// Reads at most 1023 characters. The buffer starts empty, so a control that is not there yields an
// empty string.
std::string ControlText(HWND parent, int id) {
    wchar_t text[1024] = L"";
    GetDlgItemTextW(parent, id, text, 1024);
    return Narrow(text);
}

// Opens the list of data in place of the symbol page. Nothing done in it reaches the chart's own
// state; the presses are only recorded.
void OpenFormatSymbols() {
    FakeDialog handler;
    handler.onCommand = [](HWND dialog, int id, int, HWND) {
        HWND list = GetDlgItem(dialog, 6528);
        if (id == 6547) {
            int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            // The last row is the one removed, and a single remaining row is kept. From three
            // rows, the first press deletes Data3 and records "REMOVEDATA 2".
            if (rows > 1) SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(rows - 1), 0);
            Record("REMOVEDATA %d", rows - 1);
        } else if (id == 1) {
            Record("FORMATS close");
            DestroyWindow(dialog);
        }
    };
    HWND dialog = CreateFakeDialog(MainWindow(), L"Format Symbols", L"#32770", kBoxStyle, 260, 150, handler);
    HWND list = AddControl(dialog, WC_LISTVIEWW, L"", 6528, LVS_REPORT | WS_BORDER, 10, 10, 380, 150);
    const wchar_t* columns[] = {L"Data", L"Symbol", L"Interval", L"Range"};
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 90;
        column.pszText = const_cast<wchar_t*>(columns[c]);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // Only column 0 is filled, with Data1 to Data3; the other columns stay blank.
    for (int r = 0; r < 3; ++r) {
        std::wstring data = L"Data" + std::to_wstring(r + 1);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = const_cast<wchar_t*>(data.c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    AddControl(dialog, L"Button", L"Remove", 6547, BS_PUSHBUTTON, 10, 170, 80, 26);
    AddControl(dialog, L"Button", L"Close", 1, BS_PUSHBUTTON, 100, 170, 80, 26);
    Record("HWND FORMATS %s", Hex(dialog).c_str());
}
}  // namespace

// The base window is captured by the handler, so OK changes the chart whose window received the
// command, even if another workspace has become active meanwhile.
void OpenFormatSymbol(HWND base) {
    if (MultiDataChart()) {
        OpenFormatSymbols();
        return;
    }
    FakeDialog handler;
    handler.onCommand = [base](HWND dialog, int id, int, HWND) {
        if (id != 1 && id != 2) return;
        // The input controls are children of the nested page, not of the dialog, so their ids can
        // only be looked up through the page window.
        HWND page = FindWindowExW(dialog, nullptr, L"#32770", nullptr);
        if (id == 1 && page) {
            std::string symbol = ControlText(page, 6629);
            // Without a selection the list box answers LB_ERR, which is -1. The bar type is then
            // recorded as an empty text.
            LRESULT sel = SendDlgItemMessageW(page, 7272, LB_GETCURSEL, 0, 0);
            wchar_t barType[100] = L"";
            if (sel >= 0) SendDlgItemMessageW(page, 7272, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(barType));
            Record("FORMAT sym=%s bartype=%s minute=%s tick=%s share=%s last=%s first=%s bars=%s", symbol.c_str(),
                   Narrow(barType).c_str(), ControlText(page, 6543).c_str(), ControlText(page, 6544).c_str(),
                   ControlText(page, 7146).c_str(), ControlText(page, 6531).c_str(), ControlText(page, 6675).c_str(),
                   ControlText(page, 7254).c_str());
            // ShowFormatError forgets its text once shown, so a second OK on the same dialog goes
            // through. On this path the chart keeps its old symbol.
            if (ShowFormatError()) return;  // the dialog stays behind the error box
            // The empty interval tells SetChartSymbol to keep the one the chart has; the bar type
            // and minutes chosen here are recorded but not applied.
            SetChartSymbol(base, symbol, std::string());
        } else {
            Record("FORMAT cancel");
        }
        DestroyWindow(dialog);
    };
    HWND dialog = CreateFakeDialog(MainWindow(), Wide("Format Symbol - " + ChartSymbolOf(base)), L"#32770", kBoxStyle,
                                   300, 240, handler);
    // With no handlers set, notifications from the page's controls, such as a list box selection,
    // are dropped in DialogProc.
    FakeDialog pageHandler;
    HWND page = CreateFakeDialog(dialog, L"", L"#32770", WS_CHILD | WS_VISIBLE, 290, 200, pageHandler);
    // Resized in pixels, the unit of the controls below, because the size given at creation was in
    // dialog units.
    MoveWindow(page, 0, 0, 440, 330, TRUE);
    // No entry is selected at first, so the caller has to pick one for the record to carry a bar
    // type.
    HWND barTypes = AddControl(page, L"ListBox", L"", 7272, WS_BORDER | LBS_NOTIFY, 10, 10, 120, 120);
    for (const wchar_t* name : {L"Tick", L"Minute", L"Daily", L"Weekly", L"Monthly", L"Volume"})
        SendMessageW(barTypes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    HWND zone = AddControl(page, L"ComboBox", L"", 6589, CBS_DROPDOWNLIST, 140, 10, 120, 100);
    for (const wchar_t* name : {L"Local", L"Exchange"}) SendMessageW(zone, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    AddControl(page, L"Button", L"Apply range", 7427, BS_AUTOCHECKBOX, 270, 10, 120, 20);
    HWND symbol = AddControl(page, L"ComboBox", Wide(ChartSymbolOf(base)), 6629, CBS_DROPDOWN, 140, 40, 120, 100);
    // ControlText reads this text back at OK, so an untouched dialog sets the symbol the chart
    // already has.
    SetWindowTextW(symbol, Wide(ChartSymbolOf(base)).c_str());
    AddControl(page, L"Static", L"Minute Bar", 6574, 0, 140, 70, 80, 20);
    // Starts with a value, so OK without any typing records "minute=5" while the other edits are
    // recorded empty.
    AddControl(page, L"Edit", L"5", 6543, WS_BORDER, 230, 70, 60, 20);
    AddControl(page, L"Edit", L"", 6544, WS_BORDER, 300, 70, 60, 20);
    AddControl(page, L"Edit", L"", 7146, WS_BORDER, 370, 70, 60, 20);
    AddControl(page, L"Edit", L"", 6531, WS_BORDER, 140, 100, 90, 20);
    AddControl(page, L"Button", L"First date", 7252, BS_AUTOCHECKBOX, 240, 100, 90, 20);
    AddControl(page, L"Button", L"Bars back", 7251, BS_AUTOCHECKBOX, 340, 100, 90, 20);
    AddControl(page, L"Edit", L"", 7254, WS_BORDER, 140, 130, 90, 20);
    AddControl(page, L"Edit", L"", 6675, WS_BORDER, 240, 130, 90, 20);
    // OK and Cancel sit on the outer dialog, so their commands reach its handler and not the
    // page's.
    AddControl(dialog, L"Button", L"OK", 1, BS_DEFPUSHBUTTON, 140, 340, 80, 26);
    AddControl(dialog, L"Button", L"Cancel", 2, BS_PUSHBUTTON, 230, 340, 80, 26);
    // All controls exist by now, so whoever waits for this record can use them at once.
    Record("HWND FORMAT %s", Hex(dialog).c_str());
}

}  // namespace fakets
