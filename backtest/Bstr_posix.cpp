#include "backtest/ELPlatform.h"

#include <cstdlib>
#include <cstring>

// The system's layout: a 32-bit byte count in front of the characters, a zero after them.
KlxBstr KlxBstrAlloc(const char* text) {
    if (!text) return nullptr;
    const size_t n = strlen(text);
    auto* block = static_cast<unsigned char*>(malloc(4 + (n + 1) * sizeof(char16_t)));
    if (!block) return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(n * sizeof(char16_t));
    memcpy(block, &bytes, 4);
    auto* chars = reinterpret_cast<char16_t*>(block + 4);
    for (size_t i = 0; i < n; ++i) chars[i] = static_cast<unsigned char>(text[i]);
    chars[n] = 0;
    return chars;
}

void KlxBstrFree(KlxBstr text) {
    if (text) free(reinterpret_cast<unsigned char*>(text) - 4);
}
