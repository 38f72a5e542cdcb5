#pragma once
// The seams of the view builder and its chart callbacks: the folder of the position charts' daily
// bars, the message to the program's windows after a chart gesture, and the platform's popup
// menu and price-bar drawing (PosViewPlatform_win.cpp; natively nothing is shown or drawn).
#include <utility>
#include <vector>

#include "Core/Graph/KLXChartDataInterface.h"
#include "Core/Graph/KLXChartTrack.h"
#include "Core/Txt.h"

struct CPosViewBars;

// "C:/Database/ZV/Data", or the folder a test set (null: back to the fixed one).
void GetPosChartDataFolder(CTxt& out);
void SetPosChartDataFolder(const char* folder);

// Sends command to every descendant window of the top-level window holding chartWindow (an HWND,
// may be null). Replaceable; returns the function replaced. Natively the default does nothing.
using PosWindowCommandFn = void (*)(void* chartWindow, int command);
PosWindowCommandFn SetPosWindowCommand(PosWindowCommandFn fn);
void PosSendWindowCommand(void* chartWindow, int command);
// The platform's own way (PosViewPlatform_*.cpp).
void PosSendWindowCommandDefault(void* chartWindow, int command);

// Refills the popup menu of bars with items ((command, text), command 0: separator) and opens it
// at the cursor, owned by window, so that a choice comes back as a command message to it.
void PosShowPopupMenu(CPosViewBars& bars, void* window, const std::vector<std::pair<int, CTxt>>& items);
void PosDestroyPopupMenu(void* menu);

// One price bar in screen pixels.
struct PosPriceBarShape {
    int x = 0;          // the value's own screen x
    int open = 0, high = 0, low = 0, close = 0;  // screen rows
    bool candle = true;  // else an OHLC bar
    bool up = true;      // close at or above open
};
// Draws the bar into dc with the pens "PriceHighLow", "PriceUp"/"PriceDown" and the brush of the
// colour entry of the same name, restoring what was selected. 1 drawn; 0 without a context.
int PosDrawPriceBar(KlxDrawContext* dc, const PosPriceBarShape& bar);
