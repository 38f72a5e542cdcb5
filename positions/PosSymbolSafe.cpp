// Symbols that can be used as names inside a folder.
#include "positions/PosSymbolSafe.h"

#include "Core/SafePath.h"
#include "Core/Txt.h"
#include "positions/PosRec.h"

int MakePosSymbolSafe(CPosRec& p) {
    char name[CPosRec::kSymbolSize + 1] = {};
    const int n = p.SymbolLen();
    for (int i = 0; i < n; ++i) name[i] = p.symbol[i];
    CTxt why;
    if (n == 0 || CheckPathComponent(name, why) == 0) return 0;
    bool onlyDotsAndBlanks = true;
    for (int i = 0; i < n; ++i) {
        char& c = name[i];
        if (c == '/' || c == '\\' || c == ':') c = '_';
        if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
    }
    if (onlyDotsAndBlanks)
        for (int i = 0; i < n; ++i) name[i] = '_';
    p.SetSymbol(name);
    return 1;
}
