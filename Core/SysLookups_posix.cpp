/*
 * Answers a folder id from environment variables alone: the low byte of the id picks a case, the
 * case leaves a path or an empty string, and the last line turns empty into -3. An unset variable
 * and an empty one count alike, and no path is tested for existence. The result -1 does not occur
 * here.
 */
#include "Core/SysLookups.h"
#include "Core/SysLookupsSystem.h"
#include <cstdlib>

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
    // An empty home stays empty, so the lookup fails with -3; appending regardless would answer
    // "/Desktop" at the root.
    return home.empty() ? home : home + belowHome;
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
            // With APPDATA and XDG_CONFIG_HOME unset and HOME=/home/u this gives /home/u/.config.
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
