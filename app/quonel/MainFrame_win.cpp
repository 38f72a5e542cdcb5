/*
 * Builds the main window and passes its messages on. CreateFrame makes the two bars, then the
 * right pane, then the tree, which is given a reference to the right pane. Layout fits the panes
 * between the bars using PaneArea and m_treeWidth, and it runs after resizing, dragging the
 * splitter or toggling a bar. Commands go to the frame's own handlers, the tree pane or the
 * application, and notifications go to the pane that sent them. Dropped files become a list of
 * names for HandleDrop, and the compact window saves its placement.
 */
#include "app/quonel/MainFrame.h"
#include <commctrl.h>
#include <shellapi.h>
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/WideText.h"
#include "app/quonel/QuonelApp.h"
#include "app/quonel/QuonelDoc.h"
#include "app/quonel/Resource.h"

namespace {
// Toolbar buttons left to right; 0 is a separator.
constexpr unsigned kButtons[] = {ID_FILE_NEW,      ID_FILE_OPEN,       ID_CMD_CAPTURE,  0,
                                 ID_CMD_MERGE,     ID_CMD_FILTER,      ID_CMD_MANAGE,   ID_CMD_OVERVIEW,
                                 ID_CMD_MONTECARLO, 0,                 ID_CMD_EQUITY,   ID_CMD_PERCENT,
                                 ID_CMD_STATS,     ID_CMD_POSLIST,     0,               ID_CMD_SETTINGS,
                                 0,                ID_CMD_EQUITY_STYLE, ID_CMD_BAND_STYLE, ID_APP_ABOUT,
                                 ID_CMD_HISTORY,   ID_CMD_CLIPBOARD};
// The table above has 22 entries, 4 of them separators, so each of the 18 commands gets its own
// image. A further button would show image 0 until this number and the bitmap grow.
constexpr int kToolbarImages = 18;

// Tells CScopedResource how to recognise and release an image list. The toolbar does not destroy
// the list it is given, so the owner has to.
struct ToolbarImageList {
    using Handle = HIMAGELIST;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ImageList_Destroy(h); }
};
CScopedResource<ToolbarImageList> g_toolbarImages;  // lives as long as the program's toolbar
}  // namespace

CMainFrame::CMainFrame(CQuonelDoc& doc, bool compact) : m_doc(doc), m_compact(compact) {
    m_treeWidth = compact ? 150 : 250;
}

CMainFrame::~CMainFrame() {
    // The panes go before the frame's window: they name the document.
    m_left.reset();
    // This pane goes second because the tree pane holds a reference to it.
    m_right.reset();
}

bool CMainFrame::CreateFrame() {
    UiInitCommonControls();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Adding 1 to the colour index is the Windows convention for giving a system colour in place
    // of a brush.
    if (!RegisterWndClass(kClassName, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                          LoadCursorA(nullptr, IDC_ARROW)))
        return false;
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    RECT rect = {0, 0, 1000, 700};
    // The compact window stays above the trading platform's windows.
    DWORD exStyle = WS_EX_ACCEPTFILES | (m_compact ? WS_EX_TOPMOST : 0);
    // For a window without a parent the id argument is its menu. The window owns the menu once it
    // exists; if creation fails, the menu has to be destroyed here.
    if (!CreateEx(exStyle, kClassName, "Trading Vostrel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect,
                  nullptr, reinterpret_cast<UINT_PTR>(menu))) {
        if (menu) DestroyMenu(menu);
        return false;
    }
    HICON big = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 32, 32, 0));
    HICON small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0));
    SendMsg(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMsg(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

    // Toolbar: flat, with tooltips; its images from bitmap 128 with magenta as the transparent colour.
    m_toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_TOOLBAR)), instance, nullptr);
    if (!m_toolbar) return false;
    // The toolbar must know the size of TBBUTTON before any button is added.
    SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // A list that is already loaded is used again, so another frame does not replace images that a
    // toolbar is still showing.
    if (!g_toolbarImages.IsValid())
        g_toolbarImages.Reset(ImageList_LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), 16, 0, RGB(255, 0, 255),
                                                   IMAGE_BITMAP, LR_CREATEDIBSECTION));
    SendMessageW(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(g_toolbarImages.Get()));
    TBBUTTON buttons[sizeof kButtons / sizeof kButtons[0]] = {};
    // Images are counted apart from the entries because separators have none: ID_CMD_MERGE is
    // entry 4 but takes image 3.
    int image = 0;
    for (size_t i = 0; i < sizeof kButtons / sizeof kButtons[0]; ++i) {
        if (kButtons[i] == 0) {
            buttons[i].fsStyle = BTNS_SEP;
            continue;
        }
        buttons[i].iBitmap = image < kToolbarImages ? image++ : 0;
        buttons[i].idCommand = static_cast<int>(kButtons[i]);
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(m_toolbar, TB_ADDBUTTONSW, sizeof buttons / sizeof buttons[0], reinterpret_cast<LPARAM>(buttons));
    SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);

    m_status = CreateWindowExW(0, STATUSCLASSNAMEW, L"Ready", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                               m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_STATUSBAR)), instance,
                               nullptr);
    if (!m_status) return false;

    RECT area = PaneArea();
    m_right = std::make_unique<CQuonelView>(m_doc.set);
    m_left = std::make_unique<CLeftView>(m_doc, *m_right);
    // The height of 100 is only provisional; Layout below sets the real sizes.
    RECT leftRect = {0, area.top, m_treeWidth, area.top + 100};
    RECT rightRect = {m_treeWidth + kQuonelSplitterWidth, area.top, area.right, area.top + 100};
    // If either pane fails, both are released, the tree first, and the document is not given this
    // window as its owner.
    if (!m_right->CreateView(m_hWnd, rightRect, IDC_LIST_PANE) || !m_left->CreateView(m_hWnd, leftRect, IDC_TREE_PANE)) {
        m_left.reset();
        m_right.reset();
        return false;
    }
    m_doc.owner = m_hWnd;
    Layout();
    return true;
}

// A hidden bar takes no space. With a client height of 600, a toolbar of 28 and a status bar of
// 20, the panes get 28 to 580. IsWindowVisible is also false while the frame itself is hidden, so
// until then the bars count as nothing.
RECT CMainFrame::PaneArea() const {
    RECT client = GetClientRect();
    if (m_toolbar && IsWindowVisible(m_toolbar)) {
        RECT bar;
        ::GetWindowRect(m_toolbar, &bar);
        client.top += bar.bottom - bar.top;
    }
    if (m_status && IsWindowVisible(m_status)) {
        RECT bar;
        ::GetWindowRect(m_status, &bar);
        client.bottom -= bar.bottom - bar.top;
    }
    // A window lower than its bars gives an empty area, not a negative height.
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

void CMainFrame::Layout() {
    // Both bars place themselves when sent these messages, so the zero sizes do no harm. They go
    // first because PaneArea reads their heights.
    if (m_toolbar) SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
    if (m_status) SendMessageW(m_status, WM_SIZE, 0, 0);
    // A size message can arrive while the panes do not exist.
    if (!m_left || !m_right) return;
    RECT area = PaneArea();
    int width = area.right - area.left;
    // Only the local copy is limited, so the tree gets its chosen width back when the window
    // grows. A wanted 250 in a window 200 wide becomes 195, and in one 3 wide it becomes -2 and
    // then 0.
    int tree = m_treeWidth;
    if (tree > width - kQuonelSplitterWidth) tree = width - kQuonelSplitterWidth;
    if (tree < 0) tree = 0;
    int height = area.bottom - area.top;
    MoveWindow(m_left->GetHwnd(), area.left, area.top, tree, height, TRUE);
    int rightLeft = area.left + tree + kQuonelSplitterWidth;
    MoveWindow(m_right->GetHwnd(), rightLeft, area.top, area.right - rightLeft > 0 ? area.right - rightLeft : 0, height,
               TRUE);
    m_right->ResizeChart();
}

int CMainFrame::IsReady() const { return m_left && m_right && m_doc.loaded ? 1 : 0; }

bool CMainFrame::OnSize(UINT type, int cx, int cy) {
    (void)cx, (void)cy;
    // A minimized window has no room for the panes, so their sizes are left as they were.
    if (type == SIZE_MINIMIZED) return false;
    Layout();
    // The set is told of the new size after Layout has moved the panes. In compact mode the
    // placement is saved here only while a chart is shown.
    if (IsReady() && m_right->GetChart()) {
        m_doc.set.OnResize(1);
        InvalidateRect(m_right->GetChart()->GetHwnd(), nullptr, FALSE);
        if (m_compact) StorePlacement();
    }
    return true;
}

void CMainFrame::StorePlacement() {
    CQuonelApp* app = CQuonelApp::Get();
    // Until startup is done nothing is written, so the moves made while the window is set up do
    // not replace the stored placement.
    if (!m_compact || !app || !app->IsStartupDone()) return;
    RECT r = GetWindowRect();
    CTxt value;
    // A window from 100,40 to 500,340 is stored as "100,400,40,300".
    value.Format("%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.right - r.left), static_cast<int>(r.top),
                 static_cast<int>(r.bottom - r.top));
    IniWriteString("SYS", "DravikPos", value);
}

// Cases that return true end here, and those that break also get the base class handling.
bool CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_MOVE: {
            if (!m_compact) break;
            RECT r = GetWindowRect();
            // Windows parks a minimized window at large negative coordinates, which must not be
            // stored. A window partly beyond the left or top edge is not stored either.
            if (r.left >= 0 && r.top >= 0) StorePlacement();
            break;
        }
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            result = 0;
            return true;
        case WM_MENUSELECT: {
            // The status bar shows the prompt of the command under the mouse, "Ready" elsewhere.
            UINT id = LOWORD(wParam);
            // A popup entry gives its index here, not a command id, so it is not looked up. A high
            // word of 0xFFFF is sent when the menu closes.
            wchar_t text[128] = {};
            if ((HIWORD(wParam) & (MF_POPUP | MF_SEPARATOR)) || HIWORD(wParam) == 0xFFFF ||
                LoadStringW(GetModuleHandleW(nullptr), id, text, 128) <= 0)
                LoadStringW(GetModuleHandleW(nullptr), IDS_READY, text, 128);
            if (m_status) SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
            break;
        }
        case WM_INITMENUPOPUP:
            UpdateMenu(reinterpret_cast<HMENU>(wParam));
            result = 0;
            return true;
        case WM_CLOSE:
            DestroyWindow();
            result = 0;
            return true;
        case WM_DESTROY:
            // Only the program's main window ends the message loop.
            if (CWinApp::Get() && CWinApp::Get()->GetMainWnd() == this) PostQuitMessage(0);
            break;
        default:
            break;
    }
    return CWnd::OnMessage(message, wParam, lParam, result);
}

bool CMainFrame::OnNotify(const NMHDR& header, LRESULT& result) {
    // The sender is checked before the code, so whatever a pane sends goes to that pane alone.
    if (m_left && header.hwndFrom == m_left->GetHwnd()) return m_left->OnReflectedNotify(header, result);
    if (m_right && header.hwndFrom == m_right->GetHwnd())
        return m_right->OnGetDispInfo(const_cast<NMHDR&>(header));
    if (header.code == TTN_GETDISPINFOW) {
        // Toolbar tips: the command's prompt, else its menu text.
        auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        wchar_t text[80] = {};
        if (LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(header.idFrom), text, 80) > 0 ||
            GetMenuStringW(GetMenu(m_hWnd), static_cast<UINT>(header.idFrom), text, 80, MF_BYCOMMAND) > 0) {
            // The text is cut at the TAB, so a menu text such as "Open\tCtrl+O" gives the tip
            // "Open".
            for (wchar_t* c = text; *c; ++c)
                if (*c == L'\t') *c = 0;
            lstrcpynW(tip.szText, text, 80);
        }
        result = 0;
        return true;
    }
    return false;
}

// The frame's own commands are tried first, then the ID_CMD range goes to the tree pane, and the
// rest to the application. Without a tree pane that range goes to the application too.
bool CMainFrame::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CMainFrame> map[] = {
        {KLX_CN_COMMAND, ID_VIEW_SMALLICON, ID_VIEW_BYNAME, &CMainFrame::OnViewStyle},
        {KLX_CN_COMMAND, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CMainFrame::OnToggleBar},
    };
    if (RouteCommand(*this, map, cmd)) return true;
    if (cmd.code == KLX_CN_COMMAND && cmd.id >= ID_CMD_FIRST && cmd.id <= ID_CMD_LAST && m_left) {
        m_left->OnMenuCommand(cmd.id);
        return true;
    }
    CWinApp* app = CWinApp::Get();
    return app && app->OnCommand(cmd);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    static const CUpdateEntry<CMainFrame> map[] = {
        {ID_VIEW_SMALLICON, ID_VIEW_BYNAME, &CMainFrame::OnViewStyleUpdate},
    };
    if (RouteUpdate(*this, map, ui)) return true;
    // The check marks are read from the bars themselves, so they cannot differ from what is on
    // screen.
    if (ui.GetId() == ID_VIEW_TOOLBAR) ui.SetCheck(m_toolbar && IsWindowVisible(m_toolbar) ? 1 : 0);
    else if (ui.GetId() == ID_VIEW_STATUS_BAR) ui.SetCheck(m_status && IsWindowVisible(m_status) ? 1 : 0);
    else return false;
    return true;
}

void CMainFrame::OnViewStyle(unsigned id) {
    if (m_right) m_right->SetListStyle(id);
}

void CMainFrame::OnViewStyleUpdate(CCmdUI& ui) {
    if (!m_right) {
        ui.Enable(false);
        return;
    }
    unsigned current = m_right->GetListStyleCommand();
    // Lining up is an action and not a style, so it gets no check mark and is enabled only in the
    // two icon styles.
    if (ui.GetId() == ID_VIEW_LINEUP) ui.Enable(current == ID_VIEW_SMALLICON || current == ID_VIEW_LARGEICON);
    else ui.SetCheck(ui.GetId() == current ? 1 : 0);
}

void CMainFrame::OnToggleBar(unsigned id) {
    HWND bar = id == ID_VIEW_TOOLBAR ? m_toolbar : m_status;
    if (!bar) return;
    ShowWindow(bar, IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
    // The panes take over the space of a hidden bar, or give it back.
    Layout();
}

bool CMainFrame::OnMouse(UINT message, int x, int y, WPARAM keys) {
    (void)y, (void)keys;
    RECT area = PaneArea();
    // At a tree width of 250 the splitter covers x from 250 to 254.
    bool onBar = x >= m_treeWidth && x < m_treeWidth + kQuonelSplitterWidth;
    switch (message) {
        case WM_LBUTTONDOWN:
            if (!onBar) return false;
            m_dragging = true;
            // With the mouse captured, the drag goes on when the cursor leaves the frame or
            // crosses a pane.
            SetCapture(m_hWnd);
            return true;
        case WM_MOUSEMOVE:
            if (m_dragging || onBar) SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            if (!m_dragging) return onBar;
            // Captured coordinates can lie outside the window, so x is limited. In an area 1000
            // wide the tree can reach 995, which leaves the right pane with no width.
            m_treeWidth = x < 0 ? 0 : (x > area.right - kQuonelSplitterWidth ? area.right - kQuonelSplitterWidth : x);
            Layout();
            return true;
        case WM_LBUTTONUP:
            if (!m_dragging) return false;
            m_dragging = false;
            ReleaseCapture();
            return true;
        default:
            return false;
    }
}

void CMainFrame::UpdateRecentMenu(const CTxtArray& files) {
    HMENU fileMenu = GetSubMenu(GetMenu(m_hWnd), 0);
    if (!fileMenu) return;
    // The entries sit where the placeholder (or the previous list) is.
    int position = -1;
    // Counting down keeps the remaining indexes right while entries are deleted, and leaves
    // position at the lowest one: entries at 5, 6 and 7 give 5. If none is found, the menu stays
    // as it is.
    for (int i = GetMenuItemCount(fileMenu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(fileMenu, i);
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
            DeleteMenu(fileMenu, static_cast<UINT>(i), MF_BYPOSITION);
            position = i;
        }
    }
    if (position < 0) return;
    int count = files.GetSize();
    // The greyed entry takes an id from the recent-file range so that the next call finds the
    // place again.
    if (count == 0) {
        InsertMenuW(fileMenu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FIRST,
                    L"Recent File");
        return;
    }
    // The list stops when the reserved ids run out, even if more files are given.
    for (int i = 0; i < count && ID_FILE_MRU_FIRST + i <= ID_FILE_MRU_LAST; ++i) {
        CTxt text;
        text.Format("&%d %s", i + 1, files.GetAtTxt(i));
        std::wstring wide = WideFromAnsi(text);
        InsertMenuW(fileMenu, static_cast<UINT>(position + i), MF_BYPOSITION | MF_STRING,
                    static_cast<UINT_PTR>(ID_FILE_MRU_FIRST + i), wide.c_str());
    }
}

void CMainFrame::OnDropFiles(HDROP drop) {
    SetActiveWindow(m_hWnd);
    std::vector<std::string> files;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length does not count the closing zero, so the buffer has one character more and is
        // cut back afterwards.
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        files.push_back(AnsiFromWide(name));
    }
    // The names are copied by now, so the drop handle is released before HandleDrop asks its
    // question.
    DragFinish(drop);
    HandleDrop(files);
}
