/*
 * Compares a name with a wildcard pattern, ignoring case, in one pass that steps back only to the
 * latest '*'. A pattern that fails and ends in ".*" gets a second try without that ending.
 */
#include "Core/DirList.h"
#include <cctype>
#include <cstring>
#include <string>

namespace {

bool Match(const char* p, const char* n) {
    // Iterative matcher with one backtracking point for the last '*'.
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*n) {
        if (*p == '*') {
            starP = ++p;
            starN = n;
        } else if (*p && (*p == '?' || tolower(static_cast<unsigned char>(*p)) ==
                                           tolower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (starP) {
            // Lets the '*' take one more character and retries behind it: "*ab" on "aab" fails at
            // the second 'a', then matches from there.
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

}  // namespace

bool DirWildcardMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    if (Match(pattern, name)) return true;
    size_t len = strlen(pattern);
    if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*') {
        std::string base(pattern, len - 2);
        return Match(base.c_str(), name);
    }
    return false;
}
