/*
 * Starts the running test program again as a child with a test filter and extra environment, and
 * waits for its exit code. The child can call HoldFileExclusive to keep a file locked while the
 * parent tries to use it.
 */
#include "support/ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace bttest {

intptr_t StartChild(const std::string& filter, const std::vector<std::string>& environment) {
    char self[4096];
    // readlink adds no terminator, so one byte is kept back for the zero set below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    std::string filterArg = "--gtest_filter=" + filter;
    char* argv[] = {self, filterArg.data(), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const auto& e : environment) env.push_back(e);
    // Pointers are taken after env is complete, because a growing vector would move its strings.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return static_cast<intptr_t>(pid);
}

int WaitChild(intptr_t handle) {
    int status = 0;
    if (waitpid(static_cast<pid_t>(handle), &status, 0) < 0) return -1;
    // A child killed by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HoldFileExclusive(const std::string& path, const std::string& readyPath, int holdMs) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 100;
    fcntl(fd, F_SETLKW, &lock);
    // The ready file appears after the blocking lock call returns, so a waiting process does not
    // start too early.
    if (FILE* f = fopen(readyPath.c_str(), "wb")) fclose(f);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    close(fd);
}

}  // namespace bttest
