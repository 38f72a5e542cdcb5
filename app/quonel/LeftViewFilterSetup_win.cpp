// The tree view's Filter Positions and System Setup commands.
#include "Core/Launch.h"
#include "Core/MsgBox.h"
#include "app/quonel/DlgFilter.h"
#include "app/quonel/DlgSettings.h"
#include "app/quonel/LeftView.h"
#include "app/quonel/QuonelTexts.h"
#include "app/quonel/QuonelView.h"
#include "ui/KLXChartWnd.h"

namespace {

// A step that fails without filling its error text still shows a message, because the fallback
// stands in for an empty one.
void ErrorBox(HWND owner, const CTxt& text, const char* fallback) {
    KlxMsgBox(owner, text.IsEmpty() ? fallback : static_cast<const char*>(text), kQuonelBoxTitle, KLX_MB_OK);
}

}  // namespace

void CLeftView::FilterPositions() {
    HWND frame = GetParent(m_hWnd);
    CPosSet& set = m_doc.set;
    CDlgFilter dialog;
    const INT_PTR result = dialog.Run(frame);
    CTxt error;
    if (result == IDOK) {
        CTxt filter;
        // The || keeps Filter from running when no filter text could be built.
        if (dialog.BuildFilterText(filter, error) < 0 || set.Filter(filter, error) < 0) {
            ErrorBox(frame, error, "The filter could not be applied.");
            return;
        }
        if (Refresh(&error) < 0) ErrorBox(frame, error, "The positions could not be shown.");
    } else if (result == kFilterResultOverlap) {
        CTxt report;
        if (set.CheckOverlap(dialog.overlapFile, error, &report) < 0) {
            ErrorBox(frame, error, "The overlap check failed.");
            return;
        }
        if (Refresh(&error) < 0) ErrorBox(frame, error, "The positions could not be shown.");
        if (!report.IsEmpty()) LaunchProgram(report, 0);
    } else if (result == kFilterResultUndo) {
        // A copy is passed because Open works on the set that owns currentFile, and a reference
        // into it could change during the call.
        const CTxt file = set.currentFile;
        if (set.Open(file, error, 0) < 0) {
            ErrorBox(frame, error, "The file could not be opened again.");
            return;
        }
        if (Refresh(&error) < 0) ErrorBox(frame, error, "The positions could not be shown.");
    }
}

void CLeftView::SystemSetup() {
    HWND frame = GetParent(m_hWnd);
    CPosSet& set = m_doc.set;
    CDlgSettings dialog;
    dialog.set = &set;
    const INT_PTR result = dialog.Run(frame);
    // A detailed configuration re-reads the set's settings, which lets go of the chart.
    if (!set.chart)
        if (CKLXChartWnd* chart = m_right.GetChart()) set.chart = chart;
    if (result != IDOK) return;

    // Both are read before ApplySetupToSet and Open can change the set. Type 3 with no current
    // group counts as a group overview, and the end of this method then brings back "GrpAll/3".
    const int shownType = set.shownGroupType;
    const bool groupOverview = shownType > 0 && !set.currentGroup;
    // Nothing leaves the window as it is, Redisplay runs the all-positions view again under the
    // same tree, and Reopen goes on to read the file again with the new settings.
    switch (ApplySetupToSet(dialog, set)) {
        case SetupFollowUp::Nothing:
            return;
        case SetupFollowUp::Redisplay:
            Redisplay(0);
            return;
        case SetupFollowUp::Reopen:
            break;
    }
    CTxt error;
    // An empty document has no file to read again; its tree follows the settings all the same.
    if (!set.filePath.IsEmpty()) {
        const CTxt file = set.filePath;
        if (set.Open(file, error, 0) < 0) {
            ErrorBox(frame, error, "The file could not be opened again.");
            return;
        }
    }
    // Refresh would run "PosAll" and lose the overview, so the tree is built alone here and the
    // group view is run after it.
    if (groupOverview) {
        if (BuildTree(&error) < 0) ErrorBox(frame, error, "The tree could not be built.");
        Redisplay(shownType);
    } else if (Refresh(&error) < 0) {
        ErrorBox(frame, error, "The positions could not be shown.");
    }
}
