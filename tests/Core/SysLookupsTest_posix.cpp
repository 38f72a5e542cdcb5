#include <gtest/gtest.h>
#include "Core/Clock.h"
#include "Core/SysLookups.h"
#include "Core/Txt.h"
#include <cstdlib>
#include <ctime>
#include <string>

namespace {
// Sets an environment variable for the scope of a test and puts back the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        tzset();
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
        tzset();
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

KlxClockTime Day(int y, int m, int d) {
    KlxClockTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = 12;
    return t;
}
}  // namespace

TEST(SysLookupsNative, EasternOffsetFromTheTimeZoneDataAtTheClocksTime) {
    struct ZoneCase {
        const char* tz;
        KlxClockTime when;
        int offset;
    } cases[] = {
        {"America/New_York", Day(2026, 7, 1), -14400},  {"America/New_York", Day(2026, 1, 15), -18000},
        {"Europe/Berlin", Day(2026, 7, 1), -14400},     {"Europe/Berlin", Day(2026, 12, 1), -18000},
        {"Australia/Sydney", Day(2026, 1, 15), -14400}, {"UTC", Day(2026, 7, 1), -18000},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.when.month));
        ScopedEnv tz("TZ", c.tz);
        KlxSetFixedClock(c.when);
        EXPECT_EQ(GetEasternUtcOffset(), c.offset);
    }
    KlxUseSystemClock();
}

TEST(SysLookupsNative, SpecialFoldersFromTheEnvironment) {
    ScopedEnv home("HOME", "/home/trader");
    ScopedEnv profile("USERPROFILE", nullptr);
    ScopedEnv appdata("APPDATA", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv programFiles("ProgramFiles", nullptr);
    CTxt out;
    EXPECT_EQ(GetSystemPath(KLX_FOLDER_PROFILE, out), 0);
    EXPECT_STREQ(out, "/home/trader");
    EXPECT_EQ(GetSystemPath(KLX_FOLDER_APPDATA, out), 0);
    EXPECT_STREQ(out, "/home/trader/.config");
    EXPECT_EQ(GetSystemPath(KLX_FOLDER_PERSONAL | 0x8000, out), 0);  // the create flag is ignored
    EXPECT_STREQ(out, "/home/trader/Documents");
    // Linux has no program files folder: the shell's failure.
    EXPECT_EQ(GetSystemPath(KLX_FOLDER_PROGRAM_FILES, out), -3);
    EXPECT_STREQ(out, "GetSystemPath: Could not find path type 0000000000000026");
    {
        ScopedEnv set("ProgramFiles", "/opt/programs");
        EXPECT_EQ(GetSystemPath(KLX_FOLDER_PROGRAM_FILES, out), 0);
        EXPECT_STREQ(out, "/opt/programs");
    }
}
