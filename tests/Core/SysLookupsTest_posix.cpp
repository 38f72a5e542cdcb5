/*
 * Looks up special folders while the environment is pinned to known values. Scoped guards set or
 * remove each variable first, and their destructors put the old values back in reverse order, so
 * the lookups see the test's folders and later tests see the real ones.
 */
#include <gtest/gtest.h>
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
        // The text getenv returns may be changed or freed by setenv, so it is copied before the
        // variable is touched; m_had keeps a variable that was set but empty apart from an absent
        // one.
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        // The C library keeps rules derived from TZ, which would go stale if name were TZ.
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

}  // namespace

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
        // At the end of this block the variable goes back to the outer guard's state, which is
        // unset.
        ScopedEnv set("ProgramFiles", "/opt/programs");
        EXPECT_EQ(GetSystemPath(KLX_FOLDER_PROGRAM_FILES, out), 0);
        EXPECT_STREQ(out, "/opt/programs");
    }
}
