#include "bars/BarDataFolder.h"

#include <cctype>

#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "Core/Txt.h"

// The drive of the walk-forward manager's data, a machine-wide value of that program; the drive
// of the program folder is its default.
int BarDataDriveRoot(CTxt& out) {
    const std::string& exeDir = KlxExeDir();
    const char home[2] = {exeDir.empty() ? 'C' : exeDir[0], 0};
    CTxt drive;
    GetGlobalAppValue("DRIVE", drive, home, "VNTRMgr", 1);
    char letter = drive.IsFilled() ? drive[0] : home[0];
    if (!std::isalpha(static_cast<unsigned char>(letter))) letter = 'C';
    return out.Format("%c:", letter);
}
