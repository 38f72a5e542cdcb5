#include "app/quonel/PosEditReload.h"

#include "app/quonel/PositionFileWrite.h"
#include "positions/PosSet.h"

int PosEditReload(CPosSet& set, const char* written, CTxt& error) {
    if (written && *written) return set.LoadZVM(written, error, 0, 1);
    if (set.filePath.IsEmpty()) return set.GetPosCount();
    CTxt ownFile;
    if (WritesShownFile(set, ownFile)) return set.LoadZVM(ownFile, error, 0, 1);
    // The shown file is a text the set was imported from.
    const CTxt shown = set.currentFile.IsEmpty() ? set.filePath : set.currentFile;
    return set.Open(shown, error, 0);
}
