/*
 * Starts the desktop program, carries out its file commands and keeps the window title and
 * recent-file menu in step with the document. Start-up settles the run mode first, since that
 * decides whether a window is made at all and how it is placed, and creates the frame before
 * opening the first document. A successful open or save then passes the set's file path to the
 * recent list and refreshes menu and title.
 */
#include "app/quonel/QuonelApp.h"
#include <commdlg.h>
#include <cstring>
#include <shellapi.h>
#include "Core/FileUtil.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/WideText.h"
#include "app/quonel/AboutDlg.h"
#include "app/quonel/FileDialogs.h"
#include "app/quonel/FirstFile.h"
#include "app/quonel/MainFrame.h"
#include "app/quonel/QuonelTexts.h"
#include "app/quonel/Resource.h"
#include "app/quonel/Startup.h"
#include "app/remote/AutoSaveWatch.h"

// Installs this object's prompts and keeps the ones they replace, which the destructor puts back.
CQuonelApp::CQuonelApp() { m_previousPrompts = PosSetSetPrompts(&m_prompts); }

CQuonelApp::~CQuonelApp() {
    // The frame goes first, while the document it was built on and the installed prompts are both
    // still there.
    m_frame.reset();
    PosSetSetPrompts(m_previousPrompts);
}

// Gives null when the running application object is of another class, so callers must check the
// result.
CQuonelApp* CQuonelApp::Get() { return dynamic_cast<CQuonelApp*>(CWinApp::Get()); }

void CQuonelApp::ParseCommandLine(const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(commandLine, &count);
    if (!args) return;
    // Argument 0 is the program itself. With "/x a.qonl b.qonl" after it, the switch is skipped,
    // a.qonl is taken and b.qonl is ignored.
    for (int i = 1; i < count; ++i) {
        if (args[i][0] == L'/' || args[i][0] == L'-') continue;
        m_commandLineFile = AnsiFromWide(args[i]);
        break;
    }
    // The arguments share one block, so a single call frees them; the chosen name has been copied
    // into the member by then.
    LocalFree(args);
}

bool CQuonelApp::InitInstance() {
    UiInitCommonControls();
    // From here on, relative file names resolve against the program's folder and not the folder it
    // was started from.
    SetCurrentDirectoryW(WideFromAnsi(KlxExeDir().c_str()).c_str());
    m_recent.Load();

    m_mode = ChooseRunMode(KlxProgramName().c_str());
    m_vntrPos = m_mode == QuonelRunMode::WalkForward;
    m_dravik = m_mode == QuonelRunMode::Compact;
    if (m_dravik) LOGTRACE("Dravik", 1, "A: TRUE");
    RegisterQuonelFileTypes(m_mode, KlxExeDir().c_str());

    if (m_mode == QuonelRunMode::AutoSave) {
        LOGTRACE("Dravik", 1, "C: VostrelAutoSave");
        RunAutoSaveWatch(m_remote);
        // The watch has run to its end inside this call, and false ends the start-up before any
        // window or document is set up.
        return false;
    }

    if (m_dravik) LOGTRACE("Dravik", 1, "D");
    WriteQuonelChartDefaults();
    if (m_dravik) LOGTRACE("Dravik", 1, "E");

    m_doc.compactMode = m_dravik != 0;
    m_frame = std::make_unique<CMainFrame>(m_doc, m_dravik != 0);
    SetMainWnd(m_frame.get());
    if (!m_frame->CreateFrame()) {
        LOGTRACE("Vostrel", 1, "The main window cannot be created");
        return false;
    }
    HACCEL keys = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    if (keys) {
        // Holds at most 16 shortcuts; entries beyond that in the resource are not copied and would
        // have no effect.
        ACCEL table[16];
        int n = CopyAcceleratorTableW(keys, table, 16);
        SetAccelerators(table, n);
        DestroyAcceleratorTable(keys);
    }
    m_frame->UpdateRecentMenu(m_recent.Files());
    if (m_dravik) LOGTRACE("Dravik", 1, "F");

    CTxt currFile;
    // The remembered file is read only when the command line names none, so currFile stays empty
    // otherwise.
    if (m_commandLineFile.empty()) {
        LOGTRACE("Dravik", 1, "Empty");
        IniReadTxt("Vostrel", "CurrFile", "", currFile);
    }
    QuonelFirstFile first = ChooseFirstFile(m_commandLineFile.c_str(), currFile, KlxExeDir().c_str());
    if (m_dravik) LOGTRACE("Dravik", 1, "G");
    LOGTRACE("Dravik", 1, "I");
    if (first.path.IsEmpty()) {
        KlxMsgBox(m_frame->GetHwnd(), first.missingMessage, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR);
        m_doc.OnNewDocument();
    } else if (!first.fromCommandLine) {
        // The second argument is true only when the chosen path is the one read from the settings.
        // If a fallback file was chosen instead, a failure to open it leaves the stored entry
        // alone.
        OpenRememberedFile(first.path, !currFile.IsEmpty() && std::strcmp(currFile, first.path) == 0);
    } else if (!OpenDocumentFile(first.path)) {
        // The file asked for cannot be shown: the program ends, as its open's box said why.
        return false;
    }
    if (m_dravik) LOGTRACE("Dravik", 1, "H");

    DragAcceptFiles(m_frame->GetHwnd(), TRUE);
    UpdateTitle();
    if (m_dravik) PlaceCompactWindow();
    else ShowWindow(m_frame->GetHwnd(), SW_SHOWMAXIMIZED);
    UpdateWindow(m_frame->GetHwnd());
    // Set last, so the flag stays 0 while the first document is opening and the window is being
    // placed.
    m_startupDone = 1;
    return true;
}

void CQuonelApp::PlaceCompactWindow() {
    HWND window = m_frame->GetHwnd();
    ShowWindow(window, SW_RESTORE);
    // Only the stacking order changes here. The later calls pass SWP_NOZORDER, so moving and
    // sizing the window keeps it on top.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    CTxt placement;
    IniReadTxt("SYS", "DravikPos", "", placement);
    int x = 0, width = 0, y = 0, height = 0;
    if (!placement.IsEmpty()) {
        // The stored order is x, width, y, height: "100,700,100,500" means 700 by 500 at 100,100.
        // All four numbers must be read and lie in 0 to 4096, otherwise the window stays where the
        // restore put it.
        if (std::sscanf(placement, "%d,%d,%d,%d", &x, &width, &y, &height) == 4 && x >= 0 && x <= 4096 &&
            width >= 0 && width <= 4096 && height >= 0 && height <= 4096)
            SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
        return;
    }
    // The first run stores the default and applies the same numbers below, in the order
    // SetWindowPos takes them; change both together.
    IniWriteString("SYS", "DravikPos", "100,700,100,500");
    SetWindowPos(window, nullptr, 100, 100, 700, 500, SWP_NOZORDER);
}

int CQuonelApp::ExitInstance() {
    CKLXGraph::Release(1);
    return CWinApp::ExitInstance();
}

bool CQuonelApp::OpenDocumentFile(const char* path) {
    if (!path || !*path) return false;
    // A failed open returns before the title and the recent list are touched.
    if (!m_doc.OnOpenDocument(path)) return false;
    FollowOpenedFile();
    return true;
}

void CQuonelApp::FollowOpenedFile() {
    // One current path: what the title, Save and the recent files name is the file just opened.
    m_recent.Add(m_doc.set.filePath);
    if (m_frame) m_frame->UpdateRecentMenu(m_recent.Files());
    UpdateTitle();
}

void CQuonelApp::OpenRememberedFile(const char* path, bool remembered) {
    CTxt reason;
    if (m_doc.OnOpenDocument(path, &reason)) {
        FollowOpenedFile();
        return;
    }
    // Cleared before the box appears, so the file is forgotten even if the program is ended while
    // the box is open.
    if (remembered) IniWriteString("Vostrel", "CurrFile", nullptr);
    CTxt message;
    message.Format("The last file cannot be opened:\r\n%s\r\n\r\n%s\r\n\r\nThe program starts with an empty "
                   "document.",
                   path, static_cast<const char*>(reason));
    KlxMsgBox(m_frame->GetHwnd(), message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR);
    m_doc.OnNewDocument();
}

void CQuonelApp::PromptOpenFile() {
    CTxt path;
    if (QuonelAskOpenFile(GetMainHwnd(), kQuonelOpenFilter, "", path)) OpenDocumentFile(path);
}

void CQuonelApp::UpdateTitle() {
    // Does nothing until the window exists and after it is gone, so callers need no check of their
    // own.
    if (!m_frame || !m_frame->IsWindow()) return;
    CTxt title = m_doc.GetTitle();
    m_frame->SetWindowTxt(title.IsEmpty() ? kQuonelBoxTitle : static_cast<const char*>(title));
}

bool CQuonelApp::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CQuonelApp> map[] = {
        {KLX_CN_COMMAND, ID_APP_ABOUT, ID_APP_ABOUT, &CQuonelApp::OnAppAbout},
        {KLX_CN_COMMAND, ID_FILE_NEW, ID_FILE_NEW, &CQuonelApp::OnFileNew},
        {KLX_CN_COMMAND, ID_FILE_OPEN, ID_FILE_OPEN, &CQuonelApp::OnFileOpen},
        {KLX_CN_COMMAND, ID_FILE_SAVE, ID_FILE_SAVE, &CQuonelApp::OnFileSave},
        {KLX_CN_COMMAND, ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, &CQuonelApp::OnFileSaveAs},
        {KLX_CN_COMMAND, ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CQuonelApp::OnRecentFile},
        {KLX_CN_COMMAND, ID_APP_EXIT, ID_APP_EXIT, &CQuonelApp::OnAppExit},
    };
    return RouteCommand(*this, map, cmd);
}

void CQuonelApp::OnAppAbout(unsigned) {
    CQuonelAboutDlg about;
    about.Run(GetMainHwnd());
}

void CQuonelApp::OnFileOpen(unsigned) { PromptOpenFile(); }

void CQuonelApp::OnFileNew(unsigned) {
    m_doc.OnNewDocument();
    UpdateTitle();
}

void CQuonelApp::OnFileSave(unsigned) {
    CTxt path = m_doc.GetSavePath();
    // A document without a save path has to be given a name first.
    if (path.IsEmpty()) return OnFileSaveAs(0);
    if (m_doc.OnSaveDocument(path)) {
        m_recent.Add(m_doc.set.filePath);
        if (m_frame) m_frame->UpdateRecentMenu(m_recent.Files());
        UpdateTitle();
    }
}

void CQuonelApp::OnFileSaveAs(unsigned) {
    std::wstring file = WideFromAnsi(m_doc.GetSavePath());
    // The dialog wants backslashes in its initial file name.
    for (wchar_t& c : file)
        if (c == L'/') c = L'\\';
    // The dialog reads the proposed name from this buffer and writes the chosen one back into it,
    // so it needs room for a long path; the zeros end the proposed name.
    file.resize(4096, L'\0');
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetMainHwnd();
    // Pairs of caption and pattern, each ended by a zero; the literal's own closing zero ends the
    // list.
    ofn.lpstrFilter = L"Vostrel Files (*.qonl)\0*.qonl\0All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = L"qonl";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&ofn)) return;
    // Going through c_str stops at the first zero and drops the rest of the buffer.
    if (m_doc.OnSaveDocument(AnsiFromWide(file.c_str()).c_str())) {
        m_recent.Add(m_doc.set.filePath);
        if (m_frame) m_frame->UpdateRecentMenu(m_recent.Files());
        UpdateTitle();
    }
}

void CQuonelApp::OnRecentFile(unsigned id) {
    int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
    const char* path = m_recent.Files().GetAtTxt(index);
    if (!path) return;
    // Copied because Remove, and the Add that follows a successful open, change the list that path
    // may point into.
    CTxt file = path;
    // A negative size stands for a file that cannot be found; an empty file has size 0 and goes on
    // to the open.
    if (FileSize(file) < 0) {
        CTxt message;
        message.Format("Cannot find file %s", static_cast<const char*>(file));
        KlxMsgBox(GetMainHwnd(), message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR);
        m_recent.Remove(file);
        if (m_frame) m_frame->UpdateRecentMenu(m_recent.Files());
        return;
    }
    OpenDocumentFile(file);
}

void CQuonelApp::OnAppExit(unsigned) {
    // Destroys the window only; the frame object lives on until the application's destructor.
    if (m_frame && m_frame->IsWindow()) m_frame->DestroyWindow();
}
