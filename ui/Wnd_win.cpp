/*
 * Ties C++ objects to native windows and turns window messages into calls of handler methods. A
 * window property holds the object pointer: WindowProc looks it up, Route hands the message to
 * Dispatch, and whatever Dispatch declines goes to DefaultProc. The shared state is m_hWnd,
 * m_bound (messages reach this object) and m_created (the destructor must destroy the window).
 * CreateEx and SubclassWindow bind the object, while Attach only stores a handle. The binding ends
 * with Unbind, at the latest on WM_NCDESTROY.
 */
#include "ui/Wnd.h"
#include "Core/Log.h"
#include "Core/TxtUtf16.h"
#include <string>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
// The window property that leads from a window to its object.
const wchar_t kObjectProperty[] = L"KlxWndObject";

// The cast to short keeps the sign of a packed coordinate: a low word of 0xFFF6 gives -10, where
// plain LOWORD would give 65526.
int LowSigned(LPARAM v) { return static_cast<short>(LOWORD(v)); }
int HighSigned(LPARAM v) { return static_cast<short>(HIWORD(v)); }
}  // namespace

// The address of a module's image base is its instance handle, so this yields the module the code
// is linked into, even when that is a DLL.
HINSTANCE UiModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

CWnd::~CWnd() {
    if (!m_hWnd) return;
    HWND window = m_hWnd;
    bool destroy = m_created && ::IsWindow(window);
    // Messages of the dying window must not reach an object that is half destroyed.
    if (m_bound)
        Unbind();
    else
        m_hWnd = nullptr;
    if (destroy) ::DestroyWindow(window);
}

bool CWnd::RegisterWndClass(const wchar_t* className, UINT classStyle, HBRUSH background, HCURSOR cursor) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    // A name that is already registered counts as success only if its windows run through
    // WindowProc; the style, brush and cursor passed now are then ignored.
    if (GetClassInfoExW(UiModuleInstance(), className, &existing)) return existing.lpfnWndProc == WindowProc;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = classStyle;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = UiModuleInstance();
    wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0;
}

bool CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const char* title, DWORD style, const RECT& rect,
                    HWND parent, UINT_PTR idOrMenu) {
    if (m_hWnd) return false;
    std::u16string text = AnsiToUtf16(title);
    CREATESTRUCTW cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = reinterpret_cast<LPCWSTR>(text.c_str());
    cs.style = style;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent;
    cs.hMenu = reinterpret_cast<HMENU>(idOrMenu);
    cs.hInstance = UiModuleInstance();
    cs.lpCreateParams = this;
    // The hook may change cs, and creation reads its values back from there. lpCreateParams must
    // remain this object, because WindowProc casts it to CWnd on WM_NCCREATE.
    if (!PreCreateWindow(cs)) return false;
    HWND window = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!window) return false;
    m_created = true;
    // A window of our own class is bound since WM_NCCREATE; a system control is subclassed now.
    if (!m_bound) SubclassWindow(window);
    return true;
}

bool CWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent, UINT id) {
    std::u16string name = AnsiToUtf16(className);
    return CreateEx(0, reinterpret_cast<LPCWSTR>(name.c_str()), title, style, rect, parent, id);
}

bool CWnd::SubclassWindow(HWND window) {
    // One object serves one window and the reverse, so a bound object or a window that already has
    // an object is refused.
    if (!window || m_bound || FromHandle(window)) return false;
    m_hWnd = window;
    PreSubclassWindow();
    // The old procedure is saved and the object bound before WindowProc is installed. In the
    // reverse order, a message arriving in between would find no object and go to DefWindowProcW,
    // bypassing the control's own procedure.
    m_originalProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    Bind(window);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
    return true;
}

HWND CWnd::UnsubclassWindow() {
    // Only a subclassed window has a saved procedure. A window of our own class yields null here
    // and stays bound, and so it does through Detach.
    if (!m_bound || !m_originalProc) return nullptr;
    HWND window = m_hWnd;
    Unbind();
    // Ownership passes to the caller, so the destructor will no longer destroy the window.
    m_created = false;
    return window;
}

void CWnd::Attach(HWND window) {
    if (m_hWnd) return;
    m_hWnd = window;
}

HWND CWnd::Detach() {
    if (m_bound) return UnsubclassWindow();
    HWND window = m_hWnd;
    m_hWnd = nullptr;
    m_created = false;
    return window;
}

bool CWnd::DestroyWindow() {
    if (!IsWindow()) return false;
    HWND window = m_hWnd;
    if (!m_bound) m_hWnd = nullptr;  // an attached window does not tell this object its end
    // Cleared before the call because WM_NCDESTROY arrives inside it and runs OnFinalMessage;
    // afterwards only the local handle is needed.
    m_created = false;
    return ::DestroyWindow(window) != 0;
}

CWnd* CWnd::FromHandle(HWND window) {
    return window ? static_cast<CWnd*>(GetPropW(window, kObjectProperty)) : nullptr;
}

void CWnd::Bind(HWND window) {
    m_hWnd = window;
    SetPropW(window, kObjectProperty, this);
    m_bound = true;
}

void CWnd::Unbind() {
    if (!m_hWnd) return;
    RemovePropW(m_hWnd, kObjectProperty);
    // Give the window its own procedure back, unless someone subclassed it after us.
    if (m_originalProc &&
        GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(WindowProc))
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_originalProc));
    m_originalProc = nullptr;
    m_bound = false;
    m_hWnd = nullptr;
}

CTxt CWnd::GetWindowTxt() const { return TextOf(m_hWnd); }

CTxt CWnd::TextOf(HWND window) {
    CTxt text;
    text.MakeEmpty();
    if (!window) return text;
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return text;
    // The reported length excludes the terminator and may exceed the real one. For 5, the buffer
    // holds 6 characters and is then cut to the count actually copied.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(window, &buffer[0], length + 1);
    buffer.resize(static_cast<size_t>(got > 0 ? got : 0));
    text = buffer.c_str();
    return text;
}

void CWnd::SetWindowTxt(const char* text) {
    if (m_hWnd) SetWindowTextA(m_hWnd, text ? text : "");
}

RECT CWnd::GetClientRect() const {
    RECT rc = {};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    return rc;
}

RECT CWnd::GetWindowRect() const {
    RECT rc = {};
    if (m_hWnd) ::GetWindowRect(m_hWnd, &rc);
    return rc;
}

int CWnd::OnCreate(CREATESTRUCTW& cs) {
    (void)cs;
    return 0;
}

bool CWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    (void)message, (void)wParam, (void)lParam, (void)result;
    return false;
}

LRESULT CWnd::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_originalProc) return CallWindowProcW(m_originalProc, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Returns true when result is the final answer and false when DefaultProc must still run.
// OnMessage sees each message first and can take it away from the specific handlers below.
bool CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    try {
        if (OnMessage(message, wParam, lParam, result)) return true;
        bool handled = false;
        switch (message) {
            case WM_CREATE:
                // The value goes back to Windows unchanged: 0 lets creation continue, -1 makes
                // CreateWindowExW fail.
                result = OnCreate(*reinterpret_cast<CREATESTRUCTW*>(lParam));
                return true;
            case WM_DESTROY:
                OnDestroy();
                return false;
            case WM_PAINT:
                handled = OnPaint();
                break;
            case WM_ERASEBKGND:
                if (!OnEraseBkgnd(reinterpret_cast<HDC>(wParam))) return false;
                result = 1;
                return true;
            case WM_SIZE:
                handled = OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
                break;
            case WM_TIMER:
                handled = OnTimer(static_cast<UINT_PTR>(wParam));
                break;
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
                handled = OnMouse(message, LowSigned(lParam), HighSigned(lParam), wParam);
                break;
            case WM_CONTEXTMENU:
                // These are screen coordinates; a menu opened from the keyboard sends -1 for both,
                // which the signed helpers preserve.
                handled = OnContextMenu(reinterpret_cast<HWND>(wParam), LowSigned(lParam), HighSigned(lParam));
                break;
            case WM_COMMAND: {
                CCommand cmd;
                // With wParam 0x000103E9 the id is 1001; the code is 1 if a control sent it,
                // otherwise KLX_CN_COMMAND.
                cmd.id = LOWORD(wParam);
                cmd.control = reinterpret_cast<HWND>(lParam);
                // Accelerators arrive with code 1 and no control: a plain command like a menu item.
                cmd.code = cmd.control ? HIWORD(wParam) : KLX_CN_COMMAND;
                handled = OnCommand(cmd);
                break;
            }
            case WM_NOTIFY: {
                const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
                if (!header) return false;
                // A control with its own object gets its notification first, and the parent's
                // OnNotify runs only if the control declines. A notification from this very window
                // is not reflected to itself.
                CWnd* from = header->hwndFrom != m_hWnd ? FromHandle(header->hwndFrom) : nullptr;
                if (from && from->OnReflectedNotify(*header, result)) return true;
                return OnNotify(*header, result);
            }
            case WM_INITMENUPOPUP:
                if (!HIWORD(lParam)) UpdateMenu(reinterpret_cast<HMENU>(wParam));  // not the system menu
                return false;
            default:
                return false;
        }
        if (handled) result = 0;
        return handled;
    } catch (...) {
        // Exceptions must not unwind through the Windows callback, so they are logged and the
        // message gets default handling.
        LOGTRACE("Window", 1, "Exception in message 0x%04X of window %p", message, static_cast<void*>(m_hWnd));
        return false;
    }
}

LRESULT CWnd::Route(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!Dispatch(message, wParam, lParam, result)) result = DefaultProc(message, wParam, lParam);
    // This is the last message of a window. Unbinding waits until DefaultProc has run, since that
    // needs m_hWnd and m_originalProc; OnFinalMessage comes last, and only the local result is
    // read after it.
    if (message == WM_NCDESTROY) {
        Unbind();
        m_created = false;
        OnFinalMessage();
    }
    return result;
}

LRESULT CALLBACK CWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandle(window);
    // Binding here lets the object receive WM_NCCREATE itself and then WM_CREATE, before
    // CreateWindowExW returns. Messages sent earlier find no object and get default handling.
    if (!wnd && message == WM_NCCREATE) {
        wnd = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (wnd) wnd->Bind(window);
    }
    if (!wnd) return DefWindowProcW(window, message, wParam, lParam);
    return wnd->Route(message, wParam, lParam);
}
