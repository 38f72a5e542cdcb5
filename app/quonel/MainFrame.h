#pragma once
// CMainFrame: the main window of the desktop program: the toolbar, the status bar and two panes
// side by side (the tree on the left, the list with its chart on the right) with a bar between
// them that the mouse drags. It takes files dropped from the desktop (merge, replace, compare)
// and, in the compact run mode, keeps its placement in [SYS] DravikPos.
#include <memory>
#include <string>
#include <vector>
#include "app/quonel/LeftView.h"
#include "app/quonel/QuonelView.h"
#include "ui/Wnd.h"
#include <shellapi.h>

class CQuonelDoc;

class CMainFrame : public CWnd {
public:
    static constexpr const wchar_t* kClassName = L"KLX_Vostrel_Frame";

    CMainFrame(CQuonelDoc& doc, bool compact);
    ~CMainFrame() override;
    // Creates the frame (hidden) with its menu, bars and panes.
    bool CreateFrame();

    CLeftView* GetLeftPane() const { return m_left.get(); }
    CQuonelView* GetRightPane() const { return m_right.get(); }
    HWND GetToolbar() const { return m_toolbar; }
    HWND GetStatusBar() const { return m_status; }
    int GetTreeWidth() const { return m_treeWidth; }
    // 1 when the panes exist and the document holds a loaded file.
    int IsReady() const;
    // The files dropped, in drop order: asks what to do and does it.
    void HandleDrop(const std::vector<std::string>& files);
    // The question of a drop: caption, text lines and "id|caption" choices; the chosen id, 0 for
    // cancel. Tests answer it themselves; null: the ask dialog.
    using DropAskFn = int (*)(const char* caption, const CTxtArray& lines, const CTxtArray& choices);
    static DropAskFn SetDropAsk(DropAskFn ask);
    // Rebuilds the recent-file entries of the File menu.
    void UpdateRecentMenu(const CTxtArray& files);
    // Stores the compact window's placement ("%d,%d,%d,%d": left, width, top, height).
    void StorePlacement();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnSize(UINT type, int cx, int cy) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;
    bool OnCommand(const CCommand& cmd) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool OnMouse(UINT message, int x, int y, WPARAM keys) override;

private:
    void Layout();
    void OnDropFiles(HDROP drop);
    // The dropped files (after the positions shown, withShown) merged into the new position file
    // newPath, the document left alone: SaveMerged's result, or the failing merge's, with the
    // message in error.
    int MergeDroppedFiles(const std::vector<std::string>& files, bool withShown, const char* newPath, CTxt& error);
    void OnViewStyle(unsigned id);
    void OnViewStyleUpdate(CCmdUI& ui);
    void OnToggleBar(unsigned id);
    RECT PaneArea() const;

    CQuonelDoc& m_doc;
    bool m_compact;
    std::unique_ptr<CQuonelView> m_right;
    std::unique_ptr<CLeftView> m_left;
    HWND m_toolbar = nullptr;
    HWND m_status = nullptr;
    int m_treeWidth = 250;
    bool m_dragging = false;
};

constexpr int kQuonelSplitterWidth = 5;
