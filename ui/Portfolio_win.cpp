// The portfolio window: creation with its tooltip, mouse, popup menu and commands.
#include "ui/Portfolio.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/WideText.h"
#include "ui/GraphObjects.h"
#include "ui/TrackingTip.h"
#include "ui/WinApp.h"
#include <commctrl.h>
#include <objbase.h>
#include <string>

namespace {
const wchar_t kClassName[] = L"KLX_Portfolio_Window";

bool RegisterPortfolioClass() {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, which OnMouse relies on.
    // COLOR_BTNFACE + 1 is the Win32 way to pass a system colour as the class brush, so there is
    // no brush to free.
    return CWnd::RegisterWndClass(kClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
                                  LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

// A menu shows '&' as a mnemonic mark: a symbol's own '&' is doubled.
std::wstring MenuText(const std::string& text) {
    // "S&P" becomes "S&&P", which the menu draws as "S&P"; with a single mark it would underline
    // the P and drop the sign.
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&') escaped += '&';
    }
    return WideFromAnsi(escaped.c_str());
}

// Turns the flat item list into a menu with one level of submenus. A SUBMENU_BEGIN sends the
// following items to a new menu until its SUBMENU_END, so the list must close a submenu before it
// opens the next. The caller owns the returned menu.
HMENU BuildMenu(const std::vector<KlxPortfolioMenuItem>& items) {
    HMENU root = CreatePopupMenu();
    HMENU target = root, sub = nullptr;
    std::wstring subText;
    for (const KlxPortfolioMenuItem& item : items) {
        switch (item.kind) {
            case KlxPortfolioMenuItem::SEPARATOR:
                AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
                break;
            case KlxPortfolioMenuItem::SUBMENU_BEGIN:
                sub = CreatePopupMenu();
                subText = MenuText(item.text);
                target = sub;
                break;
            case KlxPortfolioMenuItem::SUBMENU_END:
                // The submenu joins the root only here, under the text kept from its
                // SUBMENU_BEGIN. From then on it belongs to the root, and destroying the root
                // destroys it as well.
                AppendMenuW(root, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), subText.c_str());
                target = root;
                break;
            default:
                AppendMenuW(target, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), item.id,
                            MenuText(item.text).c_str());
                break;
        }
    }
    return root;
}
}  // namespace

CKLXPortfolio::CKLXPortfolio() {
    // A failure is only logged here, because Create registers again and returns 0 when that fails
    // too.
    if (!RegisterPortfolioClass()) LOGTRACE("Portfolio", 0, "Unable to register the window class KLX_Portfolio_Window");
    // The shell's open verb (quote pages) wants COM on this thread; a thread that already has it
    // in another model keeps it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, for COM already running in this model, counts as success and also needs its
    // CoUninitialize. RPC_E_CHANGED_MODE takes no reference, so the flag stays off and the
    // destructor leaves COM alone.
    if (SUCCEEDED(com))
        m_comInitialised = true;
    else if (com != RPC_E_CHANGED_MODE)
        KlxMsgBox(nullptr, "OLE initialization failed. Make sure that the OLE libraries are the correct version",
                  "Portfolio", KLX_MB_OK | KLX_MB_ICONERROR);
    m_backgroundColour = NamedColour("ColorBackground");
    m_background.Reset(CreateSolidBrush(m_backgroundColour));
}

CKLXPortfolio::~CKLXPortfolio() {
    closing = 1;
    // The tip window is owned by this window, and Windows destroys owned windows with their owner.
    // It goes first, so that m_tooltip never holds a dead handle. COM is released last, after
    // everything that might use it.
    m_tooltip.Reset();
    DestroyWindow();
    RemovePositions();
    CKLXGraph::Release(1);
    m_menu.Reset();
    if (m_comInitialised) CoUninitialize();
}

int CKLXPortfolio::Create(const RECT* rect, HWND parent, unsigned id, unsigned long style) {
    if (!rect || !RegisterPortfolioClass()) return 0;
    if (!CreateEx(0, kClassName, "", style, *rect, parent, id)) return 0;
    UiInitCommonControls();
    m_tooltip.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                    UiModuleInstance(), nullptr));
    // The tip is optional: the portfolio window already exists, so Create still reports success
    // and UpdateTip skips the display when there is no tip window.
    if (!m_tooltip.IsValid()) {
        LOGTRACE("Portfolio", 1, "Unable to create the tip window of the portfolio");
        return 1;
    }
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // The whole window is a single tool, so uId holds the window handle instead of a number. The
    // text here is only a start value; UpdateTip supplies the one for the position under the
    // mouse.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    wchar_t text[] = L"Portfolio";
    tool.lpszText = text;
    if (!SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        LOGTRACE("Portfolio", 1, "Unable to add the tip of the portfolio window");
    return 1;
}

void* CKLXPortfolio::BoxOwner() const { return m_hWnd ? GetParent(m_hWnd) : nullptr; }

// Returns true when the message is fully handled and false when the default handling should
// follow.
bool CKLXPortfolio::OnMouse(UINT message, int x, int y, WPARAM keys) {
    switch (message) {
        case WM_MOUSEMOVE:
            OnMouseMove(x, y, keys);
            return false;  // the default handling goes on
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // The host gets the raw message number, which tells press from release, and a null
            // position when the click hits none.
            if (host) host->OnPortfolioEvent(this, static_cast<int>(message), GetPositionAt(x, y));
            return false;
        case WM_RBUTTONUP:
            ShowPopupMenu(x, y);
            return true;
        case WM_LBUTTONDBLCLK: {
            // A double click beside the positions leaves current as it was, unlike a right click,
            // which clears it. The command then takes the same WM_COMMAND path as a menu choice.
            if (CKLXPortfolioPos* position = GetPositionAt(x, y)) current = position;
            SendMsg(WM_COMMAND, MAKEWPARAM(DoubleClickCommand(), 0), 0);
            return true;
        }
        default:
            return false;
    }
}

void CKLXPortfolio::OnMouseMove(int x, int y, WPARAM keys) {
    CKLXPortfolioPos* position = GetPositionAt(x, y);
    if (!position) {
        // Only the first move off a position repaints, to remove the cursor line; after that
        // cursorPrice is 0 and further moves over empty space cost nothing.
        if (cursorPrice != 0) InvalidateRect(m_hWnd, nullptr, FALSE);
        cursorPrice = 0;
        return;
    }
    const double price = position->GetPriceAtX(x);
    // The cursor line and the header's price follow the mouse.
    const bool changed = position != current || price != cursorPrice;
    // Must be set before UpdateTip, which reads cursorPrice for the cursor line of the tip.
    cursorPrice = price;
    if (showDetails) UpdateTip(x, y, keys);
    current = position;
    if (changed) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CKLXPortfolio::UpdateTip(int x, int y, WPARAM keys) {
    CKLXPortfolioPos* position = GetPositionAt(x, y);
    if (!position) return;
    CTxt text;
    // The host may supply the whole text; only when it leaves the text empty is the position's own
    // tooltip built, with the cursor line added.
    if (host) host->GetPosTipText(position, &text);
    if (text.IsEmpty()) {
        position->GetText(&text, KLX_PTXT_TOOLTIP, 0);
        const double entry = position->entryPrice;
        CTxt cursor;
        cursor.Format("Cursor: %.*f (%.2f$ %.2f%%)", position->decimals, cursorPrice,
                      position->GetProfitAt(cursorPrice), entry > 0 ? (cursorPrice - entry) * 100 / entry : 0.0);
        text += cursor;
    }
    if (text.GetLength() > KLX_PORTFOLIO_TIP_MAX) text.MakeLength(KLX_PORTFOLIO_TIP_MAX);
    // Stored after the cut and before the window check, so m_tipText equals what is shown and is
    // kept even without a tip window.
    m_tipText = text;
    if (!m_tooltip.IsValid()) return;
    ShowTrackingTip(m_tooltip, m_hWnd, text, keys, x, y);
}

void CKLXPortfolio::ShowPopupMenu(int x, int y) {
    // Set before GetMenuItems, so that the items and the chosen command can refer to the clicked
    // position, or to null for a click beside them all.
    current = GetPositionAt(x, y);
    m_menu.Reset(BuildMenu(GetMenuItems()));
    POINT screen = {x, y};
    // Mouse messages give client coordinates, while TrackPopupMenu expects screen coordinates.
    ClientToScreen(m_hWnd, &screen);
    const unsigned id = TrackMenu(m_menu, screen);
    if (id) SendMsg(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// With TPM_RETURNCMD the BOOL result is really the item's id, or 0 when the menu closes without a
// choice. TPM_NONOTIFY keeps the menu from notifying the window, so the command runs once, through
// ShowPopupMenu.
unsigned CKLXPortfolio::TrackMenu(HMENU menu, POINT screen) {
    // The menu answers the chosen command itself, so it comes back to this window whatever
    // window owns the focus.
    return static_cast<unsigned>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                                screen.x, screen.y, 0, m_hWnd, nullptr));
}

bool CKLXPortfolio::OnCommand(const CCommand& cmd) {
    if (cmd.code == KLX_CN_COMMAND && cmd.id >= KLX_PORTFOLIO_FIRST_COMMAND && cmd.id <= KLX_PORTFOLIO_LAST_COMMAND) {
        RunCommand(cmd.id);
        // Sorting, scales and options change the picture.
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
        return true;
    }
    return CWnd::OnCommand(cmd);
}
