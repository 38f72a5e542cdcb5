/*
 * Converts window message texts in both directions: towards ANSI by measuring and then filling,
 * towards wide text by way of AnsiToUtf16.
 */
#include "Core/WideText.h"
#include "Core/TxtUtf16.h"
#include "Core/WinPrelude.h"

std::string AnsiFromWide(const std::wstring& text) {
    if (text.empty()) return std::string();
    // Passing the explicit size instead of -1 keeps a terminating zero out of n, so the string
    // gets exactly n bytes.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                            nullptr);
    return out;
}

// wchar_t is the 16-bit unit of UTF-16 on Windows: one conversion serves both forms.
std::wstring WideFromAnsi(const char* text) {
    std::u16string wide = AnsiToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}
