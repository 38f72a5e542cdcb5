// Closing workspaces and entering commands into the platform's command line.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixSettings.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"

namespace {
// Drives the platform through its own windows: workspaces are closed by a posted command and an
// answer to the save prompt, and commands are typed into the combo box of the command line.
// CloseAllWorkspaces lists the open workspaces once and runs CloseWorkspace for each entry.
// SendTSCmd gets its edit field from FindCommandEdit, then works on the combo box around it.
// Outcomes come back as codes, with the text for them in msg.
constexpr int kCloseWorkspaceCommand = 17532;
constexpr int kSaveWorkspaceYes = 17212;
constexpr int kSaveWorkspaceNo = 17213;
constexpr int kCommandEditId = 1001;
constexpr int kCommandErrorText = 3509;
}  // namespace

// Returns 100 when the listing gives nothing, the button press result once the prompt is found,
// and -1 when three rounds show no prompt. The last is worded as no save needed, so -1 alone does
// not mean that the workspace stayed open.
int CHarnix::CloseWorkspace(CTxt& msg, int save) {
    CTxtArray open;
    CTxt listMsg;
    if (ListWorkspaces(open, listMsg) <= 0) {
        msg.Format("No Workspaces loaded (%s)", static_cast<const char*>(listMsg));
        return 100;
    }
    const char* promptTitle = "Save Workspace";
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Looked for before the command is posted, so a prompt already on the screen is answered
        // first.
        void* prompt = FindDialog(promptTitle, GetMainWindow(), nullptr, 0);
        if (!prompt && GetPlatformVersion() >= 95) prompt = FindDialog(promptTitle, GetMainWindow(), "TS_IDD_PROMPT_SAVE", 0);
        if (prompt) {
            CTxt error;
            // The button id is passed negated: -17212 when save is nonzero, -17213 when it is 0.
            int pressed = m_desktop->PressButton(HxLow16(prompt), -(save ? kSaveWorkspaceYes : kSaveWorkspaceNo), nullptr,
                                                 error, 5);
            if (pressed < 0) msg = error;
            return pressed;
        }
        PostCommand(kCloseWorkspaceCommand, HarnixInt(hxkey::kFmtCmdWait), nullptr);
    }
    msg.Format("Could not find %s Dialog - no save needed", promptTitle);
    return -1;
}

// CloseWorkspace takes no name, so the list serves only for the number of rounds and the log. The
// result is the number found open at the start; what each close returned is not counted.
int CHarnix::CloseAllWorkspaces(int save) {
    CTxtArray open;
    CTxt msg;
    if (ListWorkspaces(open, msg) <= 0) return 0;
    const bool quiet = HarnixSwitch(hxkey::kNoColorCheck) != 0;
    if (!quiet) LOGTRACE("RemoteTS", 1, "Closing all %d workspaces", open.GetSize());
    for (int i = 0; i < open.GetSize(); ++i) {
        CloseWorkspace(msg, save);
        if (!quiet) LOGTRACE("RemoteTS", 1, "Closing %s workspace (%s)", open.GetAtTxt(i), static_cast<const char*>(msg));
    }
    return open.GetSize();
}

void* CHarnix::FindCommandEdit(CTxt& msg) {
    CHarnixLook look(*m_desktop);
    uint32_t mainWindow = MainIn(look);
    uint32_t best = 0;
    int bestTop = 0;
    for (const CWindowRecord& w : look.All()) {
        if (w.controlId != kCommandEditId || StrCmpNoCase(w.className.c_str(), "Edit", 1) != 0) continue;
        // Without a main window no field qualifies, so a match in another program is not taken.
        if (mainWindow == 0 || !look.HasAncestor(w.handle16, mainWindow)) continue;
        const CWindowRecord* combo = look.Get(w.parent16);
        const CWindowRecord* bar = combo ? look.Get(combo->parent16) : nullptr;
        if (!combo || !bar || StrCmpNoCase(combo->className.c_str(), "ComboBox", 1) != 0 || bar->className != "#32770")
            continue;
        // The topmost match wins: with tops 640 and 80, the field at 80 is kept. best == 0 admits
        // the first one whatever its position.
        if (best == 0 || w.top < bestTop) {
            best = w.handle16;
            bestTop = w.top;
        }
    }
    if (best == 0) msg = "Could not find TS Command Edit Window";
    return HxWnd(best);
}

// Returns 0 when no error box shows up, -1 without an edit field, -2 when its parent is no combo
// box, and -5 when the platform rejects the command, with the box's text in msg.
int CHarnix::SendTSCmd(const char* command, CTxt& msg) {
    if (!command) command = "";
    LOGTRACE("RemoteTS", 1, "SendTSCmd: Cmd=%s", command);
    CloseStrayDialogs(0);
    uint32_t edit = HxLow16(FindCommandEdit(msg));
    if (edit == 0) return -1;
    m_desktop->FocusAndCapture(edit);
    m_desktop->SendText(edit, hxmsg::kSetText, 0, command);
    Pause(100);
    CHarnixLook look(*m_desktop);
    const CWindowRecord* field = look.Get(edit);
    const CWindowRecord* combo = field ? look.Get(field->parent16) : nullptr;
    if (!combo || StrCmpNoCase(combo->className.c_str(), "ComboBox", 1) != 0) {
        const uint32_t parent = field ? field->parent16 : 0;
        if (!combo || combo->className.empty())
            msg.Format("Cannot find Command pulldown1 (%p/%d)", HxWnd(parent), 0);
        else
            msg.Format("Cannot find Command pulldown2 (%p/%d)", HxWnd(parent), 0);
        return -2;
    }
    const uint32_t box = combo->handle16;
    // Start index -1 searches the whole list. The command is inserted only when absent, so
    // repeating it adds no second entry.
    intptr_t at = m_desktop->SendText(box, hxmsg::kCbFindStringExact, static_cast<uintptr_t>(-1), command);
    if (at < 0) at = m_desktop->SendText(box, hxmsg::kCbInsertString, 0, command);
    m_desktop->FocusAndCapture(box);
    m_desktop->Send(box, hxmsg::kCbShowDropDown, 1, 0);
    m_desktop->Send(box, hxmsg::kCbSetCurSel, static_cast<uintptr_t>(at < 0 ? 0 : at), 0);
    m_desktop->SendText(box, hxmsg::kCbSelectString, static_cast<uintptr_t>(-1), command);
    m_desktop->Send(box, hxmsg::kChar, 13, 0);
    m_desktop->Send(box, hxmsg::kCbShowDropDown, 0, 0);
    // The error box is looked for just once, so this wait must be long enough for it to appear.
    Pause(HarnixInt(hxkey::kWaitTSCmd));
    uint32_t error = HxLow16(FindDialogUnder("Command Line Error", GetMainWindow(), nullptr));
    if (error == 0) return 0;
    CHarnixLook after(*m_desktop);
    // Read before the button is pressed, while the box still exists. The press has its own error
    // text, so msg keeps the platform's message.
    ReadText(after.DlgItem(error, kCommandErrorText), msg);
    CTxt pressError;
    m_desktop->PressButton(error, 1, nullptr, pressError, 500);
    return -5;
}
