#pragma once
// The fakes' record of what they receive: one line per event, appended and closed at once so the
// test can read the file while the fake runs.
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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
    // One write to a handle opened for appending only: the system puts it at the end as a whole, so
    // several fakes started at once (the C library's "a" seeks first and then writes) lose no line.
    size_t length = strlen(line);
    if (length + 1 < sizeof line) line[length++] = '\n';
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE f = CreateFileA(FakeLogPath().c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(f, line, static_cast<DWORD>(length), &written, nullptr);
            CloseHandle(f);
            return;
        }
        Sleep(10);  // held by a reader that shares nothing
    }
}

inline std::string FakeEnv(const char* name) {
    char value[2048] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}
