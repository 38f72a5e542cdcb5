// The program's detailed configuration: its definition ships beside Vostrel.exe, and the entry the
// program calls opens the dialog on it from the program folder, or names what is wrong.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "AppTestSupport.h"
#include "Core/ProgramFolder.h"
#include "app/quonel/DetailedConfig.h"
#include "win/WinTestSupport.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using DetailedConfig = wintest::WindowTest;

}  // namespace

TEST(DetailedConfigFile, ShipsBesideTheProgram) {
    const std::string shipped = Bytes(KLX_SHIPPED_QUONEL_XML);
    // Checked first because two unreadable files would compare as equal, both being empty.
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(Bytes(KLX_QUONEL_XML), shipped);
}

TEST(DetailedConfigFile, MissingDefinitionIsNamedInABox) {
    // The fresh program folder holds no Quonel.xml, which is what makes the call below answer -1.
    AppIniSandbox sandbox;
    wintest::BoxRecorder boxes;
    EXPECT_EQ(-1, RunDetailedConfig());
    ASSERT_EQ(1u, wintest::BoxRecorder::Texts().size());
    EXPECT_NE(std::string::npos, wintest::BoxRecorder::Texts()[0].find("Quonel.xml"));
}

TEST_F(DetailedConfig, OpensFromTheProgramFolderAndCountsNothingWhenClosed) {
    AppIniSandbox sandbox;
    std::filesystem::copy_file(KLX_QUONEL_XML, sandbox.File("Quonel.xml"));
    std::atomic<bool> found{false};
    // RunDetailedConfig does not return until its dialog closes, so a second thread looks for the
    // window every 20 ms, for about 10 seconds, and cancels it.
    std::thread closer([&found] {
        for (int waited = 0; waited < 10000 && !found; waited += 20) {
            HWND dialog = FindWindowA("#32770", "Vostrel Detailed Configuration");
            if (dialog && IsWindowVisible(dialog)) {
                found = true;
                Sleep(300);  // the first paint of its controls
                wintest::SaveScreenshot("QuonelDetailedConfig");
                // Posted, not sent, so this thread does not wait for the dialog to deal with the
                // command.
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            } else {
                Sleep(20);
            }
        }
    });
    const int result = RunDetailedConfig("StartingCapital");
    // The thread writes to found by reference, so it must end before found is read for the last
    // time and goes out of scope.
    closer.join();
    EXPECT_TRUE(found);
    EXPECT_EQ(0, result);
}
