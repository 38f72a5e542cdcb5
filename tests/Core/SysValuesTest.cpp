// Machine-wide values: the registry under Windows, the file store natively; the same tests.
#include <gtest/gtest.h>
#include "Core/SysValues.h"
#include "Core/Txt.h"
#include "SettingsTestSupport.h"
#include <random>
#include <string>

namespace {
// Gives each test a store folder of its own and a program name with a random number, because under
// Windows the values go to the real registry, which other runs share. TearDown deletes the key
// while folder still exists, and a deletion that does not return 0 fails the test.
class SysValues : public ::testing::Test {
protected:
    void SetUp() override {
        KlxSetMachineValueStore(folder.File("store").c_str());
        program = "KlxTest" + std::to_string(std::random_device()());
    }
    void TearDown() override {
        EXPECT_EQ(DeleteGlobalAppKey(program.c_str()), 0);
        UseSandbox();
    }
    TempFolder folder;
    std::string program;
};
}  // namespace

TEST_F(SysValues, MissingValuesTakeAndKeepTheDefault) {
    CTxt out("stale");
    // With 0 as the last argument a missing key is not made: out loses its stale text and the
    // default is not used.
    EXPECT_EQ(GetGlobalAppValue("AUTOSTART", out, "1", program.c_str(), 0), -1);  // no key, none created
    EXPECT_EQ(out.GetLength(), 0);

    // With 1 the key is made and the default stored, so the next read gives this 1 and not its own
    // default "0".
    EXPECT_EQ(GetGlobalAppValue("AUTOSTART", out, "1", program.c_str(), 1), 0);
    EXPECT_STREQ(out, "1");
    EXPECT_EQ(GetGlobalAppValue("autostart", out, "0", program.c_str(), 0), 0);  // stored, any case
    EXPECT_STREQ(out, "1");

    // A key opened for reading takes no new value: the default comes back with -2.
    EXPECT_EQ(GetGlobalAppValue("Drive", out, "D:", program.c_str(), 0), -2);
    EXPECT_STREQ(out, "D:");
    EXPECT_EQ(GetGlobalAppValue("Drive", out, nullptr, program.c_str(), 1), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(SysValues, SetValuesComeBackAsWritten) {
    // These hold separators, line breaks, quotes, outer blanks and a great length, which a store
    // that keeps values as lines of text could easily damage. Each round overwrites the same
    // value.
    const std::string texts[] = {"C:", "", "  blanks  ", "a=b\\c\r\nd;\"q\"", std::string(20000, 'v')};
    for (const std::string& text : texts) {
        EXPECT_EQ(SetGlobalAppValue("Value", text.c_str(), program.c_str()), 0);
        CTxt out;
        EXPECT_EQ(GetGlobalAppValue("VALUE", out, "dflt", program.c_str(), 0), 0);
        EXPECT_EQ(std::string(out), text);
    }
    EXPECT_EQ(SetGlobalAppValue("Other=Name", "x", program.c_str()), 0);
    CTxt out;
    EXPECT_EQ(GetGlobalAppValue("other=name", out, "", program.c_str(), 0), 0);
    EXPECT_STREQ(out, "x");
}

TEST_F(SysValues, WithoutProgramNameTheRunningProgramsKey) {
    // The file name without .exe equals program, so the write below must land in the key that
    // TearDown deletes.
    KlxSetProgramPath(folder.File(program + ".exe").c_str());
    EXPECT_EQ(SetGlobalAppValue("Mode", "walk-forward"), 0);
    CTxt out;
    EXPECT_EQ(GetGlobalAppValue("Mode", out, "", program.c_str(), 0), 0);
    EXPECT_STREQ(out, "walk-forward");
}
