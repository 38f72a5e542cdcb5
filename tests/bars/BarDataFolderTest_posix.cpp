// Where there are no drives, the default bar data folder lies in the program folder (for a test, its
// own temporary folder), never at the root of the file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/ProgramFolder.h"
#include "Core/ProgramPath.h"
#include "Core/TempFolder.h"
#include "Core/Txt.h"
#include "bars/BarDataFolder.h"
#include "bars/BarMgr.h"

namespace {

TEST(BarDataFolderPosix, LiesInTheProgramFolderWithItsCase) {
    CTxt programBefore, dataBefore;  // the test environment's, put back at the end
    GetProgramPath(programBefore);
    GetBarDataFolder(dataBefore);
    TempFolder temp;
    const std::string program = temp.File("Platform Folder") + "/Platform.exe";
    KlxSetProgramPath(program.c_str());
    SetBarDataFolderOverride(nullptr);
    CTxt folder;
    GetBarDataFolder(folder);
    EXPECT_STREQ(folder, (temp.File("Platform Folder") + "/VNTRMgr/_DATA_").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder.GetData()));
    KlxSetProgramPath(programBefore);
    SetBarDataFolderOverride(dataBefore);
}

}  // namespace
