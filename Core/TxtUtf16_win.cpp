/*
 * Converts in two passes, first measuring and then filling a string of exactly that size.
 */
#include "Core/TxtUtf16.h"
#include "Core/WinPrelude.h"

std::u16string AnsiToUtf16(const char* text) {
    if (!text || !*text) return std::u16string();
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1) return std::u16string();
    // n includes the terminating zero, which the string's length must not count.
    std::u16string out(static_cast<size_t>(n - 1), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(&out[0]), n);
    return out;
}
