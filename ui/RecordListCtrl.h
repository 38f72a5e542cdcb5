#pragma once
// CRecordListCtrl: a report-view list control used as an editable grid of records. A current cell
// follows the mouse and the keys and is drawn framed; rows and cells can have their own colours;
// a right-button menu adds and deletes records; cells show their text as tooltips; and the owner
// places a CRecordEdit over a cell to edit it in place.
//
// The grid talks to its parent (the owner):
// - NM_CLICK after a left click in a cell;
// - LVN_BEGINLABELEDITA (NMLVDISPINFOA: row, column, cell text) to ask for an editor; the owner
//   may answer with EditCell;
// - LVN_ENDLABELEDITA from the editor when it is left: the new text, or no text when the edit was
//   cancelled (Esc) or refused by the validation callback; the owner stores it and CloseEditor;
// - WM_COMMAND kCmdAddRecord, kCmdRecordDone, kCmdDeleteRecord.
// Its custom draw reaches it back from a parent of the window layer (CWnd::OnReflectedNotify).
#include "Core/ScopedWin.h"
#include "Core/Txt.h"
#include "ui/RecordGridModel.h"
#include "ui/Wnd.h"
#include <commctrl.h>
#include <memory>
#include <vector>

class CRecordListCtrl;
class CRecordEdit;

// Answers a right-button click in place of the grid's own menu.
class CRecordGridHandler {
public:
    virtual ~CRecordGridHandler() = default;
    virtual void OnRightClick(CRecordListCtrl& grid) = 0;
};

// Checks an edited text: negative refuses it, with the reason in message.
using RecordValidateFn = int (*)(void* user, CRecordListCtrl* grid, int row, int column, const char* text,
                                 CTxt* message);

class CRecordListCtrl : public CWnd {
public:
    static constexpr unsigned kCmdAddRecord = 62001;     // "Add new Record"
    static constexpr unsigned kCmdRecordDone = 62002;    // the new record is finished
    static constexpr unsigned kCmdDeleteRecord = 62003;  // "Delete this Record" (after confirmation)
    static constexpr int kFlagNewRecord = 1;   // a new record is being entered
    static constexpr int kFlagPopupMenu = 2;   // the right-button menu is on
    static constexpr int kFlagNoEditing = 4;   // no editors, no NM_CLICK

    CRecordListCtrl();
    ~CRecordListCtrl() override;

    // Report view without label editing, full-row select and movable columns; returns 1.
    int SetReportStyle(uint16_t value);
    int InsertColumn(int index, const char* heading, int width);  // index of the column, -1 on failure
    int GetColumnCount() const;
    int GetItemCount() const { return static_cast<int>(SendMsg(LVM_GETITEMCOUNT)); }
    CTxt GetItemText(int row, int column) const;
    bool SetItemText(int row, int column, const char* text);
    bool SetItemData(int row, LPARAM data);
    LPARAM GetItemData(int row) const;

    // Row and selection operations of the owner.
    int AddEmptyRow();    // index of the new row at the end, -1 on failure
    int FindEmptyRow() const;  // first row with columns 0 and 1 empty; -1 when none
    int EnsureEmptyRow();      // adds an empty row unless there is one; 0
    int DeleteRow(int row);    // 0
    int FindRowByData(LPARAM data) const;  // 1 + the index of the first row with this item data; -1
    LPARAM GetSelectedData() const;        // item data of the first selected row; 0 when none
    int GetSelectedRows();                 // collects the selected rows; their count
    int GetSelectedRow(int i) const;       // the i-th collected row; -1 out of range

    // Colours (0x00BBGGRR, kNoGridColor for none).
    CRecordGridColors& Colors() { return m_colors; }
    uint32_t GetCellTextColor(int row, int column) const { return m_colors.GetCellTextColor(row, column); }
    uint32_t GetRowBkColor(int row) const { return m_colors.GetRowBkColor(row); }
    void ResetColors() { m_colors.ResetColors(); }

    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    void SetValidation(RecordValidateFn fn, void* user) {
        m_validate = fn;
        m_validateUser = user;
    }
    void SetHandler(CRecordGridHandler* handler) { m_handler = handler; }
    // Entries make GetSelectedData answer with a row number (FindRowByData) instead of item data.
    std::vector<LPARAM>& Records() { return m_records; }

    int GetCurrentColumn() const { return m_currentColumn; }  // display position, -1 none
    int GetCurrentRow() const { return m_currentRow; }
    int GetPreviousRow() const { return m_previousRow; }
    int ColumnAtPosition(int position) const;  // column index at a display position; -1 none
    int PositionOfColumn(int column) const;    // display position of a column index; -1 none
    std::vector<int> ColumnOrder() const;      // column indexes in display order, read once per call
    HMENU GetPopupMenu() const { return m_popup.Get(); }
    // A cell's rectangle in client coordinates: the label of column 0, the bounds of the others.
    RECT CellRect(int row, int column) const;

    // An editor over a cell (the last one is closed first); null when it cannot be made.
    CRecordEdit* EditCell(int row, int column);
    CRecordEdit* GetEditor() const { return m_editor.get(); }
    // Destroys the editor once the current message is done (safe from its own notifications).
    void CloseEditor();
    // The text of a cell tooltip (TTN_NEEDTEXT) for a tool identifier.
    CTxt TipText(unsigned toolId) const;
    HWND GetTipWindow() const { return m_tips.Get(); }  // made at the first mouse move

    RecordValidateFn GetValidation(void** user) const {
        if (user) *user = m_validateUser;
        return m_validate;
    }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;
    bool OnReflectedNotify(const NMHDR& header, LRESULT& result) override;

private:
    LRESULT OnLeftButton(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnRightButton(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnKey(WPARAM key, LPARAM lParam, LRESULT& result);
    void OnRecordCommand(unsigned id);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void DrawCurrentCell(HDC dc, int row, int column);
    void MoveToHit(const LVHITTESTINFO& hit, int& oldColumn);
    void FinishNewRecord();
    void AskForEditor();
    void ScrollColumnIntoView(int column);
    void RepaintFocusedRow();
    void UpdateTip(int x, int y, UINT message, WPARAM wParam, LPARAM lParam);

    int m_currentColumn = -1, m_currentRow = -1, m_previousRow = -1;
    std::vector<int> m_selection;
    std::vector<LPARAM> m_records;
    std::unique_ptr<CRecordEdit> m_editor;
    RecordValidateFn m_validate = nullptr;
    void* m_validateUser = nullptr;
    int m_flags = 0;
    CScopedMenu m_popup;
    CRecordGridHandler* m_handler = nullptr;
    CRecordGridColors m_colors;
    uint16_t m_reportStyle = 0;
    CScopedWindow m_tips;
    unsigned m_tipId = ~0u;
};

// The in-place editor of one cell, a child of the grid.
class CRecordEdit : public CWnd {
public:
    CRecordEdit(CRecordListCtrl& grid, int row, int column, const char* text);
    // Creates the editor over rect (grid client coordinates), with the grid's font, the text
    // selected and the focus; id is the editor's control identifier.
    bool CreateOver(const RECT& rect, UINT id, DWORD style = ES_AUTOHSCROLL);
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    bool IsEscaped() const { return m_escape != 0; }
    // Grows to the text, never beyond the grid's client area (a multi-line editor wraps its text
    // and shows a scroll bar where the grid's bottom holds it).
    void SizeToText();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Leave();
    void SizeMultiLine(HDC dc, const char* text, const RECT& now, const RECT& client);

    CRecordListCtrl& m_grid;
    int m_row, m_column;
    CTxt m_text;       // the text to edit
    CTxt m_startText;  // to tell whether it changed
    int m_escape = 0;
    bool m_reported = false;
};
