/*
 * Fills the tree from the document's position set and turns clicks on its items into view commands
 * for the right pane. BuildTree inserts the nodes that BuildQuonelTree supplies, and each item
 * carries an image and a number, which InfoOf reads back to choose the command. The single
 * positions are inserted later, when their branch is first opened. Item handles kept in members
 * last until the next BuildTree, which deletes the items. Clicks and Refresh call ShowChart before
 * the view command, so that the set's chart pointer is up to date when the command runs.
 */
#include "app/quonel/LeftView.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/ProgressFeed.h"
#include "app/quonel/QuonelTexts.h"
#include "app/quonel/QuonelView.h"
#include "app/quonel/Resource.h"
#include "app/quonel/TreeCommands.h"
#include "app/quonel/TreeModel.h"
#include "positions/PosRec.h"
#include "ui/WinApp.h"

CLeftView::CLeftView(CQuonelDoc& doc, CQuonelView& right) : m_doc(doc), m_right(right) {
    m_clickWait = IniGetInt("SYS", "WaitClick", 200);
}

CLeftView::~CLeftView() {
    // The document's pointer is cleared only if it still names this view, so another view
    // registered since then stays registered.
    if (m_doc.views == this) m_doc.views = nullptr;
}

bool CLeftView::CreateView(HWND parent, const RECT& rect, UINT id) {
    // TVS_SHOWSELALWAYS keeps the selected item marked while the focus is in the other pane.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                  TVS_SHOWSELALWAYS;
    if (!Create(style, rect, parent, id)) return false;
    m_doc.views = this;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The bitmap is cut into images 12 pixels wide, and magenta marks their transparent parts.
    m_images.Reset(ImageList_LoadImageW(instance, MAKEINTRESOURCEW(IDB_TREE_IMAGES), 12, 0, RGB(255, 0, 255),
                                        IMAGE_BITMAP, LR_CREATEDIBSECTION));
    if (m_images.IsValid()) {
        ImageList_SetBkColor(m_images, GetSysColor(COLOR_WINDOW));
        SendMsg(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images.Get()));
    }
    return true;
}

// Items are appended after their last sibling, so the order of the calls is the order on screen. A
// null parent puts the item at the top level. A nonzero children gives the item an expand button
// although nothing is under it yet, which lets the user open a branch that is filled at that
// moment.
HTREEITEM CLeftView::Insert(HTREEITEM parent, const char* text, int image, int data, int children) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    // With the same picture for both states, selecting an item does not change its icon.
    insert.item.iImage = insert.item.iSelectedImage = image;
    insert.item.lParam = data;
    if (children) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = 1;
    }
    return InsertItem(insert);
}

int CLeftView::BuildTree(CTxt* error) {
    (void)error;
    TirvaloUpdate("Building TreeView", 1, 10);
    // Drawing stays off while items are deleted and inserted, to avoid flicker and delay. Both
    // ways out must turn it on again and invalidate the window, or the tree would stay frozen or
    // show old content.
    SendMsg(WM_SETREDRAW, FALSE);
    DeleteAllItems();
    // These handles die with the deleted items. Once they are null, ShowItem falls back to the new
    // root and does not use a stale handle.
    m_root = m_current = m_lastClicked = nullptr;
    const CPosSet& set = m_doc.set;
    std::vector<QuonelTreeNode> nodes = BuildQuonelTree(set);
    // Without a file only the first node is shown, and the chart is removed. BuildQuonelTree must
    // therefore return at least one node even for an empty set.
    if (set.filePath.IsEmpty()) {
        m_root = Insert(nullptr, nodes[0].text, nodes[0].image, nodes[0].data, 0);
        ShowChart(0);
        SendMsg(WM_SETREDRAW, TRUE);
        InvalidateRect(m_hWnd, nullptr, TRUE);
        TirvaloClose();
        return 0;
    }
    std::vector<HTREEITEM> items(nodes.size());
    HTREEITEM selected = nullptr;
    std::vector<HTREEITEM> toExpand;
    int lastType = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QuonelTreeNode& n = nodes[i];
        // Progress moves on only when an odd image from 3 up comes with a new number. A node with
        // image 5 and data 2 reports step 4 of 10, and further such nodes with data 2 report
        // nothing.
        if (n.image >= 3 && n.image % 2 == 1 && n.data != lastType) {
            lastType = n.data;
            CTxt typeName, step;
            GetGroupTypeName(n.data, typeName);
            step.Format("Loading Group %s", static_cast<const char*>(typeName));
            TirvaloUpdate(step, n.data + 2, 10);
        } else if (n.image == kQuonelImagePositions) {
            CTxt step;
            step.Format("Loading %d Positions", n.data);
            TirvaloUpdate(step, 2, 10);
        }
        // A parent has to stand before its children in nodes, because its handle is looked up
        // here; a handle still null would put the child at the top level.
        HTREEITEM parent = n.parent >= 0 ? items[static_cast<size_t>(n.parent)] : nullptr;
        items[i] = Insert(parent, n.text, n.image, n.data, n.lazyChildren);
        if (n.expanded) toExpand.push_back(items[i]);
        if (n.selected) selected = items[i];
    }
    m_root = items[0];
    // Expanding waits until the whole tree is inserted, since a branch without children cannot be
    // opened.
    for (HTREEITEM item : toExpand) SendMsg(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    if (selected) SendMsg(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
    SendMsg(WM_SETREDRAW, TRUE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    TirvaloClose();
    return 0;
}

// A branch that already has a child is left alone, so opening it again adds no duplicates. The
// items are numbered from 1: the position at index 4 carries 5, and ClickItem subtracts 1 again.
void CLeftView::InsertPositions(HTREEITEM branch) {
    if (!branch || GetNextItem(branch, TVGN_CHILD)) return;
    const CPosSet& set = m_doc.set;
    SendMsg(WM_SETREDRAW, FALSE);
    CTxt text;
    for (int i = 0; i < set.GetPosCount(); ++i) {
        QuonelPositionItemText(set, i, text);
        Insert(branch, text, kQuonelImagePosition, i + 1, 0);
    }
    // With no positions to insert, the expand button that was forced on the branch is taken away.
    if (set.GetPosCount() == 0) {
        TVITEMA item = {};
        item.mask = TVIF_CHILDREN | TVIF_HANDLE;
        item.hItem = branch;
        item.cChildren = 0;
        SendMsg(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMsg(WM_SETREDRAW, TRUE);
}

// Keeps the set's chart pointer in step with the right pane: null once the chart is destroyed, and
// also null when CreateChart gives none. A new chart reads its data from the set.
void CLeftView::ShowChart(int show) {
    if (!show) {
        m_right.DestroyChart();
        m_doc.set.chart = nullptr;
        return;
    }
    CKLXChartWnd* chart = m_right.CreateChart();
    if (chart) chart->dataInterface = &m_doc.set;
    m_doc.set.chart = chart;
}

// An existing chart only needs a repaint, while the list has to be filled again. The background is
// not erased, which reduces flicker.
void CLeftView::RefreshRight() {
    if (CKLXChartWnd* chart = m_right.GetChart()) InvalidateRect(chart->GetHwnd(), nullptr, FALSE);
    else m_right.FillList();
}

void CLeftView::RunCommand(const CTxt& command, int exportFlag) {
    if (command.IsEmpty()) return;
    m_doc.RunView(command, exportFlag);
}

namespace {
// The image stays -1 when the item could not be read.
struct ItemInfo {
    int image = -1;
    int data = 0;
};
ItemInfo InfoOf(const CTreeCtrl& tree, HTREEITEM item) {
    ItemInfo info;
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_PARAM;
    tv.hItem = item;
    if (tree.SendMsg(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) {
        info.image = tv.iImage;
        info.data = static_cast<int>(tv.lParam);
    }
    return info;
}
}  // namespace

void CLeftView::ClickItem(HTREEITEM item) {
    if (!item) return;
    m_lastClicked = item;
    if (m_clickWait > 0) Sleep(static_cast<DWORD>(m_clickWait));
    // ShowItem holds this flag at 1 while it works, so a click handled in that time is remembered
    // in m_lastClicked but shows nothing.
    if (m_suppressClick == 1) return;
    m_suppressClick = 0;
    SendMsg(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    ItemInfo info = InfoOf(*this, item);
    ShowChart(1);
    m_doc.set.ClearGrid();
    CTxt command;
    // An item without a single-click command skips this part, and the right pane is still
    // refreshed below.
    if (QuonelItemViewCommand(info.image, info.data, QuonelItemShow::SingleClick, command)) {
        if (info.image == kQuonelImagePosition) {
            const CPosRec* p = m_doc.set.GetPos(info.data - 1);
            if (!p) {
                CTxt message;
                message.Format("Cannot find Position#%d", info.data);
                KlxMsgBox(GetParent(m_hWnd), message, kQuonelBoxTitle, KLX_MB_OK);
                return;
            }
            HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            CTxt text, step;
            p->GetTxt(text, 1, m_doc.set.GetPriceDecimals());
            step.Format("Loading Bar Data for %s", static_cast<const char*>(text));
            TirvaloUpdate(step, 3, 10);
            RunCommand(command, 0);
            TirvaloClose();
            SetCursor(old);
        } else {
            RunCommand(command, 0);
        }
    }
    RefreshRight();
}

// A null item stands for the last one clicked, or the root if there is none; with neither, nothing
// happens. A chart of 0 removes the chart, so that RefreshRight fills the list, as a double click
// does.
void CLeftView::ShowItem(HTREEITEM item, int suppress, int chart, int exportFlag) {
    if (!item) {
        if (!m_lastClicked) m_lastClicked = m_root;
        item = m_lastClicked;
    }
    if (!item) return;
    if (suppress == 1) m_suppressClick = 1;
    SendMsg(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    ItemInfo info = InfoOf(*this, item);
    ShowChart(chart);
    CTxt command;
    if (QuonelItemViewCommand(info.image, info.data, QuonelItemShow::ShowItem, command)) RunCommand(command, exportFlag);
    if (m_clickWait > 0) Sleep(static_cast<DWORD>(m_clickWait));
    m_suppressClick = 0;
    RefreshRight();
}

// Returns -1 when the tree could not be built and -2 when the view command failed; in the second
// case both panes are still repainted.
int CLeftView::Refresh(CTxt* error) {
    if (BuildTree(error) < 0) return -1;
    ShowChart(1);
    int result = m_doc.RunView("PosAll", 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    RefreshRight();
    return result < 0 ? -2 : 0;
}

// Changes the right pane only and leaves the tree as it is. Any type of 0 or less means all
// positions.
void CLeftView::Redisplay(int groupType) {
    CTxt command;
    if (groupType > 0) command.Format("GrpAll/%d", groupType);
    else command = "PosAll";
    m_doc.RunView(command, 0);
    RefreshRight();
}

// The cursor is asked for because the click notifications carry no position. The flags are not
// looked at, so a hit on an item's button or indent counts too.
HTREEITEM CLeftView::HitTestCursor() const {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    UINT flags = 0;
    return HitTest(point, &flags);
}

void CLeftView::TrackPopup(unsigned menuId) {
    CScopedMenu menu(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(menuId)));
    if (!menu.IsValid()) return;
    POINT point;
    GetCursorPos(&point);
    // The first submenu is used below because TrackPopupMenu needs a popup, not the menu bar that
    // the resource loads as.
    HWND frame = GetParent(m_hWnd);
    // The frame routes the chosen command back here.
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN, point.x, point.y, 0, frame, nullptr);
}

// Returning true marks the notification as handled. A result of 0 lets the tree go on with its own
// work, such as opening the branch.
bool CLeftView::OnReflectedNotify(const NMHDR& header, LRESULT& result) {
    switch (header.code) {
        case NM_CLICK:
            ClickItem(HitTestCursor());
            result = 0;
            return true;
        case NM_DBLCLK: {
            HTREEITEM item = HitTestCursor();
            if (item) {
                m_lastClicked = item;
                ShowItem(item, 1, 0, 0);
            }
            result = 0;
            return true;
        }
        case NM_RCLICK: {
            HTREEITEM item = HitTestCursor();
            if (item) {
                // A right click records the item in m_current and leaves m_lastClicked alone.
                m_current = item;
                TrackPopup(InfoOf(*this, item).image == kQuonelImagePosition ? IDR_POPUP_POS : IDR_POPUP_ITEM);
            }
            result = 0;
            return true;
        }
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDINGW: {
            // Same layout in both forms up to the item handle and its data.
            const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
            // This notification comes before the branch opens, so the positions are in place when
            // it does. Collapsing and other branches pass through without inserting.
            if ((view.action & TVE_EXPAND) && static_cast<int>(view.itemNew.lParam) >= 0 &&
                InfoOf(*this, view.itemNew.hItem).image == kQuonelImagePositions)
                InsertPositions(view.itemNew.hItem);
            result = 0;
            return true;
        }
        default:
            return false;
    }
}
