// The portfolio folder and the fixed files in it.
#include "ui/PortfolioFolders.h"
#include <string>

namespace {
const char kFixedRoot[] = "C:/Database/TOLV";
std::string g_root = kFixedRoot;

CTxt InRoot(const char* name) {
    CTxt path;
    path.Format("%s/%s", g_root.c_str(), name);
    return path;
}
}  // namespace

// The pointer leads into g_root and may dangle after the next KlxSetPortfolioRoot, so use it at
// once and do not keep it.
const char* KlxPortfolioRoot() { return g_root.c_str(); }
void KlxSetPortfolioRoot(const char* folder) { g_root = folder && *folder ? folder : kFixedRoot; }

CTxt KlxPortfolioMultipliersFile() { return InRoot("Multi.ini"); }
CTxt KlxPortfolioMirrorFile() { return InRoot("Mirror.tolv"); }
CTxt KlxPortfolioBackupFolder() { return InRoot("Backup"); }
CTxt KlxPortfolioQuotesFolder() { return InRoot("Quotes"); }

// The folder part goes first, so a dot in a folder name is not taken for the extension. Only the
// last dot counts: C:/Data.old/Main.v2.txt gives Main.v2.
CTxt KlxPortfolioBaseName(const char* portfolioFile) {
    std::string path = portfolioFile ? portfolioFile : "";
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos) path.erase(dot);
    return CTxt(path.c_str());
}
