/*
 * Runs the test program again as a child with a filter and extra environment, hands its process
 * handle out as an integer, and collects the exit code. HoldFileExclusive keeps a file locked for
 * a set time and signals through a second file.
 */
#include "support/ChildProcess.h"
#include "Core/WinPrelude.h"

#include <cstdio>
#include <cstdlib>

namespace bttest {

intptr_t StartChild(const std::string& filter, const std::vector<std::string>& environment) {
    char self[MAX_PATH * 4];
    if (!GetModuleFileNameA(nullptr, self, sizeof self)) return -1;
    for (const auto& e : environment) _putenv(e.c_str());  // inherited by the child
    // The quotes keep a program path with spaces together as one argument.
    std::string line = std::string("\"") + self + "\" --gtest_filter=" + filter;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    // Cutting after the equals sign turns "A=1" into "A=", which removes the variable from the
    // parent again.
    for (const auto& e : environment) _putenv((e.substr(0, e.find('=') + 1)).c_str());
    if (!started) return -1;
    CloseHandle(pi.hThread);
    // The caller now owns the process handle; WaitChild closes it, so it must be called once per
    // child.
    return reinterpret_cast<intptr_t>(pi.hProcess);
}

int WaitChild(intptr_t handle) {
    HANDLE process = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
    // A child still running after two minutes gives -1.
    if (WaitForSingleObject(process, 120000) != WAIT_OBJECT_0) {
        CloseHandle(process);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

void HoldFileExclusive(const std::string& path, const std::string& readyPath, int holdMs) {
    // Share mode 0 already refuses other opens; the lock below also covers the first 100 bytes.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) LockFile(file, 0, 0, 100, 0);
    if (FILE* f = fopen(readyPath.c_str(), "wb")) fclose(f);
    Sleep(static_cast<DWORD>(holdMs));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace bttest
