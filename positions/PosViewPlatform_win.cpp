// The view builder's Windows side: the command to the program's windows, the price chart's popup
// menu, the price bars and the settings dialog's combo box.
#include "Core/Graph/KLXDrawContext.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/ScopedWin.h"
#include "Core/WinPrelude.h"
#include "positions/PosSet.h"
#include "positions/PosViewBars.h"
#include "positions/PosViewHooks.h"

namespace {
// Does the view builder's window work with Win32 calls. The functions do not call one another, and
// callers pass windows and menus as untyped pointers that are cast back to handles here. The
// handle kept between calls is the menu in CPosViewBars, made at the first showing and destroyed
// with that object. The callback answers TRUE because FALSE would end the enumeration.
BOOL CALLBACK SendToChild(HWND child, LPARAM command) {
    SendMessageA(child, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}
}  // namespace

// GA_ROOT climbs the parent chain to the top-level window, which does not get the command itself.
// SendMessageA waits until each window has handled it.
void PosSendWindowCommandDefault(void* chartWindow, int command) {
    HWND root = chartWindow ? GetAncestor(static_cast<HWND>(chartWindow), GA_ROOT) : nullptr;
    if (root) EnumChildWindows(root, SendToChild, command);
}

void PosShowPopupMenu(CPosViewBars& bars, void* window, const std::vector<std::pair<int, CTxt>>& items) {
    if (!bars.popupMenu) bars.popupMenu = CreatePopupMenu();
    HMENU menu = static_cast<HMENU>(bars.popupMenu);
    if (!menu) return;
    // Counts down so that a removal does not shift the items still to go. With 3 items, position 3
    // is past the end and removes nothing.
    for (int i = GetMenuItemCount(menu); i >= 0; --i) RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    for (const auto& [command, text] : items) {
        if (command == 0)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(command), text);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (window) TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, static_cast<HWND>(window), nullptr);
}

void PosDestroyPopupMenu(void* menu) { DestroyMenu(static_cast<HMENU>(menu)); }

int PosDrawPriceBar(KlxDrawContext* context, const PosPriceBarShape& bar) {
    if (!context || !context->dc) return 0;
    CKLXGraph* graph = CKLXGraph::Instance();
    if (!graph) return 0;
    HDC dc = context->dc;
    {
        CScopedSelect pen(dc, static_cast<HGDIOBJ>(graph->GetPen("PriceHighLow", 1)));
        MoveToEx(dc, bar.x, bar.high, nullptr);
        LineTo(dc, bar.x, bar.low);
        if (!bar.candle) {
            MoveToEx(dc, bar.x - 2, bar.open, nullptr);
            LineTo(dc, bar.x, bar.open);
            MoveToEx(dc, bar.x, bar.close, nullptr);
            LineTo(dc, bar.x + 2, bar.close);
            return 1;
        }
    }
    const char* name = bar.up ? "PriceUp" : "PriceDown";
    CKLX_Color* colour = graph->GetColorObject(name, 1);
    CScopedSelect brush(dc, colour ? static_cast<HGDIOBJ>(colour->brush.Get()) : nullptr);
    CScopedSelect pen(dc, static_cast<HGDIOBJ>(graph->GetPen(name, 1)));
    // Screen rows grow downwards: open 120 and close 100 give top 100 and bottom 120.
    int top = bar.open < bar.close ? bar.open : bar.close;
    int bottom = bar.open < bar.close ? bar.close : bar.open;
    if (top == bottom) {  // open and close on one row: a body two rows high
        --top;
        ++bottom;
    }
    // Rectangle leaves out its right and bottom edges, hence +4 and +1: at x 50 the body covers
    // columns 47 to 53.
    Rectangle(dc, bar.x - 3, top, bar.x + 4, bottom + 1);
    return 1;
}

int CPosSet::FillCompStatsCombo(void* comboWindow) {
    HWND combo = static_cast<HWND>(comboWindow);
    if (!combo) return -1;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int added = 0;
    CTxt name;
    for (int row = 0; row < POS_STAT_KEY_ROWS; ++row) {
        const CPosStatKey& key = g_posStatKeys[row];
        if (key.selectable < 1 || key.value < 0) continue;
        GetStatName(key.value, name);
        // The index is taken from the answer because a sorting combo box may not put the name
        // last; a negative one means it was not added.
        const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
        if (index < 0) continue;
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), key.value);
        if (key.value == compareStat) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ++added;
    }
    return added;
}
