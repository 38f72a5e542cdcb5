#pragma once
// After the position editor: the set goes back to what its file holds, so that only the changes
// that were written survive (the editor changes the positions in memory as the user works).
#include "Core/Txt.h"

class CPosSet;

// written: the position file the editor wrote (empty when it wrote none). The set is reloaded
// from the file written; else from its own position file when that is the file shown; else a set
// imported from a text file is imported again from it (its position file would be missing or
// older). A set without a file keeps its positions in memory (nothing to go back to; Save As keeps
// them). The load's or open's result: the positions, or a negative code with the message in error.
int PosEditReload(CPosSet& set, const char* written, CTxt& error);
