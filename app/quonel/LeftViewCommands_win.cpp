// The program's own commands (menus, popup menus, toolbar: 32771-32871). Each runs on the tree
// item right-clicked last, between common steps: wait cursor, the list's redrawing held, the main
// window's title kept, and the right pane refreshed at the end. Commands map to their bodies
// through one table; an identifier without a row runs the common steps only.
#include "app/quonel/LeftView.h"
#include <string>
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/StrUtil.h"
#include "app/quonel/MenuCommandSteps.h"
#include "app/quonel/PositionFileWrite.h"
#include "app/quonel/QuonelApp.h"
#include "app/quonel/QuonelTexts.h"
#include "app/quonel/QuonelView.h"
#include "app/quonel/Resource.h"
#include "app/quonel/TreeModel.h"
#include "positions/PosRec.h"
#include "positions/PosSetPrompts.h"
#include "ui/DlgPrompt.h"

// Runs one menu command and is then discarded. Run reads the current tree item into m_image and
// m_data, calls the body that the table names for the identifier, and restores the window
// afterwards. The bodies rely on these two fields, so they are meant to be reached through Run
// only.
class CLeftViewCommands {
public:
    CLeftViewCommands(CLeftView& view, unsigned id);
    void Run();

private:
    using Body = void (CLeftViewCommands::*)();
    struct Row {
        unsigned id;
        Body body;
    };
    static const Row kRows[];

    void Merge();
    void FilterPositions();
    void SystemSetup();
    void ManagePositions();
    void Overview();
    void EquityChart();
    void PercentChart();
    void PositionList();
    void Statistics();
    void FillDates();
    void Redraw();
    void MonteCarlo();
    void DrawdownStyle();
    void ExportPositionList();
    void ExportStatistics();
    void BandStyle();
    void ExportNewFile();
    void Capture();
    void CapitalAnalysis();
    void DistributionAmount();
    void DistributionPercent();
    void EditLabel();
    void DeletePosition();
    void ClipboardImport();
    void ViewOnPlatform();
    void DailyChart();

    // A plain OK box with the text on the main window; nothing when the failing step has shown its
    // own box already (no text).
    void ErrorBox(const char* text) const;
    void InfoBox(const char* text) const;
    // The current item (or the last clicked, or the root) as a chart, or as a list with [Vostrel]
    // Stats set to stats; exportFlag 1 also writes the list to a file.
    void ShowChartItem();
    void ShowListItem(const char* stats, int exportFlag);
    void RefreshOrBox();
    // The position of the current item; null unless it is a position item whose position exists.
    CPosRec* CurrentPosition() const;
    // After the set was written to its position file: that file is the one shown from now on, so
    // every later reload reads what was written.
    void FollowWrittenFile();
    // The statistics and groups after positions were removed.
    void Regroup();

    CLeftView& m_view;
    CQuonelDoc& m_doc;
    CPosSet& m_set;
    unsigned m_id;
    HWND m_main;
    // For a position item this is the position's number counted from 1; it stays 0 when there is
    // no current item or it cannot be read.
    int m_data = 0;    // item data of the current item
    int m_image = -1;  // its image
};

// Run takes the first row that matches, so an identifier belongs here once, while two identifiers
// may share a body, as ID_CMD_ATTACH and ID_CMD_POSLIST do. A new command needs its row here as
// well as its method.
const CLeftViewCommands::Row CLeftViewCommands::kRows[] = {
    {ID_CMD_MERGE, &CLeftViewCommands::Merge},
    {ID_CMD_FILTER, &CLeftViewCommands::FilterPositions},
    {ID_CMD_SETTINGS, &CLeftViewCommands::SystemSetup},
    {ID_CMD_MANAGE, &CLeftViewCommands::ManagePositions},
    {ID_CMD_OVERVIEW, &CLeftViewCommands::Overview},
    {ID_CMD_EQUITY, &CLeftViewCommands::EquityChart},
    {ID_CMD_POSLIST, &CLeftViewCommands::PositionList},
    {ID_CMD_STATS, &CLeftViewCommands::Statistics},
    {ID_CMD_FILL_DATES, &CLeftViewCommands::FillDates},
    {ID_CMD_REDRAW, &CLeftViewCommands::Redraw},
    {ID_CMD_MONTECARLO, &CLeftViewCommands::MonteCarlo},
    {ID_CMD_EQUITY_STYLE, &CLeftViewCommands::DrawdownStyle},
    {ID_CMD_EXPORT_POSLIST, &CLeftViewCommands::ExportPositionList},
    {ID_CMD_EXPORT_STATS, &CLeftViewCommands::ExportStatistics},
    {ID_CMD_BAND_STYLE, &CLeftViewCommands::BandStyle},
    {ID_CMD_ATTACH, &CLeftViewCommands::PositionList},
    {ID_CMD_EXPORT_NEW, &CLeftViewCommands::ExportNewFile},
    {ID_CMD_CAPTURE, &CLeftViewCommands::Capture},
    {ID_CMD_HISTORY, &CLeftViewCommands::CapitalAnalysis},
    {ID_CMD_DIST_AMOUNT, &CLeftViewCommands::DistributionAmount},
    {ID_CMD_DIST_PERCENT, &CLeftViewCommands::DistributionPercent},
    {ID_CMD_PERCENT, &CLeftViewCommands::PercentChart},
    {ID_CMD_EDIT_LABEL, &CLeftViewCommands::EditLabel},
    {ID_CMD_DELETE_POS, &CLeftViewCommands::DeletePosition},
    {ID_CMD_CLIPBOARD, &CLeftViewCommands::ClipboardImport},
    {ID_CMD_VIEW_PLATFORM, &CLeftViewCommands::ViewOnPlatform},
    {ID_CMD_DAILY_CHART, &CLeftViewCommands::DailyChart},
};

CLeftViewCommands::CLeftViewCommands(CLeftView& view, unsigned id)
    : m_view(view), m_doc(view.m_doc), m_set(view.m_doc.set), m_id(id), m_main(GetParent(view.GetHwnd())) {}

void CLeftViewCommands::Run() {
    HCURSOR oldCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // Without a current item m_image stays -1 and m_data 0, so CurrentPosition gives null and the
    // commands for one position do nothing.
    if (HTREEITEM current = m_view.m_current) {
        TVITEMA tv = {};
        tv.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_PARAM;
        tv.hItem = current;
        if (m_view.SendMsg(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) {
            m_image = tv.iImage;
            m_data = static_cast<int>(tv.lParam);
        }
        m_view.m_lastClicked = current;
    }
    HWND list = m_view.m_right.GetHwnd();
    // Holds back painting while the body changes the list, so that no half-built state shows.
    if (list) SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    char title[512] = {};
    if (m_main) GetWindowTextA(m_main, title, sizeof title);
    // A copy, not a reference: the body may change currentFile, and the comparison below needs the
    // old name.
    const CTxt shownFile = m_set.currentFile;

    for (const Row& row : kRows) {
        if (row.id != m_id) continue;
        (this->*row.body)();
        break;
    }

    if (list) SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Puts back the title from before the command, undoing what the body did to it. This must come
    // before UpdateTitle, or the new file's title would be overwritten with the old one.
    if (m_main) SetWindowTextA(m_main, title);
    // A command that opened or wrote another file (merge, clipboard import, a write to the
    // position file of an imported list): the title names the file shown now.
    if (StrCmpNoCase(shownFile, m_set.currentFile, 1) != 0)
        if (CQuonelApp* app = CQuonelApp::Get()) app->UpdateTitle();
    m_view.RefreshRight();
    // Changes made while redrawing was off are not painted by themselves when it is turned on
    // again, so the whole pane is marked for painting.
    if (list) InvalidateRect(list, nullptr, TRUE);
    SetCursor(oldCursor);
}

// The filter and settings dialogs and the position editor run through the view's own methods
// (LeftViewFilterSetup_win.cpp, LeftViewManage_win.cpp).
void CLeftViewCommands::FilterPositions() { m_view.FilterPositions(); }
void CLeftViewCommands::SystemSetup() { m_view.SystemSetup(); }
void CLeftViewCommands::ManagePositions() { m_view.ManagePositionsCommand(); }

void CLeftViewCommands::ErrorBox(const char* text) const {
    if (text && *text) KlxMsgBox(m_main, text, kQuonelBoxTitle, KLX_MB_OK);
}

void CLeftViewCommands::InfoBox(const char* text) const {
    KlxMsgBox(m_main, text, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONINFORMATION | KLX_MB_TOPMOST);
}

void CLeftViewCommands::RefreshOrBox() {
    CTxt error;
    if (m_view.Refresh(&error) < 0) ErrorBox(error);
}

CPosRec* CLeftViewCommands::CurrentPosition() const {
    // Item data counts from 1 and the set from 0: item data 5 is position 4 of the set. Other
    // kinds of items also carry data, so the image is checked first.
    if (m_image != kQuonelImagePosition || m_data < 1) return nullptr;
    return m_set.GetPos(m_data - 1);
}

void CLeftViewCommands::FollowWrittenFile() {
    const CTxt written = m_set.SavedFileName();
    // With no saved name the set keeps the file it had, and the setting is not touched.
    if (written.IsEmpty()) return;
    m_set.filePath = written;
    m_set.currentFile = written;
    // Keeps the name for the next start as well. The changed currentFile also makes Run renew the
    // title once the command ends.
    IniWriteString("Vostrel", "CurrFile", written);
}

void CLeftViewCommands::Regroup() {
    // Sorting and the derived statistics come first, so that the groups are built from the
    // remaining positions in their final order. The old groups are cleared before that, and a
    // failed rebuild is only logged, so the deletion goes on.
    m_set.SortPos();
    m_set.GetStats().Derive();
    m_set.ClearGroups();
    CTxt error;
    if (m_set.BuildGroups(error, 0) < 0) LOGTRACE("Vostrel", 1, "Groups not rebuilt (%s)", static_cast<const char*>(error));
}

// ---- the commands ----------------------------------------------------------------------------

void CLeftViewCommands::Merge() {
    CTxt error;
    if (m_set.Merge(error, nullptr, m_main, 1) < 0) return ErrorBox(error);
    // The right pane shows the merged set at once, not the chart of the set before.
    RefreshOrBox();
}

void CLeftViewCommands::Overview() {
    CTxt result;
    // The one text serves both outcomes: the error's words on failure, otherwise what is handed on
    // to be opened as the report.
    if (m_set.ExportAnalysis(result, nullptr, 1) < 0) return ErrorBox(result);
    PosSetPrompts().OpenReport(result);
}

void CLeftViewCommands::ShowChartItem() { m_view.ShowItem(m_view.m_current, 1, 1, 0); }

void CLeftViewCommands::ShowListItem(const char* stats, int exportFlag) {
    // Written before the item is shown, so the setting is already in place when the list is made.
    // It stays in the settings after the command.
    IniWriteString("Vostrel", "Stats", stats);
    m_view.ShowItem(m_view.m_current, 1, 0, exportFlag);
}

void CLeftViewCommands::EquityChart() {
    // The flag belongs to the set, not to this one call, so it holds until the percent chart or
    // other code changes it.
    m_set.percentPerTrade = 0;
    ShowChartItem();
}

void CLeftViewCommands::PercentChart() {
    m_set.percentPerTrade = 1;
    ShowChartItem();
}

void CLeftViewCommands::PositionList() { ShowListItem("No", 0); }

void CLeftViewCommands::Statistics() { ShowListItem("Yes", 0); }

void CLeftViewCommands::ExportPositionList() { ShowListItem("No", 1); }

void CLeftViewCommands::ExportStatistics() { ShowListItem("Yes", 1); }

void CLeftViewCommands::ExportNewFile() {
    IniWriteString("Vostrel", "NewZV", "YES");
    ShowListItem("YES", 1);
}

void CLeftViewCommands::FillDates() {
    CTxt message;
    // Zero counts as nothing to show too: the tree and the view are rebuilt only for a positive
    // result. The period letter comes from the current item's data.
    if (m_set.FillDateGaps(FillDatesPeriodLetter(m_data), message, 1) <= 0) return ErrorBox(message);
    RefreshOrBox();
}

void CLeftViewCommands::Redraw() { RefreshOrBox(); }

void CLeftViewCommands::MonteCarlo() {
    CTxt message;
    const int result = m_set.MonteCarlo(message, nullptr, 1);
    // Asked before the sign of the result is looked at, so a finished entry backtest gets the
    // information box and is taken neither for an error nor for a report.
    if (EntryBacktestFinished(result)) return InfoBox(message);
    if (result < 0) return ErrorBox(message);
    PosSetPrompts().OpenReport(message);
}

void CLeftViewCommands::DrawdownStyle() {
    // The mode moves on first, so the chart shown next is already drawn in the new one.
    StepDrawdownMode(m_set);
    ShowChartItem();
}

void CLeftViewCommands::BandStyle() {
    StepChartLineMode(m_set);
    ShowChartItem();
}

void CLeftViewCommands::Capture() {
    CTxt text;
    if (m_view.CaptureView(nullptr, &text) < 0) {
        KlxMsgBox(m_main, text, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST);
        return;
    }
    // On success the text is the converted picture's path, used both in the question and to open
    // the file.
    CTxt question;
    question.Format("Captured current Image to file:\r\n%s\r\n\r\nViewFile?", static_cast<const char*>(text));
    if (KlxMsgBox(m_main, question, kQuonelBoxTitle, KLX_MB_YESNO | KLX_MB_ICONINFORMATION | KLX_MB_TOPMOST) ==
        KLX_IDYES)
        PosSetPrompts().OpenReport(text);
}

void CLeftViewCommands::CapitalAnalysis() {
    CTxt message;
    if (m_set.CapitalAnalysis(message) < 0) ErrorBox(message);
}

// No box here on failure, because ShowDistribution reports it through the view's own box.
void CLeftViewCommands::DistributionAmount() { m_view.ShowDistribution(1); }

void CLeftViewCommands::DistributionPercent() { m_view.ShowDistribution(2); }

void CLeftViewCommands::EditLabel() {
    CPosRec* p = CurrentPosition();
    if (!p) return;
    // Copied by explicit length, so the copy does not depend on a closing zero within the record's
    // field.
    const CTxt symbol(std::string(p->symbol, static_cast<size_t>(p->SymbolLen())).c_str());
    const CTxt oldLabel(std::string(p->label, static_cast<size_t>(p->LabelLen())).c_str());
    CTxt definition;
    definition.Format("Label (%s):|%d", static_cast<const char*>(symbol), CPosRec::kLabelSize);
    CDlgPrompt prompt;
    POINT cursor = {};
    GetCursorPos(&cursor);
    prompt.m_x = cursor.x;
    prompt.m_y = cursor.y;
    prompt.m_note = "Enter new Label";
    CTxt answer = oldLabel;
    if (prompt.Prompt("Change Label", definition, &answer) != 0) return;
    CTxt label;
    // An answer that yields no new label ends the command before anything is asked or written.
    if (!EditedPositionLabel(oldLabel, answer, label)) return;
    // Asked before the record changes: a refusal leaves both the set and its file as they were.
    if (!ConfirmPositionFileWrite(m_set, m_main)) return;
    p->SetLabel(label);
    CTxt message;
    const int saved = m_set.SaveZVM(message, 0, 0);
    if (saved < 0) {
        KlxMsgBox(m_main, message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST);
        return;
    }
    FollowWrittenFile();
    InfoBox(message);
}

void CLeftViewCommands::DeletePosition() {
    CPosRec* p = CurrentPosition();
    if (!p) return;
    CTxt text, question;
    p->GetTxt(text, 1, m_set.GetPriceDecimals());
    question.Format("Are you sure to delete Position#%d:\r\n%s", m_data, static_cast<const char*>(text));
    if (KlxMsgBox(m_main, question, kQuonelBoxTitle, KLX_MB_YESNO | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST) != KLX_IDYES)
        return;
    // The second question, about writing the file, also comes before the deletion, so either
    // refusal keeps the position.
    if (!ConfirmPositionFileWrite(m_set, m_main)) return;
    // The pointer must not be used after this call; the texts that needed the record were made
    // above.
    m_set.DeletePos(p);
    Regroup();
    CTxt message;
    const int saved = m_set.SaveZVM(message, 0, 0);
    if (saved >= 0) FollowWrittenFile();
    // Runs even when saving failed, because the position has already left the set in memory and
    // the tree must not go on showing it. The failure box follows once the view is up to date.
    RefreshOrBox();
    if (saved < 0) {
        KlxMsgBox(m_main, message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST);
        return;
    }
    InfoBox(message);
}

void CLeftViewCommands::ClipboardImport() {
    CTxt message;
    if (m_set.ImportIBClipboard(message) < 0) return ErrorBox(message);
    // The tree and views are rebuilt before the message appears, so the user reads it beside the
    // imported positions.
    RefreshOrBox();
    InfoBox(message);
}

void CLeftViewCommands::ViewOnPlatform() {
    CPosRec* p = CurrentPosition();
    CQuonelApp* app = CQuonelApp::Get();
    if (!p || !app) return;
    CTxt message;
    // The current file's name goes along with the position; a box appears only on failure.
    if (app->GetRemote().ViewPos(*p, message, m_set.currentFile) < 0) MsgBoxParent(message, 2, m_main);
}

void CLeftViewCommands::DailyChart() {
    if (!CurrentPosition()) return;
    m_view.ShowChart(1);
    CTxt command;
    // The command takes the number counted from 1 as the item holds it: item data 5 gives
    // "ShowPos/5", with no shift as in CurrentPosition.
    command.Format("ShowPos/%d", m_data);
    m_doc.RunView(command, 0);
}

// ---- the view's side ---------------------------------------------------------------------------

void CLeftView::OnMenuCommand(unsigned id) {
    // Exceptions from a command end here and are logged with its identifier, so they do not travel
    // on into the window's message handling.
    try {
        CLeftViewCommands(*this, id).Run();
    } catch (const std::exception& e) {
        LOGTRACE("Vostrel", 0, "Command %u failed: %s", id, e.what());
    } catch (...) {
        LOGTRACE("Vostrel", 0, "Command %u failed", id);
    }
}

int CLeftView::ShowDistribution(int mode) {
    CTxt command;
    // The view's number is one above the mode: 1, by amount, gives "PosAll/2", and 2, by percent,
    // gives "PosAll/3". The 1 passed to RunView asks for the export.
    command.Format("PosAll/%d", mode + 1);
    return m_doc.RunView(command, 1) < 0 ? -1 : 0;
}
