// The image converter as the remote starts it: "<marker> <bitmap> <output> [width height]". It
// records its arguments to KLX_FAKE_LOG and writes KLX_FAKE_OUTPUT bytes (default 200) to the
// output path unless the bitmap is missing, then ends with KLX_FAKE_EXIT (0 when unset).
#include "FakeLog.h"
#include <shellapi.h>
#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    FakeLogPath() = FakeEnv("KLX_FAKE_LOG");
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string args[6];
    for (int i = 1; i < argc && i < 6; ++i) {
        char arg[2048] = "";
        WideCharToMultiByte(CP_ACP, 0, argv[i], -1, arg, sizeof arg, nullptr, nullptr);
        args[i] = arg;
        FakeLog("ARG%d=%s", i, arg);
    }
    LocalFree(argv);
    std::string size = FakeEnv("KLX_FAKE_OUTPUT");
    FILE* bitmap = argc > 2 ? std::fopen(args[2].c_str(), "rb") : nullptr;
    if (bitmap) {
        std::fclose(bitmap);
        if (FILE* out = std::fopen(args[3].c_str(), "wb")) {
            std::string bytes(static_cast<size_t>(size.empty() ? 200 : std::atoi(size.c_str())), 'J');
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    std::string code = FakeEnv("KLX_FAKE_EXIT");
    return code.empty() ? 0 : std::atoi(code.c_str());
}
