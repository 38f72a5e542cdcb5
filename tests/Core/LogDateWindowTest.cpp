/*
 * Tests LOGTRACEDT, which writes a log line only if its date lies within LOGDateMin and LOGDateMax
 * from the INI. Each test opens the log with a plain LOGTRACE, sends dated and undated lines, and
 * compares the file after its opening line. Flushing on each line is switched on, so the file can
 * be read at once.
 */
#include <gtest/gtest.h>
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "Core/LogDateWindow.h"
#include "Core/Log.h"
#include "SettingsTestSupport.h"
#include <string>

namespace {
class LogDateWindow : public ProgramInTempFolder {
protected:
    // The base comes first here and last in TearDown, and the window is reset on both sides so
    // that it cannot carry over into another test.
    void SetUp() override {
        ProgramInTempFolder::SetUp();
        LogDateWindowReset();
        KlxClockTime t;
        t.year = 2026; t.month = 12; t.day = 15; t.hour = 9;
        KlxSetFixedClock(t);
        // No date and time columns: the lines below compare as plain "category|level|text".
        WriteWholeFile(ini, "[SYS]\r\nLogShowDate=NO\r\nLogShowTime=NO\r\nLogFileFlushOnEach=YES\r\n");
    }
    void TearDown() override {
        LogDateWindowReset();
        ProgramInTempFolder::TearDown();
    }
    // Dates are packed as yyyymmdd and hhmmss: 20240105 and 100000 stand for 10:00:00 on 5 January
    // 2024.
    static CKLXDateTime At(uint32_t ymd, uint32_t hms) {
        CKLXDateTime d;
        d.SetDT(ymd, hms);
        return d;
    }
    // The log's lines after the opening line.
    std::string Lines() {
        std::string all = ReadWholeFile(LogOpenPath());
        // The 8 skips the six '=' and CR LF. The signs at the start of the opening line do not
        // match, as a blank follows them.
        return all.substr(all.find("======\r\n") + 8);
    }
};
}  // namespace

// LOGTRACEDT does not open the log by itself; the lines sent before the first LOGTRACE are lost,
// not kept for later.
TEST_F(LogDateWindow, NothingIsWrittenBeforeTheLogIsOpened) {
    CKLXDateTime d = At(20240105, 100000);
    LOGTRACEDT(&d, "Bars", 0, "early");
    LOGTRACEDT(nullptr, "Bars", 0, "early too");
    EXPECT_EQ(LogOpenPath(), "");
    LOGTRACE("Start", 0, "open");
    LOGTRACEDT(nullptr, "Bars", 1, "now");
    EXPECT_EQ(Lines(), "Start           | |open\r\nBars            |a|now\r\n");
}

// The lower bound belongs to the window: 20240102 at 0 equals it and is written.
TEST_F(LogDateWindow, WindowFromTheSettingsLimitsDatedLines) {
    IniWriteString("SYS", "LOGDateMin", "20240102 00:00:00");
    IniWriteString("SYS", "LOGDateMax", "20240103 23:59:59");
    LOGTRACE("Start", 0, "open");
    const struct {
        uint32_t ymd, hms;
        bool written;
    } cases[] = {
        {20240101, 235959, false}, {20240102, 0, true}, {20240103, 120000, true}, {20240104, 0, false},
    };
    std::string expected = "Start           | |open\r\n";
    for (const auto& c : cases) {
        CKLXDateTime d = At(c.ymd, c.hms);
        LOGTRACEDT(&d, "Bars", 0, "bar %u %u", c.ymd, c.hms);
        if (c.written) expected += "Bars            | |bar " + std::to_string(c.ymd) + " " + std::to_string(c.hms) + "\r\n";
    }
    // A line without a date skips the window check.
    LOGTRACEDT(nullptr, "Bars", 0, "undated");
    EXPECT_EQ(Lines(), expected + "Bars            | |undated\r\n");
}

TEST_F(LogDateWindow, WithoutKeysEveryLineIsWrittenAndTheKeysAreReadAgain) {
    LOGTRACE("Start", 0, "open");
    CKLXDateTime d = At(19991231, 0);
    LOGTRACEDT(&d, "Bars", 0, "old");
    // A window set later takes effect on the next call.
    IniWriteString("SYS", "LOGDateMin", "20000101 00:00:00");
    // The same date passed a moment ago; now it lies before the new minimum.
    LOGTRACEDT(&d, "Bars", 0, "dropped");
    EXPECT_EQ(Lines(), "Start           | |open\r\nBars            | |old\r\n");
}
