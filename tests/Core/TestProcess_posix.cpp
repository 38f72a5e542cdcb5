/*
 * Starts a helper program with posix_spawn, kills it by signal and reaps it with waitpid. The
 * process id in m_handle links the steps: Start sets it, Kill leaves it in place and Wait clears
 * it, so Kill must come before Wait.
 */
#include "TestProcess.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CTestProcess::~CTestProcess() {
    if (m_handle) {
        Kill();
        Wait();
    }
}

bool CTestProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.begin(), program);
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must not change until the program has
    // been started.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    m_handle = pid;
    return true;
}

void CTestProcess::Kill() {
    if (m_handle) kill(static_cast<pid_t>(m_handle), SIGKILL);
}

int CTestProcess::Wait() {
    if (!m_handle) return -1;
    int status = 0;
    const pid_t pid = static_cast<pid_t>(m_handle);
    // Once reaped, the id may go to another process, so a later Kill must not find it here.
    m_handle = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TestHelperProgram(const char* name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    // readlink adds no ending zero, so the length has to be passed on.
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1) + name;
}
