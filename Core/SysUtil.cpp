/*
 * Reads path, price and hexadecimal texts and wraps the process's random generator. A price text
 * is routed by the first mark that matches, in the order tick, point, caret, and otherwise read as
 * words with a fraction. The hexadecimal readers measure the run of valid characters first and
 * convert only that run.
 */
#include "Core/SysUtil.h"
#include "Core/AsciiChar.h"
#include "Core/Random.h"
#include "Core/Txt.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int GetPathPart(const char* path, unsigned part, CTxt& out) {
    // part is unsigned, so a negative argument arrives as a large number and is refused here too.
    if (part > 6) return out.GetLength();
    CTxt whole(path ? path : "");
    whole.GetFileTxt(static_cast<int>(part), out);
    if (!out.GetData()) out.MakeEmpty();
    return out.GetLength();
}

namespace {
// Blank-separated words (runs of blanks count as one separator).
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text;; ++p) {
        if (*p == 0 || *p == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == 0) break;
        } else {
            word += *p;
        }
    }
    return words;
}

// "101 1/2" splits into 101 and 1/2 and gives 101.5; a single word is the fraction only if it
// holds a slash. Words after the second are ignored, and a second word without a slash adds
// nothing.
double ParseFraction(const char* text) {
    std::vector<std::string> words = Words(text);
    std::string whole, fraction;
    if (words.size() >= 2) {
        whole = words[0];
        fraction = words[1];
    } else if (words.size() == 1) {
        (words[0].find('/') != std::string::npos ? fraction : whole) = words[0];
    }
    double value = std::atof(whole.c_str());
    size_t slash = fraction.find('/');
    if (slash == std::string::npos) return value;
    double numerator = std::atof(fraction.substr(0, slash).c_str());
    double denominator = std::atof(fraction.substr(slash + 1).c_str());
    // A zero or negative denominator drops the fraction: "5 1/0" gives 5.
    return denominator > 0 ? value + numerator / denominator : value;
}

// The characters must come from HexRun, since a blank is the only non-digit handled. "1 F" runs 1,
// 16, 271.
uint32_t HexValue(const char* text, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) {
        int digit = text[i] == ' ' ? 0 : HexDigitValue(text[i]);
        v = v * 16u + static_cast<uint32_t>(digit);
    }
    return v;
}

size_t HexRun(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] && (text[n] == ' ' || HexDigitValue(text[n]) >= 0)) ++n;
    return n;
}
}  // namespace

double ParsePriceTxt(char* text) {
    if (!text) return 0;
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ') text[--len] = 0;
    // The tick is tested before the point because the 32nds may be decimal: "101'16.5" gives 101 +
    // 16.5/32 = 101.515625, while atof on the whole text would stop at the tick.
    if (const char* tick = std::strchr(text, '\'')) {
        std::string whole(text, static_cast<size_t>(tick - text));
        return std::atof(whole.c_str()) + std::atof(tick + 1) / 32.0;
    }
    if (std::strchr(text, '.')) return std::atof(text);
    if (const char* caret = std::strchr(text, '^')) {
        std::string whole(text, static_cast<size_t>(caret - text));
        char rewritten[200];
        // "101^16" becomes "101 16/32", hence 101.5. The rewritten text has no caret, so the
        // recursion ends after one step.
        std::snprintf(rewritten, sizeof rewritten, "%s %d/32", whole.c_str(), std::atoi(caret + 1));
        return ParsePriceTxt(rewritten);
    }
    return ParseFraction(text);
}

int HexToInt(const char* text) {
    if (!text) return 0;
    size_t n = HexRun(text, 99);
    while (n > 0 && text[n - 1] == ' ') --n;
    return static_cast<int>(HexValue(text, n));
}

int HexPrefixToInt(const char* text) {
    if (!text) return 0;
    // Trailing blanks stay and count as zeros: "1F " gives 496 here but 31 from HexToInt.
    return static_cast<int>(HexValue(text, HexRun(text, SIZE_MAX)));
}

int ToggleFlag(int v) { return v == 0 ? 1 : 0; }

int RandomBelow(int n) { return n >= 1 ? KlxRandomBelow(n) : 0; }

double RandomUnit(int draw) {
    if (draw) return KlxRandom() / 32768.0;
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Reseeding changes the later draws of RandomBelow too, as both use the one generator.
    KlxSeedRandom(static_cast<uint32_t>(static_cast<uint64_t>(ticks) % 1000000u));
    return 0;
}
