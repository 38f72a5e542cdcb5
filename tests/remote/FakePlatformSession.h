#pragma once
// The fake TradeStation application (tests/fakes/platform) run for one test: its command file and
// record file in a folder of the test's own, commands appended while it runs, records awaited.
#include "win/WinTestSupport.h"
#include <memory>
#include <string>
#include <vector>

class CFakePlatformSession {
public:
    // role "main": the platform with its chart process; "other": an unrelated program.
    explicit CFakePlatformSession(const std::vector<std::string>& commands, const char* role = "main");
    ~CFakePlatformSession();  // asks the fake to quit, then ends it
    CFakePlatformSession(const CFakePlatformSession&) = delete;
    CFakePlatformSession& operator=(const CFakePlatformSession&) = delete;

    bool Ready();  // every process of the role has started and run the first commands
    void Command(const std::string& line);
    bool WaitFor(const std::string& prefix, int timeoutMs = 10000) const;
    std::vector<std::string> Lines(const std::string& prefix) const;
    HWND Handle(const std::string& name) const;  // from the "HWND <name> <hex>" records
    const wintest::TempDir& Dir() const { return m_dir; }

private:
    wintest::TempDir m_dir;
    std::string m_role, m_commands, m_record;
    std::unique_ptr<wintest::Process> m_process;
};

// A screenshot of the whole display as a PNG under the build folder (an artefact of the run).
void SaveScreenshot(const char* name);
