#include "backtest/LibraryMembers.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "Core/FileUtil.h"
#include "Core/StrUtil.h"

namespace {
int Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
}  // namespace

int CompareNoCase(const char* a, const char* b) {
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    for (;; ++a, ++b) {
        const int d = Lower(static_cast<unsigned char>(*a)) - Lower(static_cast<unsigned char>(*b));
        if (d != 0 || !*a) return d;
    }
}

namespace {
// The scaled value before it is cut to an int.
float ScaledSteps(float x, int scale) {
    const float s = static_cast<float>(scale);
    const float b = 5.1f / (10.0f * s);
    return x > 0 ? s * (x + b) : s * (x - b);
}
// 2^31 as a float: every float from -2^31 up to below 2^31 cuts to an int.
constexpr float kIntLimit = 2147483648.0f;
}  // namespace

int RoundScaled(float x, int scale) {
    const float v = ScaledSteps(x, scale);
    if (v != v) return 0;
    if (v >= kIntLimit) return INT_MAX;
    if (v < -kIntLimit) return INT_MIN;
    return static_cast<int>(v);
}

bool RoundScaledFits(float x, int scale) {
    const float v = ScaledSteps(x, scale);
    return v >= -kIntLimit && v < kIntLimit;
}

int IsDirectory(const char* path) {
    if (!path || !*path) return -1;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return -2;
    return std::filesystem::is_directory(status) ? 1 : 0;
}

int FileIsReadable(const char* path, int mode) {
    if (!path || !*path) return 0;
#ifdef _WIN32
    if (_access(path, mode & 6) != 0) return 0;
#else
    const int how = (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0);
    if (access(path, how ? how : F_OK) != 0) return 0;
#endif
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? 1 : 0;
}

int MoveFileCopy(const char* from, const char* to) {
    if (!from || !to) return -1;
    if (strlen(from) == strlen(to) && CompareNoCase(from, to) == 0) return 0;
    // The rename replaces the target in one step; until it succeeds the old target stays as it
    // was. Where no rename can do it (another volume) the copy replaces it just as safely.
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (!ec) return 0;
    return FileCopy(from, to);
}
