#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "app/quonel/DropPlan.h"
#include "app/quonel/MainFrame.h"
#include "app/quonel/QuonelApp.h"
#include "app/quonel/QuonelDoc.h"
#include "app/quonel/QuonelTexts.h"
#include "positions/PosRec.h"
#include "ui/DlgAsk.h"

namespace {
int AskWithDialog(const char* caption, const CTxtArray& lines, const CTxtArray& choices) {
    CDlgAsk ask;
    ask.m_x = 100;
    ask.m_y = 10;
    ask.m_lines.AddArray(lines);
    CTxtArray offered;
    offered.AddArray(choices);
    int choice = ask.Ask(caption, &offered, 0);
    return choice < 0 ? 0 : choice;
}

CMainFrame::DropAskFn g_dropAsk = AskWithDialog;
}  // namespace

CMainFrame::DropAskFn CMainFrame::SetDropAsk(DropAskFn ask) {
    DropAskFn previous = g_dropAsk;
    g_dropAsk = ask ? ask : AskWithDialog;
    return previous;
}

int CMainFrame::MergeDroppedFiles(const std::vector<std::string>& files, bool withShown, const char* newPath,
                                  CTxt& error) {
    // The files are merged in a set of their own: a drop that fails part way leaves the document's
    // set, the window and the file shown as they were (Save would otherwise write a part of the
    // merge over the file shown).
    const CPosSet& shown = m_doc.set;
    CPosSet merged;
    merged.sortByBarNumber = shown.sortByBarNumber;
    merged.filePath = newPath;  // a merge into a set without a file would make the first file the last one opened
    if (withShown)
        for (int i = 0; i < shown.GetPosCount(); ++i) merged.AddPos(new CPosRec(*shown.GetPos(i)));
    for (const std::string& file : files) {
        const int added = merged.Merge(error, file.c_str(), m_hWnd, 0);
        if (added < 0) return added;
    }
    return merged.SaveMerged(nullptr, newPath, error);
}

void CMainFrame::HandleDrop(const std::vector<std::string>& files) {
    if (files.empty()) return;
    CPosSet& set = m_doc.set;
    CQuonelApp* app = CQuonelApp::Get();
    CTxtArray lines, choices;
    if (files.size() == 1) {
        const char* file = files[0].c_str();
        if (set.IsSameFile(file)) {
            CTxt question;
            question.Format("File %s already currently loaded!\r\n\r\nContinue anyway?", file);
            if (KlxMsgBox(m_hWnd, question, kQuonelBoxTitle,
                          KLX_MB_YESNO | KLX_MB_DEFBUTTON2 | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST) != KLX_IDYES)
                return;
        }
        CTxt name;
        CTxt(file).GetFileTxt(5, name);
        lines.Add("Received new File:");
        lines.Add(name);
        lines.Add("Do you want to:");
        lines.Add("");
        choices.Add("1|&1. Merge with current File");
        choices.Add("2|&2. Replace current File");
        choices.Add("3|&3. Compare to current File");
    } else {
        CTxt received;
        received.Format("Received %d new Files", static_cast<int>(files.size()));
        lines.Add(received);
        lines.Add("Do you want to:");
        lines.Add("");
        choices.Add("1|&1. Merge Files with current File");
        choices.Add("2|&2. Replace current File");
    }
    int choice = g_dropAsk("New File", lines, choices);
    QuonelDropPlan plan = PlanDrop(static_cast<int>(files.size()), choice, true, set.GetPosCount() == 0);

    if (plan.askMergeName) {
        CTxt newPath, error;
        if (set.AskMergeName(newPath, error) < 0) return;
        const int saved = MergeDroppedFiles(files, !plan.resetFirst, newPath, error);
        KlxMsgBox(m_hWnd, error, kQuonelBoxTitle,
                  KLX_MB_OK | KLX_MB_TOPMOST | (saved < 0 ? KLX_MB_ICONERROR : KLX_MB_ICONINFORMATION));
        // Focus back to the frame; the mouse is not captured (a captured mouse ends up on a window
        // that no button press releases).
        SetFocus(m_hWnd);
        if (saved < 0) return;
        if (app) app->OpenDocumentFile(newPath);
        else m_doc.OnOpenDocument(newPath);
        return;
    }
    if (plan.openDirect) {
        // Through the application: the title, Save and the recent files follow the new file.
        if (app) app->OpenDocumentFile(files[0].c_str());
        else m_doc.OnOpenDocument(files[0].c_str());
        return;
    }
    if (plan.action == QuonelDropAction::Compare) {
        set.CompareFile(files[0].c_str(), IniGetInt("Vostrel", "CompareMaxDiffMinutes", 30));
        SetFocus(m_hWnd);
    }
}
