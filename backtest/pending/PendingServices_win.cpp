#include "backtest/pending/PendingServices.h"
#include "Core/WinPrelude.h"

#include <string>

#include "Core/Txt.h"

namespace {
std::string KeyPath(const char* program) { return std::string("Software\\KLX\\") + (program ? program : ""); }
constexpr REGSAM kView = KEY_WOW64_32KEY;
}  // namespace

int GetGlobalAppValue(const char* valueName, CTxt& out, const char* def, const char* program, int create) {
    out.Empty();
    HKEY key = nullptr;
    const std::string path = KeyPath(program);
    LONG rc = create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                       KEY_READ | KEY_WRITE | kView, nullptr, &key, nullptr)
                     : RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | kView, &key);
    if (rc != ERROR_SUCCESS) {
        out = def;
        return -1;
    }
    char buf[1024] = "";
    DWORD size = sizeof buf - 1, type = 0;
    rc = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    int result = 0;
    if (rc == ERROR_SUCCESS && type == REG_SZ) {
        buf[size < sizeof buf ? size : sizeof buf - 1] = 0;
        out = buf;
    } else {
        out = def;
        const char* text = def ? def : "";
        if (RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(strlen(text) + 1)) != ERROR_SUCCESS) {
            result = -2;
        }
    }
    RegCloseKey(key);
    return result;
}

int SetGlobalAppValue(const char* valueName, const char* text, const char* program) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath(program).c_str(), 0, nullptr, 0, KEY_WRITE | kView,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return -1;
    }
    const char* t = text ? text : "";
    LONG rc = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(t),
                             static_cast<DWORD>(strlen(t) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : -2;
}

int DeleteGlobalAppKey(const char* program) {
    LONG rc = RegDeleteKeyExA(HKEY_LOCAL_MACHINE, KeyPath(program).c_str(), kView, 0);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? 0 : -1;
}

// Only what the recorders use: '<' waits, '#' / '@' start attached, '!' runs the rest as it is.
int LaunchProgram(const char* command, int) {
    if (!command) return -1;
    bool wait = false;
    DWORD flags = DETACHED_PROCESS | NORMAL_PRIORITY_CLASS;
    if (*command == '<') wait = true, ++command;
    if (*command == '#') flags = NORMAL_PRIORITY_CLASS, ++command;
    if (*command == '@') flags = NORMAL_PRIORITY_CLASS, ++command;
    if (*command != '!') return -1;
    std::string line(command + 1);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi)) {
        return -static_cast<int>(GetLastError());
    }
    int result = 1;
    if (wait) {
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code)) result = static_cast<int>(code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}
