#include "Core/SysLookups.h"
#include "Core/SysLookupsSystem.h"
#include "Core/TimeZone.h"
#include "Core/Txt.h"
#include <cinttypes>
#include <cstdint>

int GetSystemPath(int folderId, CTxt& out) {
    std::string path;
    int rc = SystemFolderPath(folderId, path);
    if (rc == 0) {
        out = path.c_str();
    } else if (rc == -1) {
        out = "GetSystemPath: Could not find Interface (SHFolder.dll missing)";
    } else {
        // "%p" as the Windows runtime prints it: all the hex digits of a pointer, upper case.
        out.Format("GetSystemPath: Could not find path type %0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                   static_cast<uintptr_t>(static_cast<intptr_t>(folderId)));
        rc = -3;
    }
    return rc;
}

int GetEasternUtcOffset() { return KlxEasternUtcOffsetSec(); }
