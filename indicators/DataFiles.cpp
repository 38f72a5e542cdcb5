// Writers and readers of small data files for other tools: an integer from a text file, the
// portfolio multipliers and quotes, and the per-symbol data files of the CTA and CLBC tools.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/Txt.h"
#include "backtest/LibraryMembers.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnPaths.h"
#include "indicators/KLX_FUNC1.h"
#include "indicators/PlatformDates.h"

namespace {

constexpr int kNoSymbol = -9;

std::mutex g_lock;  // one writer of these files at a time

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A key the INI file can hold as it stands: no line breaks or other control characters, and none
// of the characters that end a key or open a section.
bool IsIniKey(const std::string& key) {
    for (unsigned char c : key)
        if (c < 32 || c == '=' || c == '[' || c == ']') return false;
    return true;
}

// "%10.5f" four times, each followed by a comma, and the line end.
std::string FourValues(float a, float b) {
    char text[256];
    snprintf(text, sizeof text, "%10.*f,%10.*f,%10.*f,%10.*f,\r\n", 5, a, 5, a, 5, b, 5, b);
    return text;
}

bool WriteText(const std::string& path, const std::string& text, bool append) {
    FILE* f = fopen(path.c_str(), append ? "ab" : "wb");
    if (!f) return false;
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && written;
}

}  // namespace

int KLX_FN_CC KLX_ReadInt(const char* path) {
    std::string name;
    if (!FnReadText(path, name) || FileIsReadable(name.c_str(), 4) != 1) return -1;
    CTxt text;
    if (text.LoadFromFile(name.c_str()) < 0) return -1;
    return atoi(text.GetData() ? text.GetData() : "");
}

int KLX_FN_CC KLX_TOLV(const char* symbol, float value) {
    std::string sym;
    if (!FnReadName(symbol, sym) || sym.empty()) return -1;
    const std::string tolv = FnDatabaseRoot() + "/TOLV";
    std::lock_guard<std::mutex> hold(g_lock);
    if (sym[0] == '*') {
        if (value == 1.0f) return 0;  // the reader takes a missing key as 1
        std::string key = sym.substr(1);
        if (!key.empty() && key[0] == '@') key.erase(0, 1);
        key = Trimmed(key);
        if (key.empty() || !IsIniKey(key)) return -1;
        const int decimals = key.size() >= 6 ? 5 : 4;
        if (key.back() >= '0' && key.back() <= '9') key.resize(2);  // a futures contract: its root
        char text[64];
        snprintf(text, sizeof text, "%.*f", decimals, value);
        // The folder is not made here: the file belongs to the portfolio tools.
        return IniWriteString("Multiplier", key.c_str(), text, (tolv + "/Multi.ini").c_str()) < 0 ? -2 : 0;
    }
    const std::string path = tolv + "/Quotes/" + FnFileName(sym) + ".txt";
    MakeDirs(path.c_str(), 1);
    char text[64];
    snprintf(text, sizeof text, "%.*fT\r\n", sym.size() == 6 ? 5 : 4, value);
    CTxt quote(text);
    return quote.SaveToFile(path.c_str()) < 0 ? -1 : quote.GetLength();
}

int KLX_FN_CC KLX_CTA(const char* symbol, int count, int date, float a, float b) {
    std::string sym;
    if (!FnReadName(symbol, sym) || sym.empty()) return kNoSymbol;
    const std::string path = FnDatabaseRoot() + "/CTA/Data/" + FnFileName(sym) + ".txt";
    char head[32];
    snprintf(head, sizeof head, "%08" PRId64 ",", FnYmd(date));
    std::lock_guard<std::mutex> hold(g_lock);
    if (count < 2) {
        MakeDirs(path.c_str(), 1);
        FileDelete(path.c_str(), 1);
    }
    WriteText(path, head + FourValues(a, b), true);
    return count;
}

int KLX_FN_CC KLX_DRLB(const char* symbol, int count, int date, int time, float a, float b) {
    std::string sym;
    if (!FnReadName(symbol, sym) || sym.empty()) return kNoSymbol;
    if (count == 0) return 0;
    char head[64];
    snprintf(head, sizeof head, ",%08" PRId64 ",%06" PRId64 ",", FnYmd(date), FnHms(time));
    const std::string line = sym + head + FourValues(a, b);
    const std::string base = FnDatabaseRoot() + "/CLBC/Data/" + FnFileName(sym);
    std::lock_guard<std::mutex> hold(g_lock);
    if (count < 0) {
        const std::string path = base + "_Last.lbd";
        MakeDirs(path.c_str(), 1);
        WriteText(path, line, false);
        return count == INT_MIN ? INT_MAX : -count;
    }
    const std::string path = base + "_Bars.lbd";
    if (count < 2) {
        MakeDirs(path.c_str(), 1);
        FileDelete(path.c_str(), 1);
    }
    WriteText(path, line, true);
    return count;
}
