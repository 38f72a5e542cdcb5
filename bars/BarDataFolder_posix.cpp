#include "bars/BarDataFolder.h"

#include "Core/Txt.h"

// No drives here: the folder lies at the root of the file system.
int BarDataDriveRoot(CTxt& out) {
    out.MakeEmpty();
    return 0;
}
