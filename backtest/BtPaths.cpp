/*
 * Builds the folder and file names of the run files from symbol, strategy, bar type and time. The
 * VNTRMgr root and the run drive come from the walk-forward code, so a test folder set here
 * applies there too; the database root is kept here under its own lock. Names from data pass
 * through MaskPathComponent before they become part of a path.
 */
#include "backtest/BtPaths.h"

#include <mutex>

#include "Core/KLXDateTime.h"
#include "Core/SafePath.h"
#include "Core/Txt.h"
#include "backtest/BtServices.h"
#include "bars/WalkForwardFiles.h"

std::string BtVntrRoot(char drive) { return WFORoot(drive); }

std::string BtDoneFilePath() { return BtVntrRoot('C') + "/DLLDone.txt"; }

void BtSetVntrRootForTests(const char* folder) { WFOSetRootForTests(folder); }

namespace {
std::mutex g_databaseLock;
std::string g_databaseRoot;  // empty: the machine's
}  // namespace

std::string BtDatabaseRoot() {
    std::lock_guard<std::mutex> hold(g_databaseLock);
    // Returned as a copy made under the lock, so a later change of the root cannot touch it.
    return g_databaseRoot.empty() ? "C:/Database" : g_databaseRoot;
}

void BtSetDatabaseRootForTests(const char* folder) {
    std::lock_guard<std::mutex> hold(g_databaseLock);
    g_databaseRoot = folder ? folder : "";
}

char BtRunDrive() { return WFORunDrive(); }

int BtCleanSymbol(const char* symbol, CTxt& out) {
    out.Empty();
    std::string name;
    // On -1 out holds the reason and not a folder name, so callers must test the result before
    // using it.
    if (MaskPathComponent(symbol, name) < 0) {
        out = "empty symbol";
        return -1;
    }
    out = name.c_str();
    return 0;
}

void BtStrategyFolder(const char* strategy, CTxt& out) {
    std::string name;
    MaskPathComponent(strategy, name);  // empty for a null strategy (the closing record)
    out = name.c_str();
}

// The widths are minimums: type 1 with interval 5 gives "005Min", with 1500 "1500Min". Daily,
// weekly and monthly bars ignore the interval.
void BtBarTypeText(int barType, int interval, CTxt& out) {
    switch (barType) {
        case 0:
            out.Format("%04dTicks", interval);
            break;
        case 1:
            out.Format("%03dMin", interval);
            break;
        case 2:
            out = "Daily";
            break;
        case 3:
            out = "Weekly";
            break;
        case 4:
            out = "Monthly";
            break;
        case 9:
            out.Format("KASE%03dMin", interval);
            break;
        default:
            out.Format("Type%d+%d", barType, interval);
            break;
    }
}

void BtTimeStamp(const CKLXDateTime& dt, CTxt& out) {
    // Zero-padded fields from year down to second make the texts sort in time order: 5 March 2024,
    // 09:07:01 gives "20240305_090701".
    out.Format("%04d%02d%02d_%02d%02d%02d", dt.GetYear(), dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

std::string BtBaseFolder(char drive, const char* strategyFolder, const char* symbolFolder) {
    return BtVntrRoot(drive) + "/" + strategyFolder + "/" + symbolFolder;
}

std::string BtNamePart(const std::string& path) {
    // A path that ends in a separator gives an empty name.
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}
