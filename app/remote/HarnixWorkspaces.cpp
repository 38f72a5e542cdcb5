// The platform's open workspaces: listing them through the "More Workspaces" box, selecting one and
// waiting until the main window's title shows it.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixSettings.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"

namespace {
// Reads the names of the open workspaces from the platform's list box and can activate one of
// them. Both entry points call FindMainWindow first, since it makes m_main usable and leaves the
// window title in msg, which ShowsWorkspace then splits. ListWorkspaces closes the box after
// reading it; SelectWorkspace picks a row, presses OK and hands over to WaitWorkspaceActive, which
// trusts the title and not the press.
const int kCmdWorkspaceList = 17529;
const int kWorkspaceListBox = 17169;
const char* const kWorkspaceListTitle = "More Workspaces";
const char* const kWorkspaceListClass = "TS_IDD_CURRENT_WORKSPACES_DIALOG";
const int kWorkspaceLooks = 4;
const int kActiveLooks = 100;

bool ShowsWorkspace(const char* mainTitle, const char* name) {
    CTxt desktop, workspace, symbol, interval;
    return CHarnix::SplitMainTitle(mainTitle, desktop, workspace, symbol, interval) > 1 &&
           StrCmpNoCase(workspace, name, 1) == 0;
}

// The trimmed, non-empty item texts of the workspace list.
void ReadWorkspaceNames(CHarnixDesktop& desktop, uint32_t list, CTxtArray& out) {
    // A failed count is negative, so the loop does not run and out stays as it was.
    intptr_t count = desktop.Send(list, hxmsg::kLbGetCount, 0, 0);
    CTxt text;
    for (intptr_t i = 0; i < count; ++i) {
        if (desktop.ReadText(list, hxmsg::kLbGetText, static_cast<uintptr_t>(i), text, 999) < 0) continue;
        text.Trim();
        if (text.IsFilled()) out.Add(text);
    }
}
}  // namespace

// Returns the number of names, 0 included, or one of the kWorkspaceNo... codes. out is emptied
// first, so a failure leaves no names of an earlier call.
int CHarnix::ListWorkspaces(CTxtArray& out, CTxt& msg) {
    out.RemoveAll();
    if (!FindMainWindow(msg)) return kWorkspaceNoPlatform;
    void* main = HxWnd(m_main);
    // Boxes left open are closed before the command is posted, so that the looks below do not pick
    // up an old one.
    CloseDialogs(nullptr, kWorkspaceListTitle);
    CloseDialogs(main, kWorkspaceListTitle, 0, kWorkspaceListClass);
    PostCommand(kCmdWorkspaceList, HarnixInt(hxkey::kFmtCmdWait), nullptr);

    int version = GetPlatformVersion();
    void* dialog = nullptr;
    // The command is posted once and the box looked for up to four times, with a second's pause
    // after each miss.
    for (int look = 1; look <= kWorkspaceLooks && !dialog; ++look) {
        dialog = FindDialog(kWorkspaceListTitle, nullptr, nullptr, 0);
        if (version >= 95) dialog = FindDialog(kWorkspaceListTitle, nullptr, kWorkspaceListClass, 0);
        if (dialog) break;
        Pause(1000);
        LOGTRACE("WAIT", 2, "WSLoadCurr: Try#%d: Waiting for '%s'", look, kWorkspaceListTitle);
    }
    if (!dialog) {
        msg = "Cannot find WorkSpace Selection Box";
        return kWorkspaceNoList;
    }
    int result;
    uint32_t list = CHarnixLook(*m_desktop).DlgItem(HxLow16(dialog), kWorkspaceListBox);
    if (list == 0) {
        msg = "Cannot find WorkSpace Selection List";
        result = kWorkspaceNoListBox;
    } else {
        ReadWorkspaceNames(*m_desktop, list, out);
        result = out.GetSize();
    }
    CloseDialogs(main, kWorkspaceListTitle);
    CloseDialogs(nullptr, kWorkspaceListTitle);
    CloseDialogs(main, kWorkspaceListTitle, 0, kWorkspaceListClass);
    // Waits for the box to go, so that a following command does not meet it half closed.
    WaitForClose(dialog, HarnixInt(hxkey::kCloseWait));
    return result;
}

int CHarnix::SelectWorkspace(const char* name, CTxt& msg) {
    if (!name) name = "";
    if (!FindMainWindow(msg)) return kWorkspaceNoPlatform;
    // msg holds the main window's title here. A workspace already shown needs no box at all.
    if (ShowsWorkspace(msg, name)) return 0;
    void* main = HxWnd(m_main);

    void* dialog = nullptr;
    for (int attempt = 0; attempt < kWorkspaceLooks && !dialog; ++attempt) {
        // Unlike in ListWorkspaces, each attempt posts the command again.
        PostCommand(kCmdWorkspaceList, HarnixInt(hxkey::kFmtCmdWait), nullptr);
        dialog = FindDialog(kWorkspaceListTitle, nullptr, nullptr, 0);
    }
    if (!dialog) {
        msg = "Cannot find WorkSpace Selection Box";
        return kWorkspaceNoList;
    }
    uint32_t list = CHarnixLook(*m_desktop).DlgItem(HxLow16(dialog), kWorkspaceListBox);
    if (list == 0) {
        msg = "Cannot find WorkSpace Selection List";
        return kWorkspaceNoListBox;
    }
    auto closeLeftovers = [&] {
        CloseDialogs(nullptr, kWorkspaceListTitle);
        CloseDialogs(main, kWorkspaceListTitle, 0, kWorkspaceListClass);
    };
    int found = -1;
    CTxt text;
    intptr_t count = m_desktop->Send(list, hxmsg::kLbGetCount, 0, 0);
    // Searches the box itself because the selection needs the raw row number. With rows "",
    // "Alpha" and "Beta", Beta is row 2 here but index 1 in the names ListWorkspaces returns. The
    // first match ends the loop, so of two equal names the upper one is taken.
    for (intptr_t i = 0; i < count && found < 0; ++i) {
        if (m_desktop->ReadText(list, hxmsg::kLbGetText, static_cast<uintptr_t>(i), text, 999) < 0) continue;
        text.Trim();
        if (StrCmpNoCase(text, name, 1) == 0) found = static_cast<int>(i);
    }
    if (found < 0) {
        msg.Format("Cannot find Workspace(not activated yet): %s", name);
        closeLeftovers();
        return kWorkspaceNotOpen;
    }
    m_desktop->Send(list, hxmsg::kLbSetCurSel, static_cast<uintptr_t>(found), 0);
    Pause(500);
    if (PressOK(dialog, msg) < 0) {
        closeLeftovers();
        return kWorkspaceNotPressed;
    }
    closeLeftovers();
    return WaitWorkspaceActive(name, msg);
}

// Up to 100 looks half a second apart, so about 50 seconds at least before -1. The main window is
// found anew in each look, so its absence for a moment does not end the wait, and the title
// compared is current.
int CHarnix::WaitWorkspaceActive(const char* name, CTxt& msg) {
    if (!name) name = "";
    for (int look = 0; look < kActiveLooks; ++look) {
        if (FindMainWindow(msg) && ShowsWorkspace(msg, name)) return 0;
        Pause(500);
    }
    return -1;
}
