#pragma once
// The fakes' record of what they receive: one line per event, appended and closed at once so the
// test can read the file while the fake runs.
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <string>

inline std::string& FakeLogPath() {
    static std::string path;
    return path;
}

inline void FakeLog(const char* fmt, ...) {
    if (FakeLogPath().empty()) return;
    char line[4096];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (FILE* f = fopen(FakeLogPath().c_str(), "ab")) {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
}

inline std::string FakeEnv(const char* name) {
    char value[2048] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}
