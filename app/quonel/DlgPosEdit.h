#pragma once
// CDlgPosEdit: the position editor ("Manage Positions"). A grid of the set's positions and the
// fields of one position: the user views, adds, changes and deletes positions, sets the commission
// or scales the sizes of the selected ones, recomputes a profit, and commits the set to its
// position file. Every change acts at once on the set in memory; the caller reloads the set when
// the dialog ends (app/quonel/PosEditReload.h), so only committed changes survive. The grid is
// virtual: row i shows the set's position i, its texts made when the row is drawn.
#include <vector>

#include "app/quonel/PosEditFields.h"
#include "ui/Dialog.h"
#include "ui/RecordListCtrl.h"

class CPosRec;
class CPosSet;

// Control identifiers of the editor.
namespace PosEditCtl {
enum : int {
    kSave = 1,  // IDOK: the selected position, or a new one
    kClose = 2, // IDCANCEL: asks, commits on request, ends with OK
    kAdd = 3,
    kGrid = 1018,
    kEntryDate = 1019,
    kEntryTime = 1020,
    kEntryPrice = 1021,
    kExitDate = 1022,
    kExitTime = 1023,
    kExitPrice = 1024,
    kProfit = 1026,
    kCommission = 1027,
    kDelete = 1028,
    kDirection = 1029,
    kSymbol = 1030,
    kPointFactor = 1031,
    kVolume = 1032,
    kLoad = 1034,
    kRecompute = 1035,
    kCommit = 1036,
    kSetCommission = 1038,
    kSetSize = 1039,
};
}  // namespace PosEditCtl

class CDlgPosEdit : public CDialog {
public:
    static constexpr const char* kTitle = "Add and Modify your Positions";

    explicit CDlgPosEdit(CPosSet* set) : m_set(set) {}

    // Runs the editor modally over owner: IDOK (it always ends so), -1 when it cannot be shown.
    INT_PTR Run(HWND owner);
    // The position file a commit wrote during the run; empty when none was written.
    const CTxt& WrittenFile() const { return m_written; }

    // p in the fields (null clears them): 0, or -1 for none.
    int ShowPos(const CPosRec* p);
    // The fields into p, or into a new position when null: 0, or -1 when the symbol is missing.
    int ReadFields(CPosRec* p);
    void FillGrid();

protected:
    bool DoDataExchange(bool save) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(const CCommand& cmd) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

private:
    void OnLoad(unsigned id);
    void OnAdd(unsigned id);
    void OnDelete(unsigned id);
    void OnRecompute(unsigned id);
    void OnCommit(unsigned id);
    void OnSetComm(unsigned id);
    void OnSetSize(unsigned id);
    void OnGridClick(unsigned id, const NMHDR& header, LRESULT& result);
    // The text of a grid cell the list draws (LVN_GETDISPINFO): the row's position's cell, or blank.
    void OnGridText(unsigned id, const NMHDR& header, LRESULT& result);
    // The position a grid row shows; null for a blank row.
    CPosRec* PositionAt(int row) const;
    CPosRec* FirstSelectedPosition();
    // The commit: asks first when the file written is not the one shown; true when written.
    bool Commit();
    // The positions of the selected rows; none says so in a box.
    std::vector<CPosRec*> SelectedPositions();
    int Ask(const char* question, bool noByDefault);  // Yes/No, top-most, question icon
    void Tell(const char* text);                      // OK box without caption text

    CPosSet* m_set;  // not owned
    CRecordListCtrl m_grid;
    CPosEditFields m_fields;
    CTxt m_written;
    const CPosRec* m_textRow = nullptr;  // the row whose texts m_rowTexts hold (null: none)
    int m_textRowIndex = -1;
    CTxt m_rowTexts[kPosEditColumns];
};
