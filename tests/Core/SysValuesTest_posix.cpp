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

// A store that cannot be made (no rights, a file in its place): values read as their defaults, as a
// program without administrator rights reads missing machine-wide values, and nothing is created.
TEST(SysValuesNative, AStoreThatCannotBeWrittenGivesTheDefaults) {
    TempFolder folder;
    FILE* f = fopen(folder.File("blocked").c_str(), "wb");
    ASSERT_TRUE(f);
    fclose(f);
    KlxSetMachineValueStore(folder.File("blocked/store").c_str());
    CTxt out("stale");
    EXPECT_EQ(GetGlobalAppValue("AUTOSTART", out, "1", "VNTRMgr", 1), -1);
    EXPECT_STREQ(out, "1");
    EXPECT_EQ(GetGlobalAppValue("AUTOSTART", out, "1", "VNTRMgr", 0), -1);  // only opened: nothing
    EXPECT_EQ(out.GetLength(), 0);
    UseSandbox();
}
