// Symbols that can be used as names inside a folder.
#include "positions/PosSymbolSafe.h"

#include <string>

#include "Core/SafePath.h"
#include "Core/Txt.h"
#include "positions/PosRec.h"

int MakePosSymbolSafe(CPosRec& p) {
    char name[CPosRec::kSymbolSize + 1] = {};
    const int n = p.SymbolLen();
    for (int i = 0; i < n; ++i) name[i] = p.symbol[i];
    CTxt why;
    if (n == 0 || CheckPathComponent(name, why) == 0) return 0;
    std::string masked;
    MaskPathComponent(name, masked);
    // A device name grows by its leading '_': the cut keeps that '_', so the name stays safe.
    p.SetSymbol(masked.c_str());
    return 1;
}
