#include "positions/PosSetOutputPath.h"

#include "Core/Txt.h"
#include "positions/PosSet.h"

bool IsSamePosFile(const char* a, const char* b) {
    if (!a || !b || !*a || !*b) return false;
    CTxt x(a);
    return x.IsSameFileTxt(b, 7) == 1;
}

bool IsPosSetSource(const CPosSet& set, const char* path, CTxt& error) {
    if (!IsSamePosFile(path, set.filePath) && !IsSamePosFile(path, set.currentFile)) return false;
    error.Format("Cannot write %s: the positions were read from it", path);
    return true;
}
