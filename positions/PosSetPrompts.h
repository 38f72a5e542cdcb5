#pragma once
// What the set's merge, comparison and analysis export ask of the user and of the desktop: the
// open-file dialog, a run-time form, a message box, opening a written report with its program and
// the wait cursor. The desktop program puts in its own prompts (the system's open-file dialog and
// the run-time form dialog); tests put in fakes. One process-wide instance, used on the interface
// thread only.
//
// The default prompts have no dialogs: the open-file dialog and the form answer as cancelled, the
// message goes to the replaceable message box (Core/MsgBox.h) and the report opens through the
// program launcher (Core/Launch.h).
class CTxt;
class CTxtArray;

// Title of the set's message boxes.
constexpr const char* POSSET_MESSAGE_TITLE = "Trading Vostrel";

class CPosSetPrompts {
public:
    virtual ~CPosSetPrompts() = default;

    // The open-file dialog; the file and its folder must exist. filter: pairs of "name|patterns"
    // ending with "||"; initialName: the proposed file (backslashes), may be empty. 1 with the chosen
    // file in path, 0 when cancelled.
    virtual int AskOpenFile(void* parent, const char* filter, const char* initialName, CTxt& path);

    // A form built at run time: caption and one line per field, "Kind|Label|Width|Text" (kind
    // "Edit" is an edit field). 1 for OK with the edited text of line i in values entry i; else
    // cancelled (values unchanged).
    virtual int ShowForm(const char* caption, const CTxtArray& lines, CTxtArray& values);

    // A top-most box titled POSSET_MESSAGE_TITLE with OK; icon is KLX_MB_ICONINFORMATION or
    // KLX_MB_ICONERROR. The window that had the focus gets focus and mouse capture back.
    virtual void ShowMessage(const char* text, unsigned icon);

    // Opens a written report (CSV, HTML) with the program the system gives its type; the launcher's
    // result (1 started, negative failed).
    virtual int OpenReport(const char* path);

    // The wait cursor on (true) or off during a long operation.
    virtual void WaitCursor(bool on);

    // A top-most question box titled POSSET_MESSAGE_TITLE with Yes and No; true for Yes.
    virtual bool AskYesNo(const char* text);

    // Opens a written CSV report in the spreadsheet program (Core/Launch.h ViewCSV, mode X); the
    // launcher's result.
    virtual int OpenInSpreadsheet(const char* path);
};

// The prompts in use.
CPosSetPrompts& PosSetPrompts();
// Puts prompts in place (null: the default prompts again); returns the ones replaced. The caller
// keeps ownership.
CPosSetPrompts* PosSetSetPrompts(CPosSetPrompts* prompts);

// The wait cursor for the life of a scope.
class CPosWaitCursor {
public:
    CPosWaitCursor() { PosSetPrompts().WaitCursor(true); }
    ~CPosWaitCursor() { PosSetPrompts().WaitCursor(false); }
    CPosWaitCursor(const CPosWaitCursor&) = delete;
    CPosWaitCursor& operator=(const CPosWaitCursor&) = delete;
};
