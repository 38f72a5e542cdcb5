#pragma once
// CLeftView: the left pane of the main frame, the tree of the document's position set (see
// app/quonel/TreeModel.h): clicks show an item in the right pane through a view command, the
// right click picks the item the program's commands act on and opens its popup menu.
#include "Core/ScopedWin.h"
#include "app/quonel/QuonelDoc.h"
#include "ui/TreeCtrl.h"

class CQuonelView;

struct ImageListTraits {
    using Handle = HIMAGELIST;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ImageList_Destroy(h); }
};

class CLeftView : public CTreeCtrl, public CQuonelDocViews {
public:
    CLeftView(CQuonelDoc& doc, CQuonelView& right);
    ~CLeftView() override;
    bool CreateView(HWND parent, const RECT& rect, UINT id);

    // CQuonelDocViews
    int BuildTree(CTxt* error) override;
    void ShowChart(int show) override;
    void RefreshRight() override;

    // Shows an item as a single click does (the click's body after the hit test).
    void ClickItem(HTREEITEM item);
    // Shows an item as a double click or a command does: suppress 1 holds off the click that
    // follows; chart 0 shows the list.
    void ShowItem(HTREEITEM item, int suppress, int chart, int exportFlag);
    // BuildTree, the chart and the view of all positions: -1 tree failed, -2 view failed, else 0.
    int Refresh(CTxt* error);
    void Redisplay(int groupType);
    // The tree's notifications, reflected by the frame; true when handled.
    bool OnReflectedNotify(const NMHDR& header, LRESULT& result);
    // The program's own commands (32771-32871): they act on the item right-clicked last
    // (LeftViewCommands_win.cpp).
    void OnMenuCommand(unsigned id);
    // Runs the position editor on the set; when it ends with OK the set is reloaded (see
    // app/quonel/PosEditReload.h): the reload's result with its message in error, else 0.
    int ManagePositions(CTxt& error, HWND owner);
    // "Manage Positions": the editor, then the view of all positions and the tree again; failures
    // are shown in boxes.
    void ManagePositionsCommand();
    // Filter Positions: the filter dialog, then the filter, the overlap filter or a reload of the
    // current file.
    void FilterPositions();
    // System Setup: the settings dialog, then the changed settings applied to the set (reopened or
    // shown again as they need).
    void SystemSetup();
    // Captures the right pane (its chart while one is shown; window: that window instead) into
    // "ZV_<yyyymmdd_hhmmss>.bmp" beside the current file and converts it with the image converter
    // of the program folder. 0 with the converted file in text; -2 "Missing View Window", -1 not a
    // window, the bitmap writer's failure, or the converter's code with "Vostrel Capture Utility
    // missing(%d)".
    int CaptureView(HWND window, CTxt* text);
    // The distribution of all positions (mode 1 by profit amount, 2 by profit percent), exported
    // as the list shows it. 0, or -1 after the view's failure box.
    int ShowDistribution(int mode);

    HTREEITEM GetRootItem() const { return m_root; }
    HTREEITEM GetCurrentItem() const { return m_current; }
    // The item the commands act on, as a right click chooses it (without its popup menu).
    void SetCurrentItem(HTREEITEM item) { m_current = item; }
    // Inserts the positions under the positions branch when it has none yet.
    void InsertPositions(HTREEITEM branch);

private:
    friend class CLeftViewCommands;  // the commands' bodies
    HTREEITEM HitTestCursor() const;
    void RunCommand(const CTxt& command, int exportFlag);
    void TrackPopup(unsigned menuId);
    HTREEITEM Insert(HTREEITEM parent, const char* text, int image, int data, int children);

    CQuonelDoc& m_doc;
    CQuonelView& m_right;
    CScopedResource<ImageListTraits> m_images;
    HTREEITEM m_root = nullptr;
    HTREEITEM m_current = nullptr;      // right-clicked last
    HTREEITEM m_lastClicked = nullptr;  // clicked last
    int m_suppressClick = 0;
    int m_clickWait = 200;  // [SYS] WaitClick, milliseconds
};
