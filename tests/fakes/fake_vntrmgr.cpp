// Stands in for the walk-forward manager VNTRMgr.exe: records the command line it was started with,
// as the system splits it, in "VNTRMgr.cmdline.txt" beside itself, and ends.
#include "Core/WinPrelude.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
    char self[MAX_PATH * 4] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "VNTRMgr.cmdline.txt";
    FILE* f = fopen(path.c_str(), "ab");
    if (!f) return 1;
    fprintf(f, "CMDLINE=%s\n", GetCommandLineA());
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    fprintf(f, "ARGC=%d\n", argc);
    for (int i = 1; i < argc; ++i) {
        char arg[4096] = "";
        WideCharToMultiByte(CP_ACP, 0, argv[i], -1, arg, sizeof arg, nullptr, nullptr);
        fprintf(f, "ARG%d=%s\n", i, arg);
    }
    LocalFree(argv);
    fclose(f);
    return 0;
}
