#include <gtest/gtest.h>
#include "Core/SysValues.h"
#include "Core/Txt.h"
#include "SettingsTestSupport.h"

// Natively a program name becomes a file name: it must stay inside the store folder.
TEST(SysValuesNative, ProgramNamesCannotLeaveTheStore) {
    TempFolder folder;
    KlxSetMachineValueStore(folder.File("store").c_str());
    CTxt out;
    EXPECT_EQ(GetGlobalAppValue("X", out, "1", "../escape", 1), -1);
    EXPECT_EQ(SetGlobalAppValue("X", "1", "/tmp/escape"), -1);
    EXPECT_EQ(SetGlobalAppValue("X", "1", "C:escape"), -1);
    EXPECT_FALSE(FileExists(folder.File("escape.txt")));
    EXPECT_EQ(SetGlobalAppValue("X", "1", "VNTRMgr"), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("store/vntrmgr.txt")), "X=1\n");
    UseSandbox();
}
