/*
 * Copies the text in one pass and swaps or drops each insert it meets. The filled-in text goes
 * straight to the output and is not scanned again, so a "%1" inside it stays.
 */
#include "Core/SystemTextInserts.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the insert at text[at] ('%' followed by 1..99 and an optional "!format!"), 0 when none.
size_t InsertLength(const std::string& text, size_t at) {
    size_t end = at + 1;
    if (end >= text.size() || !IsDigit(text[end]) || text[end] == '0') return 0;
    ++end;
    // Two digits at most: in "%123" the insert is "%12" and the 3 remains as text.
    if (end < text.size() && IsDigit(text[end])) ++end;
    if (end < text.size() && text[end] == '!') {
        const size_t close = text.find('!', end + 1);
        // Without a closing '!' the mark is ordinary text and the insert ends at its digits.
        if (close != std::string::npos) end = close + 1;
    }
    return end - at;
}
}  // namespace

std::string FillSystemTextInserts(const std::string& text, const char* insert) {
    const bool fill = insert && *insert;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t length = text[i] == '%' ? InsertLength(text, i) : 0;
        if (length == 0) {
            out += text[i];
            continue;
        }
        if (fill) {
            out += insert;
        } else if (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        // The loop's own ++i takes the last character of the insert.
        i += length - 1;
    }
    return out;
}
