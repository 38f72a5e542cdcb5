#pragma once
// CDlgSettings: the settings dialog (System Setup) on the document's position set: time-of-day
// interval, comparison statistic, root joining, Bollinger band, starting capital and the equity and
// drawdown switches, and the way into the detailed configuration. Apply writes the chart and
// capital keys and ends with IDOK; the caller then applies the values to the set
// (ApplySetupToSet).
#include "app/quonel/DlgSettingsValues.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

class CDlgSettings : public CDialog, public CDlgSettingsValues {
public:
    // The dialog's result, -1 when it cannot be shown.
    INT_PTR Run(HWND owner);

protected:
    int OnInitDialog() override;
    void OnOK() override;
    bool DoDataExchange(bool save) override;
    bool OnCommand(const CCommand& cmd) override;

private:
    void OnDetailedConfig(unsigned id);
    // The time-of-day text and the comparison choice as the settings give them.
    void ShowGroupingSettings();

    CComboBox m_compare;
};
