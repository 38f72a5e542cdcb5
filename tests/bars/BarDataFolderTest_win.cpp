// The drive of the bar data folder is the walk-forward manager's machine-wide value DRIVE, written
// with the program folder's drive when it is missing.
#include <gtest/gtest.h>

#include "Core/SysValues.h"
#include "Core/Txt.h"
#include "bars/BarDataFolder.h"

namespace {

TEST(BarDataFolderWin, DriveComesFromTheWalkForwardManagersValue) {
    DeleteGlobalAppKey("VNTRMgr");
    CTxt root;
    EXPECT_EQ(2, BarDataDriveRoot(root));
    CTxt stored;
    ASSERT_EQ(0, GetGlobalAppValue("DRIVE", stored, "", "VNTRMgr", 0));
    EXPECT_EQ(root[0], stored[0]);  // the default was written
    EXPECT_EQ(':', root[1]);

    SetGlobalAppValue("DRIVE", "q", "VNTRMgr");
    BarDataDriveRoot(root);
    EXPECT_STREQ("q:", root);
    DeleteGlobalAppKey("VNTRMgr");
}

}  // namespace
