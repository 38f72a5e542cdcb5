// Window titles of another program (the trading platform's main window and chart frames), read by
// the remote: the title grammars on any text, and the chart-title key list built from them.
#include "app/remote/Harnix.h"
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* title = text.c_str();  // a window title ends at its first zero
    CTxt desktop, workspace, symbol, interval;
    int n = CHarnix::SplitMainTitle(title, desktop, workspace, symbol, interval);
    if (n < -2 || n > 4) __builtin_trap();
    if (n >= 0 && (desktop.GetLength() + workspace.GetLength() + symbol.GetLength() + interval.GetLength()) >
                      static_cast<int>(text.size()))
        __builtin_trap();
    n = CHarnix::SplitChartTitle(title, symbol, interval);
    if (n < -1 || n > 2) __builtin_trap();
    n = CHarnix::BarTypeOfInterval(title);
    if (n < 0 || n > 13) __builtin_trap();
    return 0;
}
