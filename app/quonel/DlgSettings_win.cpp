/*
 * Builds and runs the settings dialog, moving its values between the controls and the members
 * inherited from CDlgSettingsValues. On opening, the combo box is attached, the members are loaded
 * from the set and the INI file, and the base class then completes the initialisation. Apply
 * collects the controls, has the texts checked and writes the INI keys, but leaves the set alone;
 * changing it is the caller's step. The detailed configuration can alter the same settings, so the
 * dialog reloads its fields after it.
 */
#include "app/quonel/DlgSettings.h"

#include "Core/Ini.h"
#include "app/quonel/DetailedConfig.h"
#include "app/quonel/QuonelDlgLayout.h"
#include "positions/PosSet.h"

namespace {

// A caption on the left and a check box beside it.
struct CheckRow {
    const char* caption;
    int id;
    const char* text;
};

// The template gives each row here its own line. A new row also needs a member and an
// ExchangeCheck call in DoDataExchange, or its state is lost.
constexpr CheckRow kChecks[] = {
    {"Sort by End Date:", kSetupSortByExitId, " (default: sort by Start Dates)"},
    {"Drawdown absolute:", kSetupDrawdownAbsId, " (default: from recent peak)"},
    {"Drawdown Histogram:", kSetupHistogramId, " (default: Histogram)"},
};

// y is the top of the current line and moves by 18 for each one. The last check box stands at 136
// and the buttons at 160, ending at 175 of the 186 units; one more line would need a taller
// dialog.
void BuildSettingsTemplate(CDynDlgTemplate& t) {
    StartQuonelDialog(t, "Dialog", 310, 186);
    int y = 10;
    t.AddItem(8, y + 2, 140, 10, 0xFFFF, kQuonelDlgLabel, "Static", "TimeOfDay Interval:");
    t.AddItem(150, y, 40, 13, kSetupTimeOfDayId, kQuonelDlgEdit, "Edit", "");
    t.AddItem(196, y + 2, 100, 10, 0xFFFF, kQuonelDlgLabel, "Static", "(in Minutes)");
    y += 18;
    t.AddItem(8, y + 2, 140, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Comparison Value:");
    // CBS_SORT orders the entries by their text, so an entry's place in the list says nothing
    // about which statistic it is; OnOK reads the item data instead. The height of 120 includes
    // the open list.
    t.AddItem(150, y, 150, 120, kSetupCompareId,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT, "ComboBox", "");
    y += 18;
    t.AddItem(8, y + 2, 140, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Join Future Contracts to the Root:Symbol:");
    t.AddItem(150, y, 150, 12, kSetupJoinRootId, kQuonelDlgCheck, "Button", "  (Example ESZ04, ESX04.. to @ES)");
    y += 18;
    t.AddItem(8, y + 2, 80, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Bollinger Settings:");
    t.AddItem(120, y + 2, 28, 10, 0xFFFF, kQuonelDlgLabel, "Static", "StdDev");
    t.AddItem(150, y, 26, 13, kSetupDeviationId, kQuonelDlgEdit, "Edit", "");
    t.AddItem(182, y + 2, 16, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Avg");
    t.AddItem(200, y, 22, 13, kSetupLengthId, kQuonelDlgEdit, "Edit", "");
    t.AddItem(228, y + 2, 22, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Width");
    t.AddItem(252, y, 18, 13, kSetupWidthId, kQuonelDlgEdit, "Edit", "");
    y += 18;
    t.AddItem(8, y + 2, 140, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Startup Equity ($):");
    t.AddItem(150, y, 60, 13, kSetupCapitalId, kQuonelDlgEdit, "Edit", "");
    for (const CheckRow& row : kChecks) {
        y += 18;
        t.AddItem(8, y + 2, 140, 10, 0xFFFF, kQuonelDlgLabel, "Static", row.caption);
        t.AddItem(150, y, 150, 12, static_cast<unsigned short>(row.id), kQuonelDlgCheck, "Button", row.text);
    }
    y += 24;
    t.AddItem(8, y, 50, 15, IDOK, kQuonelDlgButton | BS_DEFPUSHBUTTON, "Button", "&Apply");
    t.AddItem(64, y, 50, 15, IDCANCEL, kQuonelDlgButton, "Button", "Cancel");
    t.AddItem(200, y, 100, 15, kSetupDetailedId, kQuonelDlgButton, "Button", "Detailed &Configuration");
}

}  // namespace

INT_PTR CDlgSettings::Run(HWND owner) {
    CDynDlgTemplate dialogTemplate;
    BuildSettingsTemplate(dialogTemplate);
    return RunModal(dialogTemplate, owner);
}

// The interval comes from the INI file, with 15 when the key is absent, and not from the set. The
// combo box must already be attached, as its handle is passed on to be filled.
void CDlgSettings::ShowGroupingSettings() {
    timeOfDayText.Format("%d", IniGetInt("Vostrel", "TOD_Incr", 15));
    if (set) set->FillCompStatsCombo(m_compare.GetHwnd());
}

int CDlgSettings::OnInitDialog() {
    // Attaching comes first because ShowGroupingSettings fills the box through m_compare. The
    // limits set next restrict typing only; texts placed by the program are not cut by them.
    m_compare.Attach(GetDlgItem(kSetupCompareId));
    ::SendMessageW(GetDlgItem(kSetupDeviationId), EM_LIMITTEXT, kSetupDeviationChars, 0);
    ::SendMessageW(GetDlgItem(kSetupLengthId), EM_LIMITTEXT, kSetupLengthChars, 0);
    ::SendMessageW(GetDlgItem(kSetupWidthId), EM_LIMITTEXT, kSetupWidthChars, 0);
    // Without a set the members keep their initial values and the combo box is not filled.
    if (set) {
        ShowGroupingSettings();
        LoadFromSet();
    }
    return CDialog::OnInitDialog();
}

bool CDlgSettings::DoDataExchange(bool save) {
    bool ok = ExchangeText(save, kSetupTimeOfDayId, timeOfDayText);
    // The call stands before "&& ok" so that it runs even when an earlier exchange failed; the
    // other way round, one failure would skip all later fields.
    ok = ExchangeCheck(save, kSetupJoinRootId, joinRoot) && ok;
    ok = ExchangeText(save, kSetupDeviationId, deviationText) && ok;
    ok = ExchangeText(save, kSetupLengthId, lengthText) && ok;
    ok = ExchangeText(save, kSetupWidthId, widthText) && ok;
    ok = ExchangeText(save, kSetupCapitalId, capitalText) && ok;
    ok = ExchangeCheck(save, kSetupSortByExitId, sortByExit) && ok;
    ok = ExchangeCheck(save, kSetupDrawdownAbsId, drawdownAbsolute) && ok;
    ok = ExchangeCheck(save, kSetupHistogramId, drawdownHistogram) && ok;
    return ok;
}

bool CDlgSettings::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CDlgSettings> map[] = {
        {KLX_CN_COMMAND, kSetupDetailedId, kSetupDetailedId, &CDlgSettings::OnDetailedConfig},
    };
    return RouteCommand(*this, map, cmd) || CDialog::OnCommand(cmd);
}

// Nothing is written until every number has been accepted. A refused text names its control, and
// the dialog stays open for the correction.
void CDlgSettings::OnOK() {
    if (!UpdateData(true)) return;
    CTxt error;
    if (const int field = TakeNumbers(error)) {
        RefuseDialogField(m_hWnd, field, error);  // not a number: nothing is written
        return;
    }
    const int selected = m_compare.GetCurSel();
    // With nothing selected compareStat keeps its value, initially -1, which ApplySetupToSet takes
    // as keeping the set's statistic.
    if (selected >= 0) compareStat = static_cast<int>(m_compare.SendMsg(CB_GETITEMDATA, static_cast<WPARAM>(selected)));
    WriteSettings();
    EndDialog(IDOK);
}

void CDlgSettings::OnDetailedConfig(unsigned) {
    // Without a positive result the fields keep what the user has typed. After one, typed values
    // not yet applied are replaced by the reloaded ones.
    if (RunDetailedConfig() <= 0 || !set) return;
    // The configuration changed the INI file: show what the set now reads from it.
    set->LoadSettings();
    // Both calls only fill members; UpdateData(false) then brings them to the controls.
    // LoadFromSet copies from the set, so the set has to reload its settings first.
    ShowGroupingSettings();
    LoadFromSet();
    UpdateData(false);
}
