// A program to be launched: records its command line as the system splits it, its folder and its
// start-up settings to the file named by KLX_FAKE_LOG, then ends with the exit code that
// KLX_FAKE_EXIT names (0 when unset), after KLX_FAKE_SLEEP milliseconds.
#include "FakeLog.h"
#include <shellapi.h>
#include <cstdlib>

int main() {
    FakeLogPath() = FakeEnv("KLX_FAKE_LOG");
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    FakeLog("CMDLINE=%s", GetCommandLineA());
    FakeLog("ARGC=%d", argc);
    for (int i = 1; i < argc; ++i) {
        char arg[2048] = "";
        WideCharToMultiByte(CP_ACP, 0, argv[i], -1, arg, sizeof arg, nullptr, nullptr);
        FakeLog("ARG%d=%s", i, arg);
    }
    LocalFree(argv);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    FakeLog("STARTUP flags=%lu show=%u", static_cast<unsigned long>(startup.dwFlags),
            static_cast<unsigned>(startup.wShowWindow));
    std::string sleep = FakeEnv("KLX_FAKE_SLEEP");
    if (!sleep.empty()) Sleep(static_cast<DWORD>(std::atoi(sleep.c_str())));
    std::string code = FakeEnv("KLX_FAKE_EXIT");
    FakeLog("EXIT=%s", code.empty() ? "0" : code.c_str());
    return code.empty() ? 0 : std::atoi(code.c_str());
}
