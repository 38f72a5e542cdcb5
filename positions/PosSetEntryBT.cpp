// The entry backtest over the positions needs the bar calculation engine's run context and its
// walk-forward files, which this build does not have: it answers that it is not available and
// touches nothing (no run folder, no download, no position changed).
#include "positions/PosSet.h"

int CPosSet::RunBT(const char* command, CTxt& msg) {
    msg.Format("The entry backtest (RunEntryBT=%s) is not available in this build", command ? command : "");
    return POSSET_NOT_AVAILABLE;
}
