#include "Core/SysLookups.h"
#include "Core/SysLookupsSystem.h"
#include "Core/Clock.h"
#include <cstdlib>
#include <ctime>

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Home() { return Env("HOME"); }

// The Windows variable when set, else the home folder's equivalent.
std::string FromEnv(const char* windowsVariable, const std::string& fallback) {
    std::string v = Env(windowsVariable);
    return v.empty() ? fallback : v;
}

std::string XdgOr(const char* variable, const char* belowHome) {
    std::string v = Env(variable);
    if (!v.empty()) return v;
    std::string home = Home();
    return home.empty() ? home : home + belowHome;
}

std::string BelowHome(const char* belowHome) {
    std::string home = Home();
    return home.empty() ? home : home + belowHome;
}

time_t ToTimeT(const KlxClockTime& utc) {
    tm parts{};
    parts.tm_year = utc.year - 1900;
    parts.tm_mon = utc.month - 1;
    parts.tm_mday = utc.day;
    parts.tm_hour = utc.hour;
    parts.tm_min = utc.minute;
    parts.tm_sec = utc.second;
    return timegm(&parts);
}

long OffsetAt(time_t t) {  // seconds east of UTC
    tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}
}  // namespace

int SystemFolderPath(int folderId, std::string& path) {
    switch (folderId & 0xFF) {  // the high bits are flags (create, no-verify ...)
        case 0x00:
        case 0x10:
            path = BelowHome("/Desktop");
            break;
        case 0x05:
            path = BelowHome("/Documents");
            break;
        case 0x1A:
            path = FromEnv("APPDATA", XdgOr("XDG_CONFIG_HOME", "/.config"));
            break;
        case 0x1C:
            path = FromEnv("LOCALAPPDATA", XdgOr("XDG_DATA_HOME", "/.local/share"));
            break;
        case 0x23:
            path = Env("ProgramData");
            break;
        case 0x24:
            path = Env("windir");
            break;
        case 0x26:
            path = Env("ProgramFiles");
            break;
        case 0x28:
            path = FromEnv("USERPROFILE", Home());
            break;
        case 0x2A:
            path = Env("ProgramFiles(x86)");
            break;
        case 0x2B:
            path = Env("CommonProgramFiles");
            break;
        default:
            path.clear();
            break;
    }
    return path.empty() ? -3 : 0;
}

bool SystemTimeZoneBias(int& bias, int& activeBias) {
    tzset();
    KlxClockTime now = KlxUtcNow();
    time_t t = ToTimeT(now);
    // The zone's standard offset is the smaller of midwinter's and midsummer's (either hemisphere).
    KlxClockTime jan = now, jul = now;
    jan.month = 1;
    jan.day = 15;
    jul.month = 7;
    jul.day = 15;
    long winter = OffsetAt(ToTimeT(jan)), summer = OffsetAt(ToTimeT(jul));
    long standard = winter < summer ? winter : summer;
    bias = static_cast<int>(-standard / 60);
    activeBias = static_cast<int>(-OffsetAt(t) / 60);
    return true;
}
