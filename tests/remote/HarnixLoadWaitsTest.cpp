// The load waits against a platform folder of the test's own: the download log, the symbol cache,
// and the ceiling that ends each of them.
#include "FakeDesktop.h"
#include "app/remote/Harnix.h"
#include "Core/FileBytes.h"
#include "Core/Ini.h"
#include "Core/ProgramFolder.h"
#include "Core/TempFolder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace {
class HarnixLoadWaits : public ::testing::Test {
protected:
    void SetUp() override {
        desk.AddPlatform(0x100, "TradeStation 8.8 - Desk - WS - ");
        UseFolder("TradeStation 8.8");
        IniWriteString("Harnix", "FmtWaitLoadWaitSec", "60");
    }
    void TearDown() override {
        for (const char* key : {"TSHome", "TSCurr", "FmtWaitLoadWaitSec"}) IniWriteString("Harnix", key, nullptr);
    }
    void UseFolder(const std::string& name) {
        platform = folder.File(name);
        std::filesystem::create_directories(platform + "/Logs");
        IniWriteString("Harnix", "TSHome", platform.c_str());
        CTxt msg;
        ASSERT_EQ(0, harnix.FindPlatformFolder(msg, 1, 1)) << static_cast<const char*>(msg);
    }
    void Log(const std::string& text) { WriteFileBytes(platform + "/Logs/archmsgs.log", text); }

    TempFolder folder;
    std::string platform;
    CFakeDesktop desk;
    CHarnix harnix{&desk};
};

TEST_F(HarnixLoadWaits, DownloadLogDecides) {
    CTxt msg;
    EXPECT_EQ(-3, harnix.WaitForDownloadToComplete("MSFT", msg));
    Log("Downloading, request for MSFT, 1 Min\r\nSuccess, request for MSFT (1 Min)\r\n");
    EXPECT_EQ(2, harnix.WaitForDownloadToComplete("msft", msg));
    Log("Downloading, request for IBM, 1 Min\r\n");
    EXPECT_EQ(1, harnix.WaitForDownloadToComplete("MSFT", msg));
    EXPECT_EQ(0, desk.Now()) << "decided without waiting";

    // A download that never ends: the wait stops at the limit, one look a second.
    Log("Downloading, request for MSFT, 1 Min\r\n");
    EXPECT_EQ(kDownloadTimedOut, harnix.WaitForDownloadToComplete("MSFT", msg));
    EXPECT_EQ(60000, desk.Now());
    EXPECT_NE(nullptr, std::strstr(msg, "Download of MSFT not finished within 60 s"));
    // The success line arriving while it waits.
    desk.At(desk.Now() + 3000, [this] {
        Log("Downloading, request for MSFT, 1 Min\r\nSuccess, request for MSFT (1 Min)\r\n");
    });
    const int64_t before = desk.Now();
    EXPECT_EQ(2, harnix.WaitForDownloadToComplete("MSFT", msg));
    EXPECT_EQ(3000, desk.Now() - before);
}

TEST_F(HarnixLoadWaits, NoWaitForTheDownloadFromVersion91) {
    UseFolder("TradeStation 9.1");
    CTxt msg;
    EXPECT_EQ(0, harnix.WaitForDownloadToComplete("MSFT", msg));
    // The hidden cache: exactly the given seconds.
    EXPECT_EQ(12, harnix.WaitForSymbolToLoad("MSFT", kBarIntraday, msg, 12));
    EXPECT_EQ(12000, desk.Now());
}

TEST_F(HarnixLoadWaits, SymbolCacheAge) {
    CTxt msg;
    EXPECT_EQ(-1, harnix.WaitForSymbolToLoad("", kBarDaily, msg, 10));
    EXPECT_STREQ("Symbol is missing", msg);
    EXPECT_EQ(-2, harnix.WaitForSymbolToLoad("MSFT", kBarInvalid, msg, 10));
    EXPECT_STREQ("Interval is invalid (99)", msg);

    // No cache file: the seconds since the wait began, looked at with short pauses.
    EXPECT_EQ(11, harnix.WaitForSymbolToLoad("MSFT", kBarDaily, msg, 10));
    EXPECT_LE(desk.Now(), 11000);

    // A cache written long ago is old enough at once.
    const std::string cache = platform + "/Program/Cache/M/MSFT.eod";
    WriteFileBytes(cache, "bars");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(cache, now - std::chrono::hours(1));
    const int64_t before = desk.Now();
    EXPECT_GE(harnix.WaitForSymbolToLoad("MSFT", kBarWeekly, msg, 10), 3599);
    EXPECT_EQ(before, desk.Now());
    // One the platform keeps writing never gets old: the wait ends at the limit.
    std::filesystem::last_write_time(cache, now + std::chrono::hours(1));
    EXPECT_EQ(kSymbolLoadTimedOut, harnix.WaitForSymbolToLoad("MSFT", kBarMonthly, msg, 10));
    EXPECT_EQ(before + 60000, desk.Now());
}
}  // namespace

namespace {
// The platform's window list kept when a chart fails to load: in the log folder, numbered.
TEST(HarnixProcessList, SavedInTheLogFolder) {
    CFakeDesktop none;
    CHarnix without(&none);
    EXPECT_EQ(-1, without.SavePS("ERROR FMT: %s", "x"));

    CFakeDesktop desk;
    desk.AddPlatform(0x100, "TradeStation 9.5 - Desk - WS - ");
    desk.Add(0x101, 0x100, "#32770", "Format Symbol - MSFT");
    CHarnix harnix(&desk);
    const std::string logs = KlxExeDir() + "/logs";
    std::error_code ignored;
    for (const char* name : {"PS0001.txt", "PS0002.txt"}) std::filesystem::remove(logs + "/" + name, ignored);
    ASSERT_EQ(0, harnix.SavePS("ERROR FMT: %s", "Sym=IBM"));
    ASSERT_EQ(0, harnix.SavePS("second"));
    const std::string first = ReadFileBytes(logs + "/PS0001.txt");
    EXPECT_EQ(0u, first.find("ERROR FMT: Sym=IBM\r\n")) << first;
    EXPECT_EQ(0u, ReadFileBytes(logs + "/PS0002.txt").find("second\r\n"));
    for (const char* name : {"PS0001.txt", "PS0002.txt"}) std::filesystem::remove(logs + "/" + name, ignored);
}
}  // namespace
