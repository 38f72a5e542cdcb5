/*
 * Starts a child process and reports in one number: negative for a refused command or a failed
 * start, 1 for a start without waiting, otherwise the exit code.
 */
#include "backtest/pending/PendingServices.h"
#include "Core/WinPrelude.h"

#include <string>

// Only what the recorders use: '<' waits, '#' / '@' start attached, '!' runs the rest as it is.
int LaunchProgram(const char* command, int) {
    if (!command) return -1;
    bool wait = false;
    DWORD flags = DETACHED_PROCESS | NORMAL_PRIORITY_CLASS;
    if (*command == '<') wait = true, ++command;
    if (*command == '#') flags = NORMAL_PRIORITY_CLASS, ++command;
    if (*command == '@') flags = NORMAL_PRIORITY_CLASS, ++command;
    // The marks are read in a fixed order and '!' must come last: "<#!prog" is accepted, "#<!prog"
    // gives -1.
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
