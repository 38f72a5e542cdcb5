#include "bars/BarDataFolder.h"

#include "Core/ProgramFolder.h"
#include "Core/Txt.h"

// No drives here: the folder lies in the program folder (a process never writes at the root of the
// file system, and a test's program folder is its own temporary folder).
int BarDataDriveRoot(CTxt& out) {
    out = KlxExeDir().c_str();
    return out.GetLength();
}
