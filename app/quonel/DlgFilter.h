#pragma once
// CDlgFilter: the position filter dialog ("Position Filter"). It collects the filter criteria
// (app/quonel/DlgFilterValues.h) or picks a position file to filter overlapping positions against.
// Ends with IDOK (apply the filter), kFilterResultUndo, kFilterResultOverlap or IDCANCEL.
#include "app/quonel/DlgFilterValues.h"
#include "ui/Dialog.h"

class CDlgFilter : public CDialog, public CDlgFilterValues {
public:
    // The dialog's result, -1 when it cannot be shown.
    INT_PTR Run(HWND owner);

protected:
    void OnOK() override;
    bool DoDataExchange(bool save) override;
    bool OnCommand(const CCommand& cmd) override;

private:
    void OnUndo(unsigned id);
    void OnOverlap(unsigned id);
};
