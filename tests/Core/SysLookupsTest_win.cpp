/*
 * Asks the Windows shell for the program files folder and checks just a part of the path, since
 * drive and suffix differ between machines.
 */
#include <gtest/gtest.h>
#include "Core/SysLookups.h"
#include "Core/Txt.h"
#include <string>

TEST(SysLookupsWindows, ProgramFilesFolderFromTheShell) {
    CTxt out;
    ASSERT_EQ(GetSystemPath(KLX_FOLDER_PROGRAM_FILES, out), 0) << out.GetData();
    EXPECT_NE(std::string(out).find("Program Files"), std::string::npos) << out.GetData();
}
