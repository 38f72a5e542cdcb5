/*
 * Starts a helper program with CreateProcessA, ends it and collects its exit code through the
 * process handle in m_handle. Start takes over the handle, Kill leaves it open, and Wait clears
 * and closes it, so a Kill still needs a Wait after it.
 */
#include "TestProcess.h"
#include "Core/WinPrelude.h"

CTestProcess::~CTestProcess() {
    if (m_handle) {
        Kill();
        Wait();
    }
}

bool CTestProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    // The quotes keep a path or argument with blanks in one piece on the command line.
    std::string line = "\"" + program + "\"";
    for (const auto& a : args) line += " \"" + a + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // The thread handle is separate from the process handle and needs its own close.
    CloseHandle(pi.hThread);
    m_handle = reinterpret_cast<intptr_t>(pi.hProcess);
    return true;
}

void CTestProcess::Kill() {
    if (m_handle) TerminateProcess(reinterpret_cast<HANDLE>(m_handle), 255);
}

int CTestProcess::Wait() {
    if (!m_handle) return -1;
    HANDLE process = reinterpret_cast<HANDLE>(m_handle);
    m_handle = 0;
    DWORD code = static_cast<DWORD>(-1);
    // The wait ends after two minutes, so a hung helper gives -1 instead of blocking the tests.
    if (WaitForSingleObject(process, 120000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code))
        code = static_cast<DWORD>(-1);
    CloseHandle(process);
    return code == 255 ? -1 : static_cast<int>(code);  // 255: the code Kill ends it with
}

std::string TestHelperProgram(const char* name) {
    char self[MAX_PATH * 4] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self);
    return path.substr(0, path.find_last_of("\\/") + 1) + name + ".exe";
}
