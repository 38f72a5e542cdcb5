/*
 * Builds the position filter dialog in memory, moves its fields to and from the inherited filter
 * values and ends with a code for the chosen action. Applying reads and checks the fields first;
 * undoing and overlap filtering end the dialog without reading them. The filter itself is not run
 * here: the caller acts on the result code and the values left in the object.
 */
#include "app/quonel/DlgFilter.h"

#include "Core/ProgramFolder.h"
#include "app/quonel/FileDialogs.h"
#include "app/quonel/QuonelDlgLayout.h"

namespace {

// One row of a labelled edit field with its hint, in dialog units.
struct EditRow {
    const char* label;
    int id;
    const char* hint;
};

constexpr EditRow kRows[] = {
    {"Symbol:", kFilterIncludedId, "(Include Sym1,Sym2,...)"},
    {"Symbol:", kFilterExcludedId, "(Exclude Sym1,Sym2,...)"},
    {"Time:", kFilterTimesId, "(10:00-11:15,13:00-14:15,...)"},
    {"WeekDay:", kFilterWeekdaysId, "(Mon,Wed,Fri,..)"},
    {"EntryFilter:", kFilterEntryId, "(0=never, 50%, 100%=always)"},
    {"ExitFilter:", kFilterExitId, "(0=never, 50%, 100%=always)"},
};

// y runs down the dialog: dates at 10, six rows 18 apart down to 118, check boxes at 138, buttons
// at 160. The buttons end at 175, just inside the height of 176, so a further row needs a taller
// dialog.
void BuildFilterTemplate(CDynDlgTemplate& t) {
    StartQuonelDialog(t, "Position Filter", 330, 176);
    int y = 10;
    t.AddItem(8, y + 2, 50, 10, 0xFFFF, kQuonelDlgLabel, "Static", "Date:");
    t.AddItem(60, y, 80, 13, kFilterFromDateId, kQuonelDlgEdit, "Edit", "");
    t.AddItem(146, y + 2, 14, 10, 0xFFFF, kQuonelDlgLabel, "Static", "to");
    t.AddItem(162, y, 80, 13, kFilterToDateId, kQuonelDlgEdit, "Edit", "");
    for (const EditRow& row : kRows) {
        y += 18;
        t.AddItem(8, y + 2, 50, 10, 0xFFFF, kQuonelDlgLabel, "Static", row.label);
        t.AddItem(60, y, 120, 13, static_cast<unsigned short>(row.id), kQuonelDlgEdit, "Edit", "");
        t.AddItem(186, y + 2, 136, 10, 0xFFFF, kQuonelDlgLabel, "Static", row.hint);
    }
    y += 20;
    t.AddItem(60, y, 70, 12, kFilterLongsId, kQuonelDlgCheck, "Button", "&Longs only");
    t.AddItem(140, y, 70, 12, kFilterShortsId, kQuonelDlgCheck, "Button", "&Shorts only");
    y += 22;
    t.AddItem(8, y, 60, 15, IDOK, kQuonelDlgButton | BS_DEFPUSHBUTTON, "Button", "&Apply Filter");
    t.AddItem(74, y, 80, 15, kFilterUndoId, kQuonelDlgButton, "Button", "&Undo Filter(Reload)");
    t.AddItem(160, y, 114, 15, kFilterOverlapId, kQuonelDlgButton, "Button", "Filter out &Overlapping Positions");
    t.AddItem(280, y, 42, 15, IDCANCEL, kQuonelDlgButton, "Button", "&Close");
}

}  // namespace

INT_PTR CDlgFilter::Run(HWND owner) {
    CDynDlgTemplate dialogTemplate;
    BuildFilterTemplate(dialogTemplate);
    // The template is a local object, which is enough because the modal run ends before this
    // function returns.
    return RunModal(dialogTemplate, owner);
}

bool CDlgFilter::DoDataExchange(bool save) {
    // Each exchange stands before "&& ok", so it runs even after an earlier one failed. With ok in
    // front, the first failure would skip the fields after it.
    bool ok = ExchangeText(save, kFilterFromDateId, fromDate);
    ok = ExchangeText(save, kFilterToDateId, toDate) && ok;
    ok = ExchangeText(save, kFilterIncludedId, includedSymbols) && ok;
    ok = ExchangeText(save, kFilterExcludedId, excludedSymbols) && ok;
    ok = ExchangeText(save, kFilterTimesId, timesOfDay) && ok;
    ok = ExchangeText(save, kFilterWeekdaysId, weekdays) && ok;
    ok = ExchangeText(save, kFilterEntryId, entryFilter) && ok;
    ok = ExchangeText(save, kFilterExitId, exitFilter) && ok;
    ok = ExchangeCheck(save, kFilterLongsId, longsOnly) && ok;
    ok = ExchangeCheck(save, kFilterShortsId, shortsOnly) && ok;
    return ok;
}

bool CDlgFilter::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CDlgFilter> map[] = {
        {KLX_CN_COMMAND, kFilterUndoId, kFilterUndoId, &CDlgFilter::OnUndo},
        {KLX_CN_COMMAND, kFilterOverlapId, kFilterOverlapId, &CDlgFilter::OnOverlap},
    };
    // Commands that the map does not take go on to CDialog.
    return RouteCommand(*this, map, cmd) || CDialog::OnCommand(cmd);
}

void CDlgFilter::OnOK() {
    if (!UpdateData(true)) return;
    CTxt error;
    // Checked while the dialog is still open, so the user can correct the field; otherwise
    // BuildFilterText() would refuse the same text after the dialog had closed.
    if (const int field = FindSeparatorField(error)) {
        RefuseDialogField(m_hWnd, field, error);
        return;
    }
    EndDialog(IDOK);
}

void CDlgFilter::OnUndo(unsigned) { EndDialog(kFilterResultUndo); }

void CDlgFilter::OnOverlap(unsigned) {
    CTxt initialName, pattern, filter, path;
    initialName.Format("%s/*.%s", KlxExeDir().c_str(), "qonl");
    initialName.MakeFnDOS();
    pattern.Format("*.%s", "qonl");
    // Pairs of a label and a pattern, closed by "||": the first pair becomes "Filter Positions
    // File|*.qonl".
    filter.Format("Filter Positions File|%s|All Files (*.*)|*.*||", static_cast<const char*>(pattern));
    if (!QuonelAskOpenFile(m_hWnd, filter, initialName, path)) return;  // the filter dialog stays
    path.MakeFn();
    // Set only once a file was chosen, so a cancelled choice leaves the earlier name in place.
    overlapFile = path;
    EndDialog(kFilterResultOverlap);
}
