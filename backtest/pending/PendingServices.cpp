#include "backtest/pending/PendingServices.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "Core/Txt.h"

namespace {
std::mutex g_lock;
std::map<std::string, std::string>& IniValues() {
    static std::map<std::string, std::string> values;
    return values;
}
std::string Key(const char* a, const char* b) {
    std::string k = std::string(a ? a : "") + "|" + (b ? b : "");
    for (char& c : k) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return k;
}
LogLineWriter g_writer = nullptr;
}  // namespace

int IniWriteString(const char* section, const char* key, const char* value, const char*) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (value) IniValues()[Key(section, key)] = value;
    else IniValues().erase(Key(section, key));
    return 0;
}

int IniGetBool(const char* section, const char* key, int def, const char*) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = IniValues().find(Key(section, key));
    if (it == IniValues().end()) return def;
    return it->second == "YES" ? 1 : 0;
}

int IniGetInt(const char* section, const char* key, int def, const char*) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = IniValues().find(Key(section, key));
    return it == IniValues().end() ? def : atoi(it->second.c_str());
}

#ifndef _WIN32
namespace {
std::map<std::string, std::string>& MachineValues() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

int GetGlobalAppValue(const char* valueName, CTxt& out, const char* def, const char* program, int) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto& values = MachineValues();
    auto it = values.find(Key(program, valueName));
    if (it == values.end()) {
        values[Key(program, valueName)] = def ? def : "";
        out = def ? def : "";
    } else {
        out = it->second.c_str();
    }
    return 0;
}

int SetGlobalAppValue(const char* valueName, const char* text, const char* program) {
    std::lock_guard<std::mutex> hold(g_lock);
    MachineValues()[Key(program, valueName)] = text ? text : "";
    return 0;
}

int DeleteGlobalAppKey(const char* program) {
    std::lock_guard<std::mutex> hold(g_lock);
    const std::string prefix = Key(program, "");
    auto& values = MachineValues();
    for (auto it = values.begin(); it != values.end();) {
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? values.erase(it) : std::next(it);
    }
    return 0;
}

int LaunchProgram(const char*, int) { return -2; }
#endif

void LogSetLineWriter(LogLineWriter writer) { g_writer = writer; }

int LOGTRACE(const char* category, int level, const char* fmt, ...) {
    if (!g_writer || !fmt) return 0;
    char text[10000];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (!*text) return 0;
    return g_writer(category, text, level);
}

void KlxSetLibraryVariant(bool) {}

int MakeDirs(const char* path, int lastIsFile) {
    if (!path || !*path) return -1;
    std::filesystem::path p(path);
    if (lastIsFile) p = p.parent_path();
    if (p.empty()) return 0;
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return std::filesystem::is_directory(p, ec) ? 0 : -1;
}

void PathToSlash(char* path) {
    if (!path) return;
    for (char* c = path; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
    size_t n = strlen(path);
    while (n > 0 && path[n - 1] == '/') path[--n] = 0;
}
