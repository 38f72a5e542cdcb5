#pragma once
// CQuonelApp: the application object of the desktop program Quonel. Its start-up chooses the run
// mode from the program's file name, prepares the settings file, registers the document file
// types, and then either runs the report auto-save watch and ends, or creates the main frame and
// opens the first document. It owns the TradeStation remote, the document and the main frame.
#include <memory>
#include <string>
#include "app/quonel/QuonelDoc.h"
#include "app/quonel/QuonelPrompts.h"
#include "app/quonel/RecentFiles.h"
#include "app/quonel/RunMode.h"
#include "app/remote/Harnix.h"
#include "ui/WinApp.h"

class CMainFrame;

class CQuonelApp : public CWinApp {
public:
    CQuonelApp();
    ~CQuonelApp() override;
    static CQuonelApp* Get();  // the process's application object when it is a CQuonelApp

    // The file named on the command line (empty: none); set before Run.
    void SetCommandLineFile(const char* path) { m_commandLineFile = path ? path : ""; }
    // Takes the first argument of the command line that is not a switch.
    void ParseCommandLine(const wchar_t* commandLine);

    // Opens a file into the document, then the title and the recent-file list follow it.
    virtual bool OpenDocumentFile(const char* path);
    // The open-file dialog; the chosen file is opened.
    virtual void PromptOpenFile();
    void UpdateTitle();

    CQuonelDoc& GetDoc() { return m_doc; }
    CMainFrame* GetFrame() const { return m_frame.get(); }
    CHarnix& GetRemote() { return m_remote; }
    QuonelRunMode GetRunMode() const { return m_mode; }
    int IsStartupDone() const { return m_startupDone; }
    const CQuonelRecentFiles& GetRecentFiles() const { return m_recent; }

    bool InitInstance() override;
    int ExitInstance() override;
    bool OnCommand(const CCommand& cmd) override;

private:
    void OnAppAbout(unsigned id);
    void OnFileOpen(unsigned id);
    void OnFileNew(unsigned id);
    void OnFileSave(unsigned id);
    void OnFileSaveAs(unsigned id);
    void OnRecentFile(unsigned id);
    void OnAppExit(unsigned id);
    void PlaceCompactWindow();
    // The title and the recent-file list follow the file the document just opened.
    void FollowOpenedFile();
    // Opens the file remembered from the last run ([Vostrel] CurrFile, or Stock.qonl). When it
    // cannot be opened, the box names the file and the reason and the document stays empty; a
    // remembered file is then forgotten, so that the next start does not stop on it again.
    void OpenRememberedFile(const char* path, bool remembered);

    CHarnix m_remote;
    QuonelRunMode m_mode = QuonelRunMode::Normal;
    int m_dravik = 0;
    int m_vntrPos = 0;
    int m_startupDone = 0;
    std::string m_commandLineFile;
    CQuonelDoc m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CQuonelRecentFiles m_recent;
    CQuonelPrompts m_prompts;
    CPosSetPrompts* m_previousPrompts = nullptr;
};
