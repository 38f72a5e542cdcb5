/*
 * Starts the fake platform as a separate program and talks to it through two files: commands are
 * appended to one, records are read from the other. The first commands are on disk before the
 * program starts, and Ready has to succeed before a test can rely on the records of its windows.
 * The destructor sends quit through the same command file and gives the program a limited time to
 * end.
 */
#include "FakePlatformSession.h"
#include <cstdlib>
#include <fstream>

using namespace wintest;

CFakePlatformSession::CFakePlatformSession(const std::vector<std::string>& commands, const char* role)
    : m_role(role), m_commands(m_dir.File("commands.txt")), m_record(m_dir.File("record.txt")) {
    {
        // The inner block closes the file, so the program finds the first commands complete.
        std::ofstream out(m_commands, std::ios::binary);
        for (const std::string& c : commands) out << c << "\n";
    }
    std::string command = "\"";
    command += FakeProgram("platform");
    command += "\" \"" + m_commands + "\" \"" + m_record + "\" " + m_role;
    m_process = std::make_unique<Process>(command);
}

CFakePlatformSession::~CFakePlatformSession() {
    if (!m_process->Started()) return;
    Command("quit");
    m_process->WaitEnd(5000);
    // The chart process ends with the platform: give it the moment it needs to notice.
    if (m_role == "main") WaitFor("END chart", 2000);
}

bool CFakePlatformSession::Ready() {
    if (!m_process->Started() || !WaitFor("READY " + m_role, 15000)) return false;
    return m_role != "main" || WaitFor("READY chart", 15000);
}

void CFakePlatformSession::Command(const std::string& line) {
    std::ofstream out(m_commands, std::ios::binary | std::ios::app);
    out << line << "\n";
}

bool CFakePlatformSession::WaitFor(const std::string& prefix, int timeoutMs) const {
    return WaitForLine(m_record, prefix, timeoutMs);
}

std::vector<std::string> CFakePlatformSession::Lines(const std::string& prefix) const {
    return LinesStarting(m_record, prefix);
}

HWND CFakePlatformSession::Handle(const std::string& name) const {
    for (const std::string& line : Lines("HWND " + name + " ")) {
        // Skips "HWND ", the name and a blank, 5 + 4 + 1 = 10 characters for a name like "main".
        // The first matching record wins.
        unsigned long long value = std::strtoull(line.c_str() + 6 + name.size(), nullptr, 16);
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    }
    return nullptr;
}

void SaveScreenshot(const char* name) {
    std::string folder = HostPath(KLX_SHOTS_DIR);
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string linuxFile = std::string(KLX_SHOTS_DIR) + "/" + name;
    std::string file = HostPath(linuxFile.c_str());
    // A picture left from an earlier run would end the wait below at once.
    DeleteFileA(file.c_str());
    // A program of the host system: started, but no handle comes back to wait on.
    Process shot("Z:\\usr\\bin\\import -window root " + linuxFile);
    for (int waited = 0; waited < 10000 && GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 100)
        Sleep(100);
    Sleep(300);  // the last bytes
}
