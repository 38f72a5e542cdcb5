#include <gtest/gtest.h>
#include "Core/LibraryVariant.h"
#include "Core/ProgramFolder.h"
#include "Core/Txt.h"
#include "SettingsTestSupport.h"
#include <string>

namespace {
struct FolderCase {
    const char* program;
    bool library;
    const char* exeDir;
    const char* iniFile;
};
}  // namespace

TEST(ProgramFolder, BuildFoldersSeparatorsAndTheLibraryVariant) {
    const FolderCase cases[] = {
        {"C:\\Apps\\Quonel\\Release\\Quonel.exe", false, "C:/Apps/Quonel", "C:/Apps/Quonel/Quonel.ini"},
        {"C:\\Apps\\Quonel\\DEBUG\\QuonelDebug.exe", false, "C:/Apps/Quonel", "C:/Apps/Quonel/Quonel.ini"},
        {"C:\\Apps\\Quonel\\Vostrel.exe", false, "C:/Apps/Quonel", "C:/Apps/Quonel/Vostrel.ini"},
        {"C:/Apps/Q/release/QRELEASE.exe", false, "C:/Apps/Q", "C:/Apps/Q/Q.ini"},
        // only a last folder named exactly Debug or Release is a build folder
        {"C:\\Apps\\ReleaseNotes\\x.exe", false, "C:/Apps/ReleaseNotes", "C:/Apps/ReleaseNotes/x.ini"},
        {"C:\\Release\\Apps\\x.exe", false, "C:/Release/Apps", "C:/Release/Apps/x.ini"},
        {"C:\\x.exe", false, "C:", "C:/x.ini"},
        {"/home/u/build/tests/core_tests", false, "/home/u/build/tests",
         "/home/u/build/tests/core_tests.ini"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(MakeExeDir(c.program, c.library), c.exeDir);
        EXPECT_EQ(MakeIniFileName(c.program, c.library), c.iniFile);
    }
}

// The libraries lower-case the host program's folder, except the drive, where file names ignore
// case (Windows); natively the folder keeps its case, or a folder with capitals would be missed.
TEST(ProgramFolder, TheLibraryVariantLowerCasesOnlyWhereCaseIsIgnored) {
#ifdef _WIN32
    const FolderCase cases[] = {
        {"C:\\Program Files\\TradeStation 9.5\\Program\\ORPlat.exe", true,
         "C:/program files/tradestation 9.5/program", "C:/program files/tradestation 9.5/program/ORPlat.ini"},
    };
#else
    const FolderCase cases[] = {
        {"/tmp/Klx Test/Platform.exe", true, "/tmp/Klx Test", "/tmp/Klx Test/Platform.ini"},
    };
#endif
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(MakeExeDir(c.program, c.library), c.exeDir);
        EXPECT_EQ(MakeIniFileName(c.program, c.library), c.iniFile);
    }
}

TEST(ProgramFolder, KeptNamesFollowTheProgramPathAndTheSwitch) {
    char out[KLX_PATH_SIZE];
    KlxSetProgramPath("C:\\Apps\\Quonel\\Release\\Quonel.exe");
    EXPECT_EQ(GetExeDir(out), 14);
    EXPECT_STREQ(out, "C:/Apps/Quonel");
    EXPECT_EQ(GetIniFileName(out), 25);
    EXPECT_STREQ(out, "C:/Apps/Quonel/Quonel.ini");
    EXPECT_EQ(KlxProgramName(), "Quonel");
    CTxt exe;
    CTxt::GetExeName(exe, 7);  // the text buffer's own reader follows the same path
    EXPECT_STREQ(exe, "C:/Apps/Quonel/Quonel.exe");

    KlxSetLibraryVariant(true);
#ifdef _WIN32
    EXPECT_EQ(KlxExeDir(), "C:/apps/quonel");
#else
    EXPECT_EQ(KlxExeDir(), "C:/Apps/Quonel");  // natively the folder keeps its case
#endif
    KlxSetLibraryVariant(false);
    EXPECT_EQ(KlxExeDir(), "C:/Apps/Quonel");

    KlxSetProgramPath(("C:/" + std::string(KLX_PATH_SIZE, 'x') + "/p.exe").c_str());
    EXPECT_EQ(GetExeDir(out), -1);  // does not fit: refused, never cut
    EXPECT_STREQ(out, "");

    KlxSetProgramPath(nullptr);  // the real program: this test program's folder
    ASSERT_GT(GetExeDir(out), 0);
    std::string dir = out;
    EXPECT_EQ(dir.find('\\'), std::string::npos);
    EXPECT_NE(dir.back(), '/');
    EXPECT_EQ(KlxIniFileName(), dir + "/" + KlxProgramName() + ".ini");
    UseSandbox();
}
