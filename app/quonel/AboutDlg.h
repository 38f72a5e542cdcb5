#pragma once
// CQuonelAboutDlg: the About box (dialog resource 100): the version, a help button that opens the
// help page and stays open, and Close.
#include "ui/Dialog.h"

constexpr const char* kQuonelHelpPage = "https://quonel.example.com/help";

class CQuonelAboutDlg : public CDialog {
public:
    INT_PTR Run(HWND owner);

protected:
    void OnOK() override;
};
