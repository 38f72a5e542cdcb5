/*
 * Answers from the fixed pattern once one is set, otherwise from the system lookup. An empty fixed
 * pattern still counts as set and gives length 0.
 */
#include "Core/ShortDatePattern.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {
bool g_fixed = false;
std::string g_pattern;
}  // namespace

int KlxGetShortDatePattern(char* out, int size) {
    if (size < 1) return 0;
    if (!g_fixed) return SystemShortDatePattern(out, size);
    snprintf(out, size_t(size), "%s", g_pattern.c_str());
    return static_cast<int>(strlen(out));
}

void KlxSetShortDatePattern(const char* pattern) {
    g_fixed = pattern != nullptr;
    g_pattern = pattern ? pattern : "";
}
