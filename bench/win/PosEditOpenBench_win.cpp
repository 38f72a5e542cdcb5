// Opening the position editor ("Manage Positions") on 1,000 and on 100,000 positions, against the
// fill of the main list with the same positions (the view of all positions built and shown in the
// virtual list) in the same run. Needs a display (Xvfb); run under wine:
//   wine PosEditOpenBench.exe [runs]
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "app/quonel/DlgPosEdit.h"
#include "app/quonel/QuonelView.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int NoBox(void*, const char*, const char*, unsigned) { return KLX_IDOK; }

void Fill(CPosSet& set, int count) {
    const char* symbols[] = {"ES", "NQ", "CL", "GC", "YM"};
    for (int i = 0; i < count; ++i) {
        auto* p = new CPosRec;
        p->SetSymbol(symbols[i % 5]);
        const int day = i / 40;
        const auto date = static_cast<uint32_t>(20000101 + (day / 28) % 12 * 100 + (day / 336) * 10000 + day % 28);
        const auto time = static_cast<uint32_t>((9 + (i % 40) / 6) * 10000 + (i % 40) % 6 * 1000);
        p->entry.SetDT(date, time);
        p->exit.SetDT(date, time + 500);
        p->volume = (i % 3) ? 1 : -1;
        p->entryPrice = 100;
        p->exitPrice = 101;
        p->profit = static_cast<float>((i * 7919) % 200 - 95);
        set.AddPos(p);
    }
    set.SortPos();
    set.GetStats().Derive();
}

// The main list's parent: hands the list's text requests to the view, as the main frame does.
CQuonelView* g_view = nullptr;
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && g_view) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == g_view->GetHwnd() && g_view->OnGetDispInfo(*header)) return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The view of all positions built and shown in the list, painted: ms.
double MainListFill(CPosSet& set, HWND parent) {
    CQuonelView view(set);
    RECT rect = {0, 0, 1200, 800};
    if (!view.CreateView(parent, rect, 100)) return -1;
    g_view = &view;
    const double start = Now();
    CTxt error;
    const int shown = set.ShowView("PosAll", &error, 0);
    view.FillList();
    UpdateWindow(view.GetHwnd());
    const double took = Now() - start;
    if (shown < 0 || set.GetGridRows().GetSize() < set.GetPosCount())
        std::printf("the list shows %d rows (%d: %s)\n", set.GetGridRows().GetSize(), shown,
                    static_cast<const char*>(error));
    g_view = nullptr;
    view.DestroyWindow();
    return took;
}

// The editor from its start until it has drawn itself (the first timer after its paint): ms.
double g_opened = 0;
void CALLBACK EditorShown(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_opened = Now();
    HWND editor = FindWindowA(nullptr, CDlgPosEdit::kTitle);
    if (editor) EndDialog(editor, IDOK);
}

double EditorOpen(CPosSet& set) {
    CDlgPosEdit editor(&set);
    SetTimer(nullptr, 0, 1, EditorShown);
    const double start = Now();
    editor.Run(nullptr);
    return g_opened - start;
}

double Best(int runs, const std::function<double()>& run) {
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double ms = run();
        if (best < 0 || ms < best) best = ms;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    KlxSetMsgBox(NoBox);
    IniWriteString("Vostrel", "Stats", "No");
    IniSetInt("Vostrel", "MaxPosShow", 1000000);  // the main list shows every position, as a user sets it for a large set
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PosEditOpenBench";
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1220, 840,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (!parent || runs < 1) return 1;
    for (int count : {1000, 100000}) {
        CPosSet set;
        Fill(set, count);
        const double list = Best(runs, [&] { return MainListFill(set, parent); });
        const double editor = Best(runs, [&] { return EditorOpen(set); });
        std::printf("position editor open of %d positions: editor %.1f ms, main list fill %.1f ms, ratio %.2f\n",
                    count, editor, list, editor / list);
    }
    DestroyWindow(parent);
    return 0;
}
