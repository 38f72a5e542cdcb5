/*
 * Starts the programs the Windows tests need, gives the tests throwaway folders and captures what
 * they show. Linux programs run through wine hand back no process handle, so their progress is
 * read from files: the port file of the HTTP server and the closing bytes of a screenshot. The
 * fake peer reports through its log in the same way. Most helpers undo in their destructor what
 * the constructor did, so the life of the object is the life of the effect. One counter keeps the
 * names of folders, logs and port files apart within the process.
 */
#include "WinTestSupport.h"
#include "Core/HttpGet.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "Core/FileBytes.h"

namespace wintest {

// "/tmp/a.png" becomes "Z:\tmp\a.png". A path that does not start with a slash gets no drive, only
// its slashes turned.
std::string HostPath(const char* path) {
    std::string p(path);
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string FakeProgram(const char* name) { return HostPath(KLX_FAKES_DIR) + "\\fake_" + name + ".exe"; }

bool HasDisplay() {
    char display[256] = "";
    // The call returns 0 for an unset or empty variable, and the needed size when the value is
    // longer than the buffer, which still counts as a display.
    return GetEnvironmentVariableA("DISPLAY", display, sizeof display) > 0;
}

namespace {
// A PNG file ends with its empty IEND chunk: the file is complete once these bytes are its last.
bool IsCompletePng(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    static const char kEnd[] = "IEND\xae\x42\x60\x82";
    // The size test comes first: on a shorter file size() - 8 could wrap around.
    return bytes.size() > 16 && bytes.compare(0, 4, "\x89PNG") == 0 &&
           bytes.compare(bytes.size() - 8, 8, kEnd, 8) == 0;
}
}  // namespace

bool SaveScreenshot(const std::string& name) {
    if (!HasDisplay()) return false;
    std::string safe;
    // The cast matters because isalnum is undefined for negative char values. "Suite/0.Case"
    // becomes "Suite_0.Case", so a slash cannot point into another folder.
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    std::string dir = KLX_SCREENSHOT_DIR;
    CreateDirectoryA(HostPath(dir.c_str()).c_str(), nullptr);
    std::string file = dir + "/" + safe + ".png";
    std::string windowsFile = HostPath(file.c_str());
    // A complete picture from an earlier run would otherwise end the wait below at once.
    DeleteFileA(windowsFile.c_str());
    // A Linux program: wine starts it with these arguments as they are, and gives no handle back.
    Process import("Z:\\usr\\bin\\import -window root " + file);
    for (int waited = 0; waited < 15000; waited += 50) {
        if (IsCompletePng(windowsFile)) return true;
        Sleep(50);
    }
    return false;
}

void ScreenshotIfFailed() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // There is no current test outside a running one, so this has to be called before the test
    // ends, as from TearDown.
    if (!test || !::testing::Test::HasFailure()) return;
    SaveScreenshot(std::string(test->test_suite_name()) + "." + test->name() + "-failed");
}

namespace {
int g_counter = 0;

// Works from the leaves up, because RemoveDirectoryA only removes an empty folder.
void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // Following these two entries would recurse into the same folder again and into its
            // parent.
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else {
                // DeleteFileA refuses read-only files, so the attribute is cleared first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(dir.c_str());
}
}  // namespace

TempDir::TempDir() {
    char base[MAX_PATH] = "";
    GetTempPathA(sizeof base, base);
    char name[MAX_PATH];
    // GetTempPathA ends its result with a backslash, so the name follows without one.
    std::snprintf(name, sizeof name, "%sklxwin_%lu_%d", base,
                  static_cast<unsigned long>(GetCurrentProcessId()), ++g_counter);
    m_path = name;
    CreateDirectoryA(m_path.c_str(), nullptr);
}

TempDir::~TempDir() { RemoveTree(m_path); }

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::stringstream s(ReadFileBytes(path));
    std::string line;
    while (std::getline(s, line)) {
        // getline splits at the line feed only; dropping the carriage return makes both kinds of
        // line ending read alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LinesStarting(const std::string& path, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : ReadLines(path))
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

bool WaitForLine(const std::string& path, const std::string& prefix, int timeoutMs) {
    // With <= the file is looked at once even when timeoutMs is 0.
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        if (!LinesStarting(path, prefix).empty()) return true;
        Sleep(20);
    }
    return false;
}

Process::Process(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // CreateProcessA wants a writable, terminated command line, hence the copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &m_info))
        m_info = {};
}

Process::~Process() {
    // Without a handle nothing is stopped: the Python server goes on running after the local
    // Process that started it is gone.
    if (!m_info.hProcess) return;
    if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_info.hProcess, 99);
        // Termination is asynchronous; the wait lets the program let go of its files before their
        // folder is removed.
        WaitForSingleObject(m_info.hProcess, 5000);
    }
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool Process::WaitEnd(DWORD ms) {
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, ms) == WAIT_OBJECT_0;
}

namespace {
// The quotes keep a path with spaces one argument. Quotes inside arg are not escaped, so it must
// not contain them.
void AppendQuoted(std::string& command, const std::string& arg) {
    if (!command.empty()) command += ' ';
    command += '"';
    command += arg;
    command += '"';
}
}  // namespace

FakePeer::FakePeer(const TempDir& dir, const std::vector<std::string>& windows) {
    char name[32];
    std::snprintf(name, sizeof name, "peer%d.log", ++g_counter);
    m_log = dir.File(name);
    std::string command;
    AppendQuoted(command, FakeProgram("peer"));
    AppendQuoted(command, m_log);
    for (const std::string& w : windows) AppendQuoted(command, w);
    m_process = std::make_unique<Process>(command);
}

bool FakePeer::Ready() { return m_process->Started() && WaitForLine(m_log, "READY", 10000); }

HWND FakePeer::Handle(const std::string& name) {
    for (const std::string& line : LinesStarting(m_log, "HWND " + name + " ")) {
        // The 6 is "HWND " plus the space after the name. For the name "Main" the hex digits start
        // at 6 + 4 = 10.
        unsigned long long value = std::strtoull(line.c_str() + 6 + name.size(), nullptr, 16);
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    }
    return nullptr;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    char old[4096] = "";
    DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
    m_had = n > 0 && n < sizeof old;
    m_old = m_had ? old : "";
    SetEnvironmentVariableA(name, value.c_str());
}

// A null value deletes the variable, so one that was not there before does not stay behind as an
// empty one.
ScopedEnv::~ScopedEnv() { SetEnvironmentVariableA(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }

HttpServer::HttpServer() {
    char name[128];
    std::snprintf(name, sizeof name, "/tmp/klx_http_%lu_%d.port",
                  static_cast<unsigned long>(GetCurrentProcessId()), ++g_counter);
    m_portFile = name;
    std::string script = std::string(KLX_FAKES_SRC) + "/http_server.py";
    // A Linux program: wine runs it as it is and gives no process handle back.
    Process python("Z:\\usr\\bin\\python3 " + script + " " + m_portFile + " 60");
    std::string windowsPortFile = HostPath(m_portFile.c_str());
    for (int waited = 0; waited < 15000 && m_port == 0; waited += 50) {
        // atoi gives 0 for text without a number, so 0 stands for "not ready yet" here and for
        // "not running" in the whole class.
        m_port = std::atoi(ReadFileBytes(windowsPortFile).c_str());
        if (m_port == 0) Sleep(50);
    }
    if (m_port == 0) return;
    // The port file is written once the server listens; still, make sure it answers.
    TempDir dir;
    for (int i = 0; i < 100; ++i) {
        if (HttpGetToFile(Url("/ping").c_str(), dir.File("ping.txt").c_str(), 0) == 0) return;
        Sleep(50);
    }
    m_port = 0;
}

HttpServer::~HttpServer() {
    if (m_port == 0) return;
    TempDir dir;
    // With no handle to end the server by, it is asked over HTTP. The answer needs a file, hence
    // the temporary folder.
    HttpGetToFile(Url("/quit").c_str(), dir.File("quit.txt").c_str(), 0);
}

std::string HttpServer::Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

namespace {
int RecordBox(void*, const char* text, const char*, unsigned) {
    BoxRecorder::Texts().push_back(text ? text : "");
    // Answers as if OK had been pressed, so the calling code carries on without a user.
    return KLX_IDOK;
}

std::unique_ptr<TempDir> g_sandbox;

class ProgramSandbox : public ::testing::Environment {
public:
    void SetUp() override {
        g_sandbox = std::make_unique<TempDir>();
        UseSandbox();
    }
    void TearDown() override {
        KlxSetProgramPath(nullptr);
        g_sandbox.reset();
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramSandbox);
}  // namespace

// Needs g_sandbox, which exists only between SetUp and TearDown of the environment.
void UseSandbox() { KlxSetProgramPath(g_sandbox->File("win_tests.exe").c_str()); }

BoxRecorder::BoxRecorder() {
    // The list is shared and outlives the recorder: texts stay readable until the next recorder
    // clears them.
    Texts().clear();
    KlxSetMsgBox(RecordBox);
}

BoxRecorder::~BoxRecorder() { KlxSetMsgBox(nullptr); }

std::vector<std::string>& BoxRecorder::Texts() {
    static std::vector<std::string> texts;
    return texts;
}

}  // namespace wintest
