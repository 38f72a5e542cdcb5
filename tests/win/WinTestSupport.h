#pragma once
// Helpers of the Windows tests: temporary folders, the fake programs, their record files, the
// local HTTP server and a recording message box.
#include "Core/WinPrelude.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Core/FileBytes.h"

namespace wintest {

// A path of the build on the Linux side as Windows sees it under wine (drive Z: is the root).
std::string HostPath(const char* unixOrWindowsPath);
std::string FakeProgram(const char* name);  // full path of fake_<name>.exe

bool HasDisplay();  // windows need an X display under wine

// The whole test program acts as a program in a temporary folder of its own (its INI file and
// logs there); UseSandbox points the program path back there after a test changed it.
void UseSandbox();
#define REQUIRE_DISPLAY() \
    if (!wintest::HasDisplay()) GTEST_SKIP() << "no display for windows (DISPLAY is not set)"

// Saves the whole X display as <build>/screenshots/<name>.png (ImageMagick's import, run by wine as
// the Linux program it is). Letters, digits, '-', '_' and '.' of name are kept, others become '_'.
// True once the complete file is there (within 15 seconds); false without a display.
bool SaveScreenshot(const std::string& name);
// For TearDown of windowed tests: when the running test has failed, a screenshot named
// "<suite>.<test>-failed" shows what was on the screen.
void ScreenshotIfFailed();

// The fixture of tests that open windows: skipped without a display, a screenshot when failed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    void TearDown() override { ScreenshotIfFailed(); }
};

// A fresh folder under the temporary folder, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

std::vector<std::string> ReadLines(const std::string& path);
// Polls path every 20 ms until a line starts with prefix (true) or timeoutMs passes (false).
bool WaitForLine(const std::string& path, const std::string& prefix, int timeoutMs);
// The lines of a record file that start with prefix.
std::vector<std::string> LinesStarting(const std::string& path, const std::string& prefix);

// A program the test started; ended (by its own handle) when the object goes.
class Process {
public:
    Process() = default;
    explicit Process(const std::string& commandLine);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }
    bool WaitEnd(DWORD ms);  // true when it ended

private:
    PROCESS_INFORMATION m_info = {};
};

// The fake peer program with the windows it is asked for; Ready() waits for them.
class FakePeer {
public:
    FakePeer(const TempDir& dir, const std::vector<std::string>& windows);
    bool Ready();
    HWND Handle(const std::string& name);  // from its "HWND <name> <hex>" lines
    const std::string& Log() const { return m_log; }
    DWORD Id() const { return m_process->Id(); }

private:
    std::string m_log;
    std::unique_ptr<Process> m_process;
};

// Environment variable for the programs this process starts; put back at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();

private:
    std::string m_name, m_old;
    bool m_had;
};

// The local HTTP server (tests/fakes/http_server.py) on a free port of 127.0.0.1.
class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    bool Running() const { return m_port != 0; }
    std::string Url(const char* path) const;

private:
    int m_port = 0;
    std::string m_portFile;
};

// Message boxes are recorded instead of shown while an object lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    static std::vector<std::string>& Texts();
};

}  // namespace wintest
