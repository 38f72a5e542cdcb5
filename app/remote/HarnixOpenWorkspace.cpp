// Opening a workspace file in the platform and waiting until its chart has loaded.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixChartText.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixSettings.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include <algorithm>
#include <string>

namespace {
constexpr int kOpenWorkspaceCommand = 17530;
constexpr const char* kOpenTitle = "Open Workspace";
}  // namespace

// Opens the file through the platform's Open Workspace box, looks for two kinds of error box, then
// confirms that the chart has loaded. Returns 0 on success and a negative code for the step that
// failed, with the reason in msg for the failures found here.
int CHarnix::OpenWorkspace(const char* path, CTxt& msg, int selectFirst) {
    std::string file = path ? path : "";
    // A leading '!' asks for opening without the full load confirmation: "!C:/a.tsw" opens
    // "C:/a.tsw" and sets openOnly.
    const bool openOnly = !file.empty() && file[0] == '!';
    if (openOnly) file.erase(0, 1);
    if (file.empty() || FileSize(file.c_str()) < 0) {
        msg.Format("Workspace not found: %s", file.c_str());
        return -1;
    }
    std::replace(file.begin(), file.end(), '/', '\\');
    CTxt name;
    CTxt(file.c_str()).GetFileTxt(2, name);
    const bool quiet = HarnixSwitch(hxkey::kNoColorCheck) != 0;

    // A workspace that can be selected by name is already open, so the method ends here without
    // the dialog or the load confirmation.
    if (selectFirst == 1) {
        int selected = SelectWorkspace(name, msg);
        if (!quiet) LOGTRACE("RemoteTS", 1, "Requested workspace: %s (%d,%s)", static_cast<const char*>(name), selected,
                             static_cast<const char*>(msg));
        if (selected >= 0) return 0;
    }
    if (!quiet) LOGTRACE("RemoteTS", 1, "Loading reqested initial workspace: %s (%s)", static_cast<const char*>(name),
                         file.c_str());
    const int pause = HarnixInt(hxkey::kWaitForWSOpen) * 1000;
    // Boxes left from an earlier run are closed first, since the search below goes by title and
    // could pick up an old one.
    CloseDialogs(GetMainWindow(), kOpenTitle);

    uint32_t dialog = 0;
    // The command is posted up to 4 times with up to 20 looks after each, 80 looks in all. With a
    // pause setting of 1 that is about 80 s of pauses between looks. Closing the boxes between
    // tries keeps a late one from piling up with the next.
    for (int attempt = 1; attempt <= 4 && dialog == 0; ++attempt) {
        if (!quiet) LOGTRACE("RemoteTS", 1, "Send Open WorkSpace Command (Try#%d)", attempt);
        PostCommand(kOpenWorkspaceCommand, pause, nullptr);
        for (int look = 1; look <= 20; ++look) {
            dialog = HxLow16(FindDialog(kOpenTitle, nullptr, nullptr, 0));
            if (dialog) break;
            Pause(pause);
            LOGTRACE("RemoteTS", 1, "Waiting for Open WorkSpace Window (Try#%d/%d)", look, attempt);
        }
        if (!dialog) CloseDialogs(GetMainWindow(), kOpenTitle);
    }
    if (!dialog) {
        CloseDialogs(GetMainWindow(), kOpenTitle);
        msg = "Internal Error1: Didnt find 'Open Workspace' Dialog Box";
        return -2;
    }

    // The look must be taken after the dialog was found, because it holds only windows that
    // existed when it was constructed.
    CHarnixLook look(*m_desktop);
    uint32_t edit = look.DlgItem(dialog, 1152);
    if (!edit) edit = look.DlgItem(dialog, 1148);
    if (!edit) {
        msg.Format("Internal Error2: Didnt find Filename in '%s' Dialog Box", kOpenTitle);
        return -3;
    }
    if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace %s ", file.c_str());
    m_desktop->SendText(edit, hxmsg::kSetText, 0, file.c_str());
    CTxt error;
    if (m_desktop->PressButton(dialog, -1, nullptr, error, 0) < 0) {
        msg = error;
        return -4;
    }
    Pause(1000);

    SPtrArray boxes;
    // The first kind of error is a message box inside the Open Workspace dialog, so it is searched
    // for among the dialog's children.
    int children = FindChildWindows(HxWnd(dialog), boxes, "#32770", kOpenTitle, 0);
    if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace Children=%d", children);
    if (children > 0) {
        uint32_t box = HxLow16(boxes.GetAt(0));
        CTxt text;
        GetDialogTexts(HxWnd(box), text);
        msg.Format("Workspace load error1:\r\n%s", static_cast<const char*>(text));
        // The error box goes before the dialog that holds it. Each gets a close message and then a
        // press of button 1, for a box that does not react to the close.
        for (uint32_t w : {box, dialog}) {
            m_desktop->Send(w, hxmsg::kClose, 0, 0);
            m_desktop->PressButton(w, 1, nullptr, error, 5);
            Pause(500);
        }
        return -5;
    }
    // The second kind of error is a box titled "TradeStation" under the main window.
    uint32_t errorBox = HxLow16(FindDialogUnder("TradeStation", GetMainWindow(), nullptr));
    if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace ErrWnd=%p", HxWnd(errorBox));
    if (errorBox) {
        CTxt text;
        GetDialogTexts(HxWnd(errorBox), text);
        msg.Format("Workspace load error2:\r\n%s", static_cast<const char*>(text));
        m_desktop->Send(errorBox, hxmsg::kClose, 0, 0);
        // The button is pressed only if the close message left the box standing.
        if (m_desktop->Exists(errorBox)) m_desktop->PressButton(errorBox, 1, "OK", error, 5);
        Pause(500);
        return -6;
    }

    int confirmed = ConfirmWorkspaceLoaded(msg, quiet ? 1 : 0, openOnly);
    if (confirmed < 0) return confirmed;
    if (HarnixSwitch(hxkey::kShowMgr)) RestoreWindow(kHarnixManagerTitle);
    Pause(1000);
    // The load confirmation works on the chart, so the workspace is selected by name at the end,
    // and failing that gives -11.
    if (SelectWorkspace(name, msg) < 0) return -11;
    return 0;
}

// The passes of the load confirmation; every look has the load waits' ceiling.
int CHarnix::ConfirmWorkspaceLoaded(CTxt& msg, int quiet, bool openOnly) {
    // The quiet time asked of the symbol cache is at least 10 s: a setting of 3 gives 10, a
    // setting of 25 stays 25.
    const int wait = std::max(10, HarnixInt(hxkey::kChartWaitForLoadConfirm));
    HarnixInt(hxkey::kFmtDldWait);
    const int passes = HarnixInt(hxkey::kChartLoadConfirm);
    const int64_t limit = LoadWaitLimitMs();
    // The start is taken once, so the ceiling tested in the inner loop spans all passes and does
    // not begin anew with each. The download and symbol waits called from here keep their own
    // clocks.
    const int64_t start = PausedMs();
    // The chart found in one pass is kept for the next ones. It is searched for again only after
    // its title could not be split.
    uint32_t chart = 0;
    for (int pass = 1; pass <= passes; ++pass) {
        CTxt symbol, interval;
        int barType = kBarIntraday;
        for (;;) {
            if (limit > 0 && PausedMs() - start >= limit) {
                msg.Format("Workspace chart did not finish loading within %d s", static_cast<int>(limit / 1000));
                LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
                return kOpenWorkspaceTimedOut;
            }
            if (chart == 0) {
                if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace Scanning for Chart");
                CTxt title;
                chart = HxLow16(FindChartFrame(title, 0));
                if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace Chart=%p (%s)", HxWnd(chart),
                                     static_cast<const char*>(title));
                Pause(1500);
                if (chart == 0) continue;
            }
            if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace Retrieving title for Chart=%p", HxWnd(chart));
            CTxt title;
            ReadText(chart, title);
            // An empty title may still be filled in, so the same chart is read again after a short
            // pause.
            if (title.IsEmpty()) {
                Pause(250);
                continue;
            }
            if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace extracting symbol+Interval for Chart=%s",
                                 static_cast<const char*>(title));
            // A title without symbol and interval makes the chart itself doubtful, so the handle
            // is dropped and the next round searches afresh.
            if (SplitChartTitle(title, symbol, interval) < 0) {
                LOGTRACE("RemoteTS", 1, "Opening WorkSpace incomplete Chart Title: %s", static_cast<const char*>(title));
                chart = 0;
                Pause(1000);
                continue;
            }
            interval.ReplaceInText(" ", "");
            barType = BarTypeOfInterval(interval);
            if (!quiet) LOGTRACE("RemoteTS", 1, "Opening WorkSpace Sym=%s Int=%s (%d, %s)", static_cast<const char*>(symbol),
                                 static_cast<const char*>(interval), barType, static_cast<const char*>(title));
            // For openOnly, a chart whose title names its symbol and interval is enough. No window
            // is minimized and no capture is made.
            if (openOnly) return 0;
            if (!quiet) {
                if (HarnixSwitch(hxkey::kHarnixMinimize)) MinimizeWindow(kHarnixManagerTitle);
                MinimizeWindow("Tirvalo");
            }
            CloseDialogs(nullptr, "TradeStation Charting", 1010, nullptr, 5);
            // In quiet mode the colour check and the download wait are skipped, and the pass goes
            // straight to the symbol cache.
            if (quiet) break;
            CTxt pattern, captureMsg;
            // A doubled percent sign comes out of Format as one, so five of them remain in the
            // name handed to CaptureChart.
            pattern.Format("%s/ChartSave/WS_%s_%s_%%%%%%%%%%.bmp", static_cast<const char*>(m_platformFolder),
                           SymbolFileName(symbol).c_str(), SymbolFileName(interval).c_str());
            int colours = CaptureChart(HxWnd(chart), captureMsg, pattern, 30);
            const int minColours = HarnixInt(hxkey::kChartMinColors);
            LOGTRACE("RemoteTS", 1, "WSOpen: Wait for Chart to complete loading - Try#%d of %d (%p %d/%d)", pass, passes,
                     HxWnd(chart), colours, minColours);
            // Too few colours count as a chart not yet drawn: with a minimum of 6, a capture of 4
            // starts another round, title included, and 6 lets the pass go on.
            if (colours < minColours) {
                Pause(250);
                continue;
            }
            // Only a timeout ends the confirmation here. Other results, such as an unreadable log,
            // let the pass continue with the symbol cache.
            if (WaitForDownloadToComplete(symbol, msg) == kDownloadTimedOut) return kOpenWorkspaceTimedOut;
            break;
        }
        WaitForSymbolToLoad(symbol, barType, msg, wait);
    }
    return 0;
}
