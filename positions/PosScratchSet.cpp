// Opening another file into a scratch set without making it the program's last file.
#include "positions/PosScratchSet.h"

#include <cstring>

#include "Core/Ini.h"
#include "Core/ProgressFeed.h"
#include "Core/Txt.h"
#include "positions/PosSet.h"

namespace {
constexpr const char* kMissing = "\x01";  // no path reads as this: the key was not there
}

int OpenScratchSet(CPosSet& scratch, const char* path, CTxt& error) {
    CTxt lastFile;
    IniReadTxt("Vostrel", "CurrFile", kMissing, lastFile);
    const int opened = scratch.OpenPositions(path, error, 1);
    TirvaloClose();
    CTxt now;
    IniReadTxt("Vostrel", "CurrFile", kMissing, now);
    if (std::strcmp(now, lastFile) != 0) {
        const bool wasMissing = std::strcmp(lastFile, kMissing) == 0;
        IniWriteString("Vostrel", "CurrFile", wasMissing ? nullptr : static_cast<const char*>(lastFile));
    }
    return opened;
}

CTxt ForwardSlashes(const char* path) {
    CTxt t(path);
    t.Replace('\\', '/');
    return t;
}
