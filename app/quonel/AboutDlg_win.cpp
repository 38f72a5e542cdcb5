/*
 * Runs the About box from a dialog resource of the program itself and uses its OK button for help
 * instead of closing.
 */
#include "app/quonel/AboutDlg.h"
#include "Core/Launch.h"
#include "app/quonel/Resource.h"

INT_PTR CQuonelAboutDlg::Run(HWND owner) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* dialogTemplate = loaded ? LockResource(loaded) : nullptr;
    if (!dialogTemplate) return -1;
    InitModalIndirect(dialogTemplate, owner);
    return DoModal();
}

void CQuonelAboutDlg::OnOK() {
    // The help button opens the help page; the box stays open.
    HWND button = GetDlgItem(IDOK);
    // Disabled so that it takes no second click while OpenBrowser() runs; SetFocus() then restores
    // the focus for the keyboard.
    EnableWindow(button, FALSE);
    OpenBrowser(kQuonelHelpPage, 0);
    EnableWindow(button, TRUE);
    SetFocus(button);
}
