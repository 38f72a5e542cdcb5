// Strategy performance reports: finding a new report window and saving it through its Save As box.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixMatch.h"
#include "app/remote/HarnixSettings.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "Core/StrUtil.h"
#include <cstring>

namespace {
const char* const kLog = "AutoSave";
const int kCmdSaveReport = 7002;
const int kCmdSaveSpreadsheet = 7025;
const int kTypeCombo = 1136;
const int kNameEdit = 1152;
const int kNameEditAlt = 1148;
const int kReportRadio = 7646;
const int kSpreadsheetRadio = 7647;
const int kNameTries = 4;
const int kWritePolls = 40;
const int kSaveAttempts = 3;
const int kLastReportNumber = 9999;

intptr_t AsParam(uint32_t window) { return static_cast<intptr_t>(window); }
}  // namespace

// Finds a report window whose title differs from lastTitle, then stores it in m_report, where
// SaveReport expects it, and its title in lastTitle. Null means no main window, no report or no
// new one.
void* CHarnix::FindNewReport(CTxt& lastTitle, CTxt& msg, const char* title) {
    CHarnixLook look(*m_desktop);
    if (HxFindMain(look, m_main, msg) == 0) return nullptr;
    const char* search = title && *title ? title : kHarnixReportTitle;
    for (const CWindowRecord& w : look.All()) {
        if (w.handle16 == 0 || !look.IsPlatform(w) || !HxBegins(w.className, "Afx:") || w.title.empty() ||
            StrFindNoCase(w.title.c_str(), search) < 0)
            continue;
        // The first match still bearing the last title ends the search, and m_report stays as it
        // was. Only a search that runs to its end without a result sets it to 0.
        if (lastTitle.IsFilled() && StrCmpNoCase(lastTitle, w.title.c_str(), 1) == 0) return nullptr;
        // A report counts if it sits somewhere below the main window, or if its own title names
        // TradeStation, as a window outside the main one may.
        if (look.HasAncestor(w.handle16, m_main) || StrFindNoCase(w.title.c_str(), "TradeStation ") >= 0) {
            lastTitle = w.title.c_str();
            m_report = w.handle16;
            return HxWnd(m_report);
        }
    }
    m_report = 0;
    return nullptr;
}

int CHarnix::SaveAsDialogsIn(const CHarnixLook& look, SPtrArray& list) {
    list.RemoveAll();
    for (const CWindowRecord& w : look.All()) {
        if (w.handle16 == 0 || !look.IsPlatform(w) || StrCmpNoCase(w.className.c_str(), "#32770", 1) != 0) continue;
        uint32_t d = w.handle16;
        // A Save As box is known by its controls and not by its title: the file type combo, one of
        // the two name fields, and the buttons 1 and 2, the standard ids of OK and Cancel.
        if (look.DlgItem(d, kTypeCombo) && (look.DlgItem(d, kNameEdit) || look.DlgItem(d, kNameEditAlt)) &&
            look.DlgItem(d, 1) && look.DlgItem(d, 2))
            list.Add(HxWnd(d));
    }
    return list.GetSize();
}

// Takes a fresh look of its own. SaveReport calls SaveAsDialogsIn directly to go on using the look
// it already has.
int CHarnix::FindSaveAsDialogs(SPtrArray& list) {
    CHarnixLook look(*m_desktop);
    return SaveAsDialogsIn(look, list);
}

void CHarnix::ChooseFileType(const CHarnixLook& look, uint32_t dialog, char type) {
    m_desktop->FocusAndCapture(dialog);
    uint32_t combo = look.DlgItem(dialog, kTypeCombo);
    if (combo == 0) return;
    m_desktop->Focus(combo);
    // The first entry serves type 'M', the second both 'X' and 'C'. For 'C' the radio buttons
    // further down make the difference.
    uintptr_t index = type == 'M' ? 0 : 1;
    CTxt item;
    m_desktop->ReadText(combo, hxmsg::kCbGetLbText, index, item, 1000);
    m_desktop->FocusAndCapture(combo);
    // The selection, then the notice a user's choice would give the box, so that it takes the type.
    m_desktop->Send(combo, hxmsg::kCbSetCurSel, index, 0);
    // CB_SETCURSEL by itself sends no notice to the parent, so the box would not learn of the
    // change. WM_COMMAND carries the notice in the high word and the control id in the low one:
    // with CBN_SELCHANGE being 1, that is 65536 + 1136 = 66672.
    m_desktop->Send(dialog, hxmsg::kCommand, static_cast<uintptr_t>(hxmsg::kCbnSelChange << 16 | kTypeCombo),
                    AsParam(combo));
    // Selecting again by the entry's text starts from the top of the list, which is what -1 asks
    // for.
    m_desktop->SendText(combo, hxmsg::kCbSelectString, static_cast<uintptr_t>(-1), item);
    if (type != 'C') return;
    uint32_t spreadsheet = look.DlgItem(dialog, kSpreadsheetRadio), report = look.DlgItem(dialog, kReportRadio);
    // DlgItem sees direct children only. This pass also finds radio buttons nested deeper in the
    // box, and a button with the right id and caption replaces the one found before.
    for (const CWindowRecord& w : look.All()) {
        if (StrCmpNoCase(w.className.c_str(), "Button", 1) != 0 || !look.HasAncestor(w.handle16, dialog)) continue;
        if (w.controlId == kSpreadsheetRadio && StrCmpNoCase(w.title.c_str(), "Spreadsheet", 1) == 0)
            spreadsheet = w.handle16;
        if (w.controlId == kReportRadio && StrCmpNoCase(w.title.c_str(), "Report", 1) == 0) report = w.handle16;
    }
    // BM_SETCHECK changes only the button it is sent to, so one radio button is set and the other
    // cleared explicitly.
    if (spreadsheet) m_desktop->Send(spreadsheet, hxmsg::kBmSetCheck, 1, 0);
    if (report) m_desktop->Send(report, hxmsg::kBmSetCheck, 0, 0);
}

// Builds the path for the report, either from the caller's name or as the first free number in the
// MhtSave folder. The ending follows the type: 'X' gives XLS, 'C' gives CSV and anything else MHT.
int CHarnix::ChooseSavePath(CTxt& path, CTxt& msg, const char* name, char type) {
    const char* ext = type == 'X' ? "XLS" : type == 'C' ? "CSV" : "MHT";
    if (name && *name) {
        // The name's file part keeps only characters a file name may hold.
        CTxt given(name), folder, base;
        given.GetFileTxt(4, folder);
        given.GetFileTxt(2, base);
        base.MaskNonFilename(1, "$@");
        path = folder;
        path += base;
        path += ".";
        path += ext;
        // An old file of that name is removed first, because SaveReport takes a size above zero as
        // the sign that the report was written.
        if (FileSize(path) >= 0) FileDelete(path, 1);
        return 0;
    }
    CTxt area;
    area.Format("%s/MhtSave", KlxExeDir().c_str());
    MakeDirs(area, 0);
    CTxt lower(ext);
    lower.MakeLower();
    // The lowest free number is taken, so gaps are filled: with Report00001 and Report00002
    // present the next is Report00003, and after deleting the first it is Report00001 again. When
    // all 9999 are in use, the path is emptied and the area reported as full.
    for (int n = 1; n <= kLastReportNumber; ++n) {
        path.Format("%s/Report%05d.%s", static_cast<const char*>(area), n, static_cast<const char*>(lower));
        if (FileSize(path) == -1) return 0;
    }
    path.Empty();
    msg.Format("Empty your Performance Report save area in %s", static_cast<const char*>(area));
    return kSaveReportAreaFull;
}

// Drives one complete save of the window in m_report: open the Save As box, choose the type, enter
// the path, press Save and wait for the file. It needs FindNewReport to have set m_report. fileOut
// is empty until a path has been chosen, and keeps that path if a later step fails.
int CHarnix::SaveReport(CTxt& fileOut, CTxt& msg, const char* name, char type) {
    fileOut.Empty();
    if (m_report == 0 || !m_desktop->Exists(m_report)) {
        msg = "No Strategy Performance Report Window Found";
        return kSaveReportNoReport;
    }
    // Stray boxes must go before the save command, since the first Save As box found afterwards is
    // taken as the one it opened.
    CloseStrayDialogs(1);
    CTxt title;
    ReadText(m_report, title, 1000);
    bool same = StrCmpNoCase(title, m_lastReportTitle, 1) == 0;
    LOGTRACE(kLog, 1, same ? "Same Title: %s" : "Title: %s", static_cast<const char*>(title));
    m_lastReportTitle = title;

    // The command is posted, not sent, because a sent message returns only after it has been
    // handled, and the box it opens still has to be filled in from here.
    m_desktop->Post(m_report, hxmsg::kCommand, type == 'C' ? kCmdSaveSpreadsheet : kCmdSaveReport, 0);
    Pause(500);
    // Taken after the pause so that it includes the new box. The control lookups below all use
    // this one look.
    CHarnixLook look(*m_desktop);
    SPtrArray dialogs;
    SaveAsDialogsIn(look, dialogs);
    void* dialogPtr = dialogs.GetSize() > 0 ? dialogs.GetAt(0) : nullptr;
    uint32_t dialog = HxLow16(dialogPtr);
    LOGTRACE(kLog, 1, "Save1: Dlg=%p", dialogPtr);
    if (dialog == 0) {
        msg.Format("No trades generated? - Did not find the Save As Box in Performance Report (Perf=%p, %s)",
                   HxWnd(m_report), static_cast<const char*>(title));
        return kSaveReportNoSaveAs;
    }
    ChooseFileType(look, dialog, type);
    LOGTRACE(kLog, 1, "Save2: hFileType=%p Dlg=%p", HxWnd(look.DlgItem(dialog, kTypeCombo)), dialogPtr);

    // The box is given the path with backslashes; the file itself is looked at through '/'.
    CTxt path, shownPath;
    int chosen = ChooseSavePath(path, msg, name, type);
    if (chosen < 0) return chosen;
    path.MakeFn();
    shownPath = path;
    shownPath.MakeFnDOS();
    fileOut = shownPath;
    LOGTRACE(kLog, 1, "Save3: Fn=%s", static_cast<const char*>(shownPath));
    Pause(500);

    // The name field is sought under its two known ids, and after that as the first "Edit" window
    // inside the box.
    uint32_t field = look.DlgItem(dialog, kNameEdit);
    if (!field) field = look.DlgItem(dialog, kNameEditAlt);
    if (!field) {
        SPtrArray edits;
        if (ChildWindowsIn(look, dialog, edits, "Edit", nullptr, 0) > 0) field = HxLow16(edits.GetAt(0));
    }
    if (!field) {
        msg.Format("Missing Filename box in Save box (Dlg=%p, File=%s, Title=%s)", dialogPtr,
                   static_cast<const char*>(shownPath), static_cast<const char*>(title));
        LOGTRACE(kLog, 1, "%s", static_cast<const char*>(msg));
        return kSaveReportNoNameField;
    }

    CTxt shown;
    bool taken = false;
    // The text is read back after each try and must equal the path apart from case. After 4 failed
    // tries the box is cancelled.
    for (int attempt = 1; attempt <= kNameTries && !taken; ++attempt) {
        m_desktop->SendText(field, hxmsg::kSetText, 0, shownPath);
        Pause(300);
        ReadText(field, shown, 1000);
        LOGTRACE(kLog, 1, "Try#%d: Set Filename(%p/%p) to: %s -> %s", attempt, dialogPtr, HxWnd(field),
                 static_cast<const char*>(shownPath), static_cast<const char*>(shown));
        taken = StrCmpNoCase(shown, shownPath, 1) == 0;
    }
    LOGTRACE(kLog, 1, "Save4: Fn=%s", static_cast<const char*>(shownPath));
    if (!taken) {
        // Saving now would write the report wherever the field points: cancel the box instead.
        CTxt error;
        m_desktop->PressButton(dialog, 2, nullptr, error, 1);
        m_desktop->Send(dialog, hxmsg::kClose, 0, 0);
        msg.Format("The Save box did not take the file name (Dlg=%p, File=%s, Field=%s, Title=%s)", dialogPtr,
                   static_cast<const char*>(shownPath), static_cast<const char*>(shown), static_cast<const char*>(title));
        LOGTRACE(kLog, 1, "%s", static_cast<const char*>(msg));
        return kSaveReportNameRefused;
    }

    uint32_t save = look.DlgItem(dialog, 1);
    if (!save) {
        // The visible button highest on the screen.
        const CWindowRecord* best = nullptr;
        // Screen coordinates grow downwards, so the smallest top is the highest button.
        for (const CWindowRecord& w : look.All())
            if (w.parent16 == dialog && (w.style & hxstyle::kVisible) && StrCmpNoCase(w.className.c_str(), "Button", 1) == 0 &&
                (!best || w.top < best->top))
                best = &w;
        save = best ? best->handle16 : 0;
    }
    LOGTRACE(kLog, 1, "Saving Result (Type=%c, Save=%p, Dlg=%p, File=%s, Title=%s)", type, HxWnd(save), dialogPtr,
             static_cast<const char*>(shownPath), static_cast<const char*>(title));
    // Command 1 is the standard id of the default button, so the box reacts as if Save had been
    // pressed. The button's handle goes along as the sender.
    m_desktop->Post(dialog, hxmsg::kCommand, 1, AsParam(save));
    Pause(HarnixInt(hxkey::kWaitResultsSave) * 1000);

    // The platform writes the file after the box has gone: wait until its time stops moving.
    int previous = -2;
    for (int poll = 0; poll < kWritePolls; ++poll) {
        int written = FileTime(path);
        if (written > 0 && written == previous) break;
        previous = written;
        Pause(500);
    }
    // Covers both a missing file, for which FileSize gives -1, and an empty one.
    int bytes = FileSize(path);
    if (bytes <= 0) {
        msg.Format("The report was not saved to %s (Dlg=%p, Title=%s)", static_cast<const char*>(shownPath), dialogPtr,
                   static_cast<const char*>(title));
        LOGTRACE(kLog, 1, "%s", static_cast<const char*>(msg));
        return kSaveReportNotWritten;
    }
    LOGTRACE(kLog, 1, "Saved %d Bytes to File %s", bytes, static_cast<const char*>(shownPath));
    return kSaveReportSaved;
}

// Repeats the whole save up to 3 times, each time opening a new Save As box, until a result of 0
// or more. After three failures the caller gets the code, message and path of the last attempt.
int CHarnix::AutoSaveReport(CTxt& fileOut, CTxt& msg, const char* name, char type) {
    int result = kSaveReportNoReport;
    for (int attempt = 1; attempt <= kSaveAttempts; ++attempt) {
        result = SaveReport(fileOut, msg, name, type);
        if (result >= 0) break;
        LOGTRACE(kLog, 1, "Retry#%d Fn=%s, Err=%s, Out=%s Save=%c", attempt, static_cast<const char*>(fileOut),
                 static_cast<const char*>(msg), name ? name : "", type);
    }
    return result;
}
