// LaunchCommand's prefixes against the fake program that ends with the exit code it is told.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"

#include <string>

#include "Core/MsgBox.h"
#include "backtest/BtLaunch.h"

namespace {

int g_boxes = 0;
int CountBox(void*, const char*, const char*, unsigned) {
    ++g_boxes;
    return KLX_IDOK;
}

std::string FakeChild() {
    std::string path = std::string("Z:") + KLX_FAKE_CHILD;  // the build's Linux path as wine sees it
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

TEST(LaunchCommand, WaitsForTheExitCodeOrReturnsAtOnce) {
    SetEnvironmentVariableA("KLX_FAKE_EXIT", "7");
    EXPECT_EQ(LaunchCommand(("<!\"" + FakeChild() + "\" -M \"C:/x y/z.vntr1\"").c_str(), 0), 7);
    EXPECT_EQ(LaunchCommand(("@!\"" + FakeChild() + "\"").c_str(), 0), 1);
    SetEnvironmentVariableA("KLX_FAKE_EXIT", nullptr);
    const KlxMsgBoxFn previous = KlxSetMsgBox(CountBox);  // a missing file is reported in a box
    EXPECT_EQ(LaunchCommand("C:/no/such/program.exe", 0), -1);
    KlxSetMsgBox(previous);
    EXPECT_EQ(g_boxes, 1);
}

}  // namespace
