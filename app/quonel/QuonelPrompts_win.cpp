/*
 * Answers the position set's prompts with Windows dialogs and cursors, turning their outcomes into
 * 1 for accepted and 0 for not.
 */
#include "app/quonel/QuonelPrompts.h"
#include "Core/TxtArray.h"
#include "app/quonel/FileDialogs.h"
#include "ui/DlgDyn.h"

int CQuonelPrompts::AskOpenFile(void* parent, const char* filter, const char* initialName, CTxt& path) {
    return QuonelAskOpenFile(static_cast<HWND>(parent), filter, initialName, path) ? 1 : 0;
}

int CQuonelPrompts::ShowForm(const char* caption, const CTxtArray& lines, CTxtArray& values) {
    CDlgDyn form;
    // The form works on a copy, and values is replaced only after acceptance, so a cancelled form
    // leaves the caller's values untouched.
    CTxtArray edited;
    edited.AddArray(lines);
    if (form.ShowForm(caption, &edited, 1) != 1) return 0;
    values.RemoveAll();
    values.AddArray(form.m_lines);
    return 1;
}

void CQuonelPrompts::WaitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }
