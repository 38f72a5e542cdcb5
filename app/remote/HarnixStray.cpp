// Clearing up after the platform: leftover Save As boxes, the other dialogs a remote road may leave
// open, and the platform's events log with its last error event.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include <string>

namespace {
struct StrayDialog {
    bool underMain;  // the dialog's parent is the main window (else any parent)
    const char* title;  // beginning of the title
    int button;  // pressed after WM_CLOSE when above 0
    const char* classPattern;
};

const StrayDialog kStrayDialogs[] = {
    {false, "Symbol Lookup", 0, "#32770"},
    {false, "Format Symbol -", 0, "#32770"},
    {false, "Format Symbol -", 0, "#32770"},
    {false, "TradeStation Strategy Performance Report ", 0, "Afx:"},
    {false, "TradeStation Strategy Optimization Report ", 0, "Afx:"},
    {false, "Chart Analysis", 6, "#32770"},
    {false, "Chart Analysis", 0, "#32770"},
    {false, "Optimize", 0, "#32770"},
    {false, "Format Strategy:", 0, "#32770"},
    {false, "Format Analysis Techniques & Strategies", 1, "#32770"},
    {false, "Save As", 0, "#32770"},
    {true, "More Workspaces", 0, "#32770"},
    {true, "More Workspaces", 0, "TS_IDD_CURRENT_WORKSPACES_DIALOG"},
    {false, "More Workspaces", 0, "#32770"},
    {true, "Open Workspace", 0, "#32770"},
    {true, "Command Line Error", 0, "#32770"},
    {false, "TradeStation Charting", 1010, "#32770"},
};

const char* const kEventsLogTitle = "TradeStation Events Log";
const int kEventsMoreButton = 1002;
const int kEventsList = 1003;
}  // namespace

int CHarnix::CloseStrayDialogs(int saveAsOnly) {
    SPtrArray saveAs;
    {
        CHarnixLook look(*m_desktop);
        SaveAsDialogsIn(look, saveAs);
    }
    for (int i = 0; i < saveAs.GetSize(); ++i) {
        uint32_t dialog = HxLow16(saveAs.GetAt(i));
        CTxt error;
        m_desktop->PressButton(dialog, 2, nullptr, error, 1);
        m_desktop->Send(dialog, hxmsg::kClose, 0, 0);
        Pause(500);
    }
    if (saveAsOnly == 1) return saveAs.GetSize();
    for (const StrayDialog& stray : kStrayDialogs)
        CloseDialogs(stray.underMain ? HxWnd(m_main) : nullptr, stray.title, stray.button, stray.classPattern, 5);
    CTxt msg;
    CheckEventsLog(msg, 0);
    return 0;
}

int CHarnix::CheckEventsLog(CTxt& msg, int keepOpen) {
    uint32_t events, child;
    {
        CHarnixLook look(*m_desktop);
        events = DialogIn(look, kEventsLogTitle, 0, "Afx:", 0, false);
        if (events == 0) return 0;
        child = DialogIn(look, nullptr, events, "#32770", 0, false);
    }
    std::string details;
    if (child != 0) {
        uint32_t more = CHarnixLook(*m_desktop).DlgItem(child, kEventsMoreButton);
        CTxt text;
        if (more != 0 && ReadText(more, text) >= 0 && std::string(text).substr(0, 20).find(">>") != std::string::npos) {
            CTxt error;
            m_desktop->PressButton(child, kEventsMoreButton, nullptr, error, 0);
            Pause(1000);
        }
        // The list may appear only once the details are shown: a new look.
        uint32_t list = CHarnixLook(*m_desktop).DlgItem(child, kEventsList);
        if (list != 0) {
            CTxtArray rows;
            CTxt readMsg;
            // Read in the process that owns the list (the chart process of the platform).
            m_desktop->ReadListView(list, 0, rows, readMsg, 2);
            std::string all;
            for (int i = 0; i < rows.GetSize(); ++i) {
                std::string row = rows.GetAtTxt(i) ? rows.GetAtTxt(i) : "";
                size_t bar = row.find('|');
                if (details.empty() && bar != std::string::npos && row.substr(0, bar) == "Event:")
                    details = row.substr(bar + 1) + "\r\n";
                all += row + "\r\n";
            }
            details += all;
        }
    }
    if (details.empty()) details = "check message box for details";
    msg.Format("An Error Event occured (%s)", details.c_str());
    LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
    if (keepOpen == 0) {
        m_desktop->Send(events, hxmsg::kClose, 0, 0);
        Pause(500);
    }
    return 1;
}
