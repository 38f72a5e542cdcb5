// Natively there are no windows: no message to send, no menu to open, no bar to draw and no combo
// box to fill.
#include "positions/PosSet.h"
#include "positions/PosViewBars.h"
#include "positions/PosViewHooks.h"

void PosSendWindowCommandDefault(void*, int) {}

void PosShowPopupMenu(CPosViewBars&, void*, const std::vector<std::pair<int, CTxt>>&) {}

void PosDestroyPopupMenu(void*) {}

int PosDrawPriceBar(KlxDrawContext*, const PosPriceBarShape&) { return 0; }

int CPosSet::FillCompStatsCombo(void*) { return -1; }
