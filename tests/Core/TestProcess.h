#pragma once
// A helper program that a test starts with arguments, ends at once or waits for
// (TestProcess_posix.cpp, TestProcess_win.cpp).
#include <cstdint>
#include <string>
#include <vector>

class CTestProcess {
public:
    CTestProcess() = default;
    ~CTestProcess();  // kills and reaps a program still running
    CTestProcess(const CTestProcess&) = delete;
    CTestProcess& operator=(const CTestProcess&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args);
    void Kill();  // ends it at once, wherever it is
    int Wait();   // its exit code; -1 when it was killed or could not be waited for

private:
    intptr_t m_handle = 0;  // process id natively, process handle on Windows; 0 when none
};

// The full path of a helper program built beside the running test program ("ini_writer").
std::string TestHelperProgram(const char* name);
