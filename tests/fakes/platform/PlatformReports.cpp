// Strategy performance report windows and their Save As boxes, which write the report file.
#include "FakePlatform.h"
#include <cstdlib>
#include <map>
#include <memory>

namespace fakets {
namespace {
// One open report window and the options it was created with. A record stays in g_reports from
// AddReport until the window's WM_NCDESTROY, so code that runs later keeps the HWND and asks
// ReportOf again instead of holding a pointer.
struct Report {
    HWND window = nullptr;
    std::string title;
    bool owned = true, noSaveAs = false, refuse = false;
    int noWrite = 0;  // this many saves write nothing
    int saves = 0;
    int nameEdit = 1152;
    int saveDelay = -1;  // -1: the "saveas" delay
    int writeDelay = 0;
};

// What NameFieldProc needs for one subclassed name box. refuse is copied from the report when the
// box opens, so the field never reaches back into a Report.
struct NameField {
    WNDPROC proc = nullptr;
    bool refuse = false;
};

const wchar_t* const kReportClass = L"Afx:400000:8:10003:0:0";
const DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
// Held by pointer, so a Report keeps its address when the vector grows or another entry is erased.
std::vector<std::unique_ptr<Report>> g_reports;
std::map<HWND, NameField> g_nameFields;
// Counts reports ever created and is not lowered on close, so a REPORT number in the log is never
// reused.
int g_reportCount = 0;

Report* ReportOf(HWND window) {
    for (auto& r : g_reports)
        if (r->window == window) return r.get();
    return nullptr;
}

// Only type 0 with the spreadsheet box unchecked gives the MIME web archive. Type 0 with sheet
// set, or type 1 either way, gives the tab-separated text.
void WriteReportFile(const std::string& path, const std::string& title, int type, bool sheet) {
    std::string body;
    if (type == 0 && !sheet)
        body = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"----=_NextPart\"\r\n\r\n"
               "------=_NextPart\r\nContent-Type: text/html\r\n\r\n<html><body><h1>" + title +
               "</h1><table><tr><td>Total Net Profit</td><td>1234.50</td></tr></table></body></html>\r\n";
    else
        body = "Strategy Performance Report\t" + title + "\r\nTotal Net Profit\t1234.50\r\n";
    // CREATE_ALWAYS replaces an existing file, and share mode 0 keeps other openers out until
    // CloseHandle.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Record("SAVEFAILED %s %lu", path.c_str(), static_cast<unsigned long>(GetLastError()));
        return;
    }
    DWORD written = 0;
    WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
    // Closed before SAVED is recorded, so whoever waits for that line can open the finished file.
    CloseHandle(file);
    Record("SAVED %s %lu", path.c_str(), static_cast<unsigned long>(written));
}

LRESULT CALLBACK NameFieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // A copy, not a reference: WM_NCDESTROY erases the map entry below, and field.proc is still
    // needed after that.
    NameField field = g_nameFields[edit];
    if (message == WM_SETTEXT) {
        Record("SETNAME %s", Narrow(reinterpret_cast<const wchar_t*>(lParam)).c_str());
        // TRUE is what WM_SETTEXT returns on success, so the sender learns of the refusal only by
        // reading the text back.
        if (field.refuse) return TRUE;  // takes nothing: the name stays as it was
    }
    // The last message a window gets. Dropping the entry here keeps a reused handle from finding
    // an old procedure.
    if (message == WM_NCDESTROY) g_nameFields.erase(edit);
    return CallWindowProcW(field.proc, edit, message, wParam, lParam);
}

// The Save As box of a report (or, for report null, of the unrelated program).
void OpenSaveAs(HWND owner, Report* report, bool spreadsheet, const std::wstring& title) {
    // The handler captures plain values rather than the Report pointer, because it runs long after
    // this function returns and the record may be gone by then.
    HWND reportWindow = report ? report->window : nullptr;
    int nameEdit = report ? report->nameEdit : 1152;
    FakeDialog handler;
    handler.onCommand = [reportWindow, nameEdit](HWND dialog, int id, int code, HWND) {
        // Windows sends CBN_SELCHANGE for a user's choice but not for CB_SETCURSEL. A remote that
        // selects by message must send the notification itself to get a TYPE line.
        if (id == 1136 && code == CBN_SELCHANGE) {
            Record("TYPE %d", static_cast<int>(SendDlgItemMessageW(dialog, 1136, CB_GETCURSEL, 0, 0)));
            return;
        }
        if (id == 2) {
            Record("SAVEAS cancel");
            DestroyWindow(dialog);
            return;
        }
        if (id != 1) return;
        wchar_t path[1024] = L"";
        // Name, type and radio state are all read before DestroyWindow, which takes the controls
        // with it.
        GetDlgItemTextW(dialog, nameEdit, path, 1024);
        int type = static_cast<int>(SendDlgItemMessageW(dialog, 1136, CB_GETCURSEL, 0, 0));
        bool sheet = IsDlgButtonChecked(dialog, 7647) == BST_CHECKED;
        std::string file = Narrow(path);
        Record("SAVE %s|type=%d|sheet=%d", file.c_str(), type, sheet ? 1 : 0);
        DestroyWindow(dialog);
        Report* r = ReportOf(reportWindow);
        // The count goes up before the comparison. With noWrite 2, saves 1 and 2 are recorded as
        // NOTWRITTEN and save 3 writes the file.
        if (r && ++r->saves <= r->noWrite) {
            Record("NOTWRITTEN %s", file.c_str());
            return;
        }
        std::string reportTitle = r ? r->title : std::string("Report");
        // The lambda owns copies of everything it needs, so the file is written even if the report
        // closes during writeDelay.
        Later(r ? r->writeDelay : 0, [file, reportTitle, type, sheet] { WriteReportFile(file, reportTitle, type, sheet); });
    };
    HWND dialog = CreateFakeDialog(owner, title, L"#32770", kBoxStyle, 260, 130, handler);
    AddControl(dialog, L"Static", L"File name:", 65535, 0, 10, 12, 90, 20);
    HWND edit = AddControl(dialog, L"Edit", L"Report.mht", nameEdit, WS_BORDER | ES_AUTOHSCROLL, 100, 10, 280, 22);
    // SetWindowLongPtrW returns the procedure it replaces, which NameFieldProc must call for
    // whatever it doesn't swallow. The default name was set before this point, so it leaves no
    // SETNAME line.
    g_nameFields[edit] = NameField{reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                                       edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NameFieldProc))),
                                   report && report->refuse};
    AddControl(dialog, L"Static", L"Save as type:", 65535, 0, 10, 44, 90, 20);
    HWND types = AddControl(dialog, L"ComboBox", L"", 1136, CBS_DROPDOWNLIST | WS_VSCROLL, 100, 42, 280, 120);
    for (const wchar_t* name : {L"Web Archive, single file (*.mht)", L"Microsoft Excel Workbook (*.xls)"})
        SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // Not the first type: the remote has to choose it.
    SendMessageW(types, CB_SETCURSEL, 1, 0);
    // WS_GROUP starts the group that 7647 joins, which makes the two radio buttons clear each
    // other.
    HWND reportRadio = AddControl(dialog, L"Button", L"Report", 7646, BS_AUTORADIOBUTTON | WS_GROUP, 100, 74, 100, 20);
    HWND sheetRadio = AddControl(dialog, L"Button", L"Spreadsheet", 7647, BS_AUTORADIOBUTTON, 210, 74, 120, 20);
    SendMessageW(spreadsheet ? sheetRadio : reportRadio, BM_SETCHECK, BST_CHECKED, 0);
    AddControl(dialog, L"Button", L"&Save", 1, BS_DEFPUSHBUTTON, 200, 104, 80, 26);
    AddControl(dialog, L"Button", L"Cancel", 2, BS_PUSHBUTTON, 300, 104, 80, 26);
    // Recorded last, when all the controls exist, so a reader of this line finds a complete box.
    Record("HWND SAVEAS %s", Hex(dialog).c_str());
}

LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            Record("COMMAND %d report", id);
            Report* r = ReportOf(window);
            if (!r || (id != 7002 && id != 7025)) return 0;
            if (r->noSaveAs) {
                Record("NOSAVEAS %s", r->title.c_str());
                return 0;
            }
            // Zero counts as a delay of its own; only a negative value falls back to the event
            // delay.
            int delay = r->saveDelay >= 0 ? r->saveDelay : EventDelay("saveas");
            bool sheet = id == 7025;
            Later(delay, [window, sheet] {
                // The report may have closed during the delay, in which case no box opens.
                if (Report* again = ReportOf(window)) OpenSaveAs(window, again, sheet, L"Save As");
            });
            return 0;
        }
        case WM_PAINT:
            PaintOnWhite(window, [](HDC dc, const RECT&) { TextOutW(dc, 10, 10, L"Total Net Profit  1234.50", 25); });
            return 0;
        case WM_CLOSE: {
            Report* r = ReportOf(window);
            // The title must be read before DestroyWindow, which erases the record through
            // WM_NCDESTROY.
            Record("CLOSE %s", r ? r->title.c_str() : "report");
            DestroyWindow(window);
            return 0;
        }
        case WM_NCDESTROY:
            for (auto it = g_reports.begin(); it != g_reports.end(); ++it)
                if ((*it)->window == window) {
                    g_reports.erase(it);
                    break;
                }
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// a[0] is the title and the rest are options in any order; an unknown option is ignored.
void AddReport(const std::vector<std::string>& a) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ReportProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kReportClass;
        RegisterClassW(&wc);
        registered = true;
    }
    auto report = std::make_unique<Report>();
    report->title = a.empty() || a[0].empty() ? "TradeStation Strategy Performance Report" : a[0];
    report->owned = MainWindow() != nullptr;
    for (size_t i = 1; i < a.size(); ++i) {
        const std::string& o = a[i];
        if (o == "unowned") report->owned = false;
        if (o == "nosaveas") report->noSaveAs = true;
        if (o == "refuse") report->refuse = true;
        // Compares the first 8 characters, then parses what follows: "nowrite=2" gives 2. atoi
        // turns text that is no number into 0.
        if (o.compare(0, 8, "nowrite=") == 0) report->noWrite = std::atoi(o.c_str() + 8);
        if (o.compare(0, 5, "edit=") == 0) report->nameEdit = std::atoi(o.c_str() + 5);
        if (o.compare(0, 10, "savedelay=") == 0) report->saveDelay = std::atoi(o.c_str() + 10);
        if (o.compare(0, 11, "writedelay=") == 0) report->writeDelay = std::atoi(o.c_str() + 11);
    }
    // Each report is shifted by 20 pixels: the third has n = 2 and opens at 160, 200.
    int n = g_reportCount++;
    report->window = CreateWindowExW(0, kReportClass, Wide(report->title).c_str(),
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 120 + 20 * n,
                                     160 + 20 * n, 520, 300, report->owned ? MainWindow() : nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    Record("HWND REPORT%d %s", n, Hex(report->window).c_str());
    // The record joins the list only after creation, so ReportOf finds nothing for messages sent
    // while the window is being created.
    g_reports.push_back(std::move(report));
}
}  // namespace

void RunReportCommand(const std::string& word, const std::vector<std::string>& a) {
    if (word == "report") {
        AddReport(a);
    } else if (word == "closereport") {
        std::string prefix = a.empty() ? std::string() : a[0];
        // Handles are collected first because DestroyWindow erases from g_reports before it
        // returns, which would break a loop over that vector. An empty prefix matches every title.
        // No CLOSE line appears, as WM_CLOSE is not sent.
        std::vector<HWND> doomed;
        for (auto& r : g_reports)
            if (r->title.compare(0, prefix.size(), prefix) == 0) doomed.push_back(r->window);
        for (HWND w : doomed) DestroyWindow(w);
    } else if (word == "saveas") {
        OpenSaveAs(nullptr, nullptr, false, Wide(a.empty() ? std::string("Save As") : a[0]));
    }
}

}  // namespace fakets
