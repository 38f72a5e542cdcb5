/*
 * Gives the bar data folder's path, from the override or else the platform's root, and creates its
 * folders.
 */
#include "bars/BarDataFolder.h"

#include <string>

#include "Core/Txt.h"
#include "bars/BarFileSystem.h"
#include "bars/BarMgr.h"

namespace {
std::string g_override;  // tests and drive-less hosts
}

// Null or an empty text restores the platform's folder.
void SetBarDataFolderOverride(const char* folder) { g_override = folder ? folder : ""; }

int GetBarDataFolder(CTxt& out) {
    if (!g_override.empty()) {
        out = g_override.c_str();
    } else {
        CTxt root;
        BarDataDriveRoot(root);
        out.Format("%s/%s/%s", static_cast<const char*>(root), "VNTRMgr", "_DATA_");
    }
    BarMakeDirs(out, 0);
    return out.GetLength();
}
