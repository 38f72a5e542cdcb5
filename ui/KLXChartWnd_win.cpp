// The chart window: creation with its tooltip, paint through the off-screen buffer, mouse and
// popup-menu commands to the data interface.
#include "ui/KLXChartWnd.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "ui/DoubleBufferDC.h"
#include "ui/GraphObjects.h"
#include "ui/TrackingTip.h"
#include "ui/WinApp.h"
#include "Core/WideText.h"
#include <commctrl.h>
#include <cmath>

namespace {
const wchar_t kClassName[] = L"KLX_Chart_Window";
}

CKLXChartWnd::CKLXChartWnd() {
    xTickLength = IniGetInt("CHART", "AxisMarkX", 4);
    yTickLength = IniGetInt("CHART", "AxisMarkY", 4);
    verbose = IniGetInt("CHART", "ChartVerbose", 0);
    backgroundColour = NamedColour("ChartBackground");
    m_background.Reset(CreateSolidBrush(backgroundColour));
}

CKLXChartWnd::~CKLXChartWnd() {
    m_tooltip.Reset();
    DestroyWindow();
}

int CKLXChartWnd::Create(const RECT* rect, HWND parent, unsigned id, unsigned long style) {
    if (!rect) return 0;
    if (!RegisterWndClass(kClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                          reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
                          LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)))) {
        LOGTRACE("KLXChart", 18, "Unable to register the window class for CKLXChart");
        return 0;
    }
    if (!CreateEx(0, kClassName, "", style, *rect, parent, id)) return 0;
    m_parent = parent;
    m_windowHandle = m_hWnd;

    UiInitCommonControls();
    m_tooltip.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                    UiModuleInstance(), nullptr));
    if (!m_tooltip.IsValid()) {
        LOGTRACE("KLXChart", 18, "Unable to create tip window for CKLXChart");
        return 0;
    }
    const int wait = IniGetInt("CHART", "TooltipWait", 1000);
    SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(wait & 0xFFFF, 0));
    SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM((wait / 2) & 0xFFFF, 0));
    SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM((wait / 2) & 0xFFFF, 0));
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    wchar_t text[] = L"KLX ToolTips";
    tool.lpszText = text;
    if (!SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        LOGTRACE("KLXChart", 18, "Unable to add tip for the control window for CKLXChart");
        return 0;
    }
    SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    return 1;
}

namespace {
// Whether the pending paint redraws every pixel of client (a paint of part of it copies only that
// part back to the screen).
bool UpdatesWholeClient(HWND window, const RECT& client) {
    CScopedRegion update(CreateRectRgn(0, 0, 0, 0));
    RECT box = {};
    return update.IsValid() && GetUpdateRgn(window, update.Get(), FALSE) == SIMPLEREGION &&
           GetRgnBox(update.Get(), &box) == SIMPLEREGION && box.left <= client.left && box.top <= client.top &&
           box.right >= client.right && box.bottom >= client.bottom;
}
}  // namespace

bool CKLXChartWnd::OnPaint() {
    const RECT client = GetClientRect();
    const bool whole = UpdatesWholeClient(m_hWnd, client);
    CScopedPaint paint(m_hWnd);
    CDoubleBufferDC buffer(paint, m_paintBuffer, SIZE{client.right - client.left, client.bottom - client.top});
    POINT mouse = {};
    GetCursorPos(&mouse);
    ScreenToClient(m_hWnd, &mouse);
    Paint(buffer, client, mouse);
    // A part painted with the mouse elsewhere leaves the readout of two points on the screen.
    if (whole || (m_paintedMouseKnown && mouse.x == m_paintedMouse.x && mouse.y == m_paintedMouse.y)) {
        m_paintedMouse = mouse;
        m_paintedMouseKnown = true;
    } else {
        m_paintedMouseKnown = false;
    }
    return true;
}

void CKLXChartWnd::OnDestroy() { m_paintBuffer.Free(); }

bool CKLXChartWnd::OnEraseBkgnd(HDC) { return true; }  // the paint covers the whole client area

bool CKLXChartWnd::OnMouse(UINT message, int x, int y, WPARAM keys) {
    if (message == WM_MOUSEMOVE) {
        OnMouseMove(x, y, keys);
        return false;  // the default handling goes on
    }
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP && message != WM_RBUTTONDOWN && message != WM_RBUTTONUP)
        return false;
    CKLXChartPoint point{x, y};
    float vx = 0, vy = 0;  // 0 outside the plot
    PointToValue(&point, &vx, &vy);
    if (dataInterface) {
        KlxChartMousePoint mouse{x, y};
        dataInterface->OnChartEvent(this, static_cast<int>(message), vx, vy, &mouse, static_cast<int>(keys));
    }
    return false;
}

void CKLXChartWnd::OnMouseMove(int x, int y, WPARAM keys) {
    const CKLXChartPoint point{x, y};
    CKLXChartTrack* hitTrack = nullptr;
    int hitIndex = -1;
    for (int t = 0; t < GetTrackCount() && !hitTrack; ++t)
        if (GetTrack(t)->HitTest(&point, &hitIndex, 0)) hitTrack = GetTrack(t);
    if (hitTrack) {
        float vx = 0, vy = 0;
        PointToValue(&point, &vx, &vy);
        KlxChartMousePoint mouse{x, y};
        if (dataInterface)
            dataInterface->OnChartEvent(this, KLX_CHART_MSG_MOUSEMOVE, vx, vy, &mouse, static_cast<int>(keys));
        if (hitIndex >= 0 && hitTrack->pointMarkers && tooltips && m_tooltip.IsValid()) {
            CTxt text;
            if (dataInterface) dataInterface->GetTipText(hitTrack, hitIndex, vx, vy, &text);
            if (text.IsEmpty()) {
                const int i = ChartTruncInt(vx - 0.5f);
                if (const char* label = GetLabel(i))
                    text.Format("[%d]=%s,  %s (%.1f)", i, label, static_cast<const char*>(yCaption), vy);
                else
                    text.Format("[%d],  %s (%.1f)", i, static_cast<const char*>(yCaption), vy);
            }
            if (text.GetLength() > KLX_CHART_TIP_MAX) text.MakeLength(KLX_CHART_TIP_MAX);
            m_tipText = text;
            ShowTrackingTip(m_tooltip, m_hWnd, text, keys, x, y);
        }
    }
    // The readout and cross-hair move with the mouse. A move that reports the point the last paint
    // drew them at (Windows sends one whenever a window appears or changes under a resting mouse)
    // would draw the same pixels again: with a million values that is a fifth of a second.
    if (m_paintedMouseKnown && x == m_paintedMouse.x && y == m_paintedMouse.y) return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CKLXChartWnd::OnCommand(const CCommand& cmd) {
    if (cmd.code == KLX_CN_COMMAND && cmd.id >= KLX_CHART_FIRST_COMMAND && cmd.id <= KLX_CHART_LAST_COMMAND) {
        if (dataInterface)
            dataInterface->OnChartEvent(this, KLX_CHART_MSG_COMMAND, 0, 0, nullptr, static_cast<int>(cmd.id));
        return true;
    }
    return CWnd::OnCommand(cmd);
}
