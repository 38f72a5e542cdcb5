// Starting programs and documents on Windows.
#include "Core/Launch.h"
#include "Core/Log.h"
#include "Core/LaunchRequest.h"
#include "Core/Ini.h"
#include "Core/LibraryVariant.h"
#include "Core/MsgBox.h"
#include "Core/ScopedWin.h"
#include <shellapi.h>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The file a launch names: the whole text of a document, the program of a command line (its
// quoted first part, or its first word).
std::string LaunchedFile(const char* what, bool commandLine) {
    std::string text = what ? what : "";
    if (!commandLine) return text;
    // Starts after the opening quote and stops before the closing one: "C:\a b.exe" -x gives C:\a
    // b.exe. Without a closing quote the length is far larger than the text, and substr takes the
    // rest.
    if (!text.empty() && text[0] == '"') return text.substr(1, text.find('"', 1) - 1);
    // A command line without a blank is returned whole.
    return text.substr(0, text.find(' '));
}

void ShowLaunchError(DWORD code, const char* what, bool commandLine) {
    CTxt sys, text;
    // GetSysErrMsg is given the file but not the code, so the code is put back as the thread's
    // last error right before the call. Other calls may have changed it since the failure.
    SetLastError(code);
    sys.GetSysErrMsg(LaunchedFile(what, commandLine).c_str());
    text.Format("File Launch Error (%d) in:\r\n%s\r\n%s", static_cast<int>(code), what,
                static_cast<const char*>(sys));
    KlxMsgBox(nullptr, text, "Error", KLX_MB_OK | KLX_MB_ICONERROR);
}

// Waits on the process itself (an exit code of 259 is a real exit code, not "still running"), up
// to the launch wait limit. The exit code, 1 when it cannot be read, -258 on time-out.
int WaitForExit(HANDLE process) {
    // The limit is read once here, so a change during the wait affects only later waits.
    DWORD waited = WaitForSingleObject(process, GetLaunchWaitLimit());
    if (waited == WAIT_TIMEOUT) {
        LOGTRACE("Launch", 0, "Stopped waiting after %u ms: the program still runs", GetLaunchWaitLimit());
        // WAIT_TIMEOUT is 258, hence the -258 that callers receive. The process is not ended.
        return -static_cast<int>(WAIT_TIMEOUT);
    }
    DWORD code = 0;
    // A failed wait or an unreadable exit code gives 1, the same answer as a start without
    // waiting.
    if (waited != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code)) return 1;
    return static_cast<int>(code);
}

// A document or program file named by data goes to the shell as one file name: no command
// interpreter ever parses it.
int OpenThroughShell(const CLaunchRequest& request, int showError) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // The first flag makes the shell hand back a process handle, without which there is nothing to
    // wait on. The second suppresses the shell's own error box, leaving the message to
    // ShowLaunchError. The third lets the call finish its work before it returns, which matters on
    // a thread without a message loop.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpFile = request.text;
    // lpVerb stays null from the zeroed structure, so the shell uses the default action for the
    // file type.
    info.nShow = request.minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info)) {
        // Read at once, before another call can replace it.
        DWORD code = GetLastError();
        // On failure hInstApp holds a small error number, which stands in when the system left no
        // last error.
        if (code == 0) code = static_cast<DWORD>(reinterpret_cast<INT_PTR>(info.hInstApp));
        if (showError == 1) ShowLaunchError(code, request.text, false);
        return -static_cast<int>(code);
    }
    CScopedHandle started(info.hProcess);  // null when the shell started no process
    // A document may open in a program that already runs, and then there is no process to wait
    // for: the result is 1 even if a wait was asked for.
    return started.IsValid() && request.wait ? WaitForExit(started) : 1;
}

// The system's version numbers, asked from ntdll (GetVersionEx answers what a manifest allows).
bool QueryVersion(DWORD& major, DWORD& minor) {
    typedef LONG(WINAPI * RtlGetVersionFn)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");  // always loaded: nothing is loaded by name
    auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                          reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                    : nullptr;
    OSVERSIONINFOW info = {};
    // The system function reads the structure's size from this field, so it must be set before the
    // call.
    info.dwOSVersionInfoSize = sizeof info;
    // Zero is the success status. On failure major and minor are left as the caller set them.
    if (!fn || fn(&info) != 0) return false;
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
    return true;
}

bool IsNtFamily() {
    char os[64] = "";
    // Returns 0 when the variable is missing, and the size needed when the buffer is too small; in
    // both cases os holds no usable text and the answer is no.
    DWORD n = GetEnvironmentVariableA("OS", os, sizeof os);
    if (n == 0 || n >= sizeof os) return false;
    for (char* p = os; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // Compares ten characters, the length of the name, after raising the text to upper case, so
    // the spelling "Windows_NT" matches.
    return std::strncmp(os, "WINDOWS_NT", 10) == 0;
}
}  // namespace

bool LaunchFileExists(const char* path) {
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

int LaunchCurrentFolder(CTxt& out) {
    char buffer[MAX_PATH * 4] = "";
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // A result as large as the buffer is the size needed, not a length. It is set to 0, which
    // gives an empty folder and keeps the next write inside the buffer.
    if (n >= sizeof buffer) n = 0;
    buffer[n] = 0;
    out = buffer;
    out.Replace('\\', '/');
    return out.GetLength();
}

int LaunchStart(const CLaunchRequest& request, int showError) {
    if (!request.commandLine) {
        // The 9x family reports 9500 and up, so documents go to the browser there, where a
        // successful start gives 0 instead of 1. NT versions such as 601 or 1000 continue to the
        // shell.
        if (GetWinVersion() > 8999) return OpenBrowser(request.text, request.wait ? 1 : 0);
        if (!LaunchFileExists(request.text)) {
            // The code is the one GetFileAttributesA left when the existence test failed, so no
            // other call may come between.
            ShowLaunchError(GetLastError(), request.text, false);
            return -1;
        }
        return OpenThroughShell(request, showError);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags =
        (request.showWindow ? STARTF_USESHOWWINDOW : 0) | (request.fullScreen ? STARTF_RUNFULLSCREEN : 0);
    startup.wShowWindow = request.minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    // A detached program gets no access to the caller's console; '#' and '@' clear that flag.
    DWORD creation = NORMAL_PRIORITY_CLASS | (request.detached ? DETACHED_PROCESS : 0);
    // CreateProcessA takes the command line through a non-const pointer, so it gets a copy of its
    // own. The extra byte holds the terminating zero, which memcpy copies too.
    std::vector<char> line(request.text.GetLength() + 1);
    std::memcpy(line.data(), static_cast<const char*>(request.text), line.size());
    PROCESS_INFORMATION process = {};
    // With no separate program name, the system takes the first part of the line as the program. A
    // path with blanks therefore has to be quoted, as AppendProgramPath does.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, creation, nullptr, nullptr, &startup,
                        &process)) {
        DWORD code = GetLastError();
        if (showError == 1) ShowLaunchError(code, request.text, true);
        return -static_cast<int>(code);
    }
    // Both handles belong to the caller after a successful start. Closing them does not end the
    // program.
    CScopedHandle thread(process.hThread), started(process.hProcess);
    return request.wait ? WaitForExit(started) : 1;
}

int OpenBrowser(const char* target, int wait) {
    CScopedRegKey key;
    // Reads the 32-bit view of the registry whatever the build. If the key cannot be opened, the
    // stored Browser setting is used unchanged.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\http\\shell\\open\\command", 0,
                      KEY_READ | KEY_WOW64_32KEY, key.Receive()) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        std::vector<char> value;
        // The first query has no buffer and only asks for the size; the second fetches the value.
        if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0) {
            // One byte more than the value, since registry text need not end with a zero.
            value.resize(size + 1);
            if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                                 &size) != ERROR_SUCCESS)
                size = 0;
            // Ends the text after the bytes read. After a failed second query size is 0, so the
            // text is empty.
            value[size < value.size() ? size : value.size() - 1] = 0;
        }
        key.Reset();
        CTxt browser;
        BrowserCommandFromHandler(value.empty() ? "" : value.data(), browser);
        // Must come before BuildBrowserCommand, which reads this setting back from the INI file.
        IniWriteString("INTERNET", "Browser", browser);
    }
    CTxt cmd;
    BuildBrowserCommand(target, cmd);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    std::vector<char> line(cmd.GetLength() + 1);
    std::memcpy(line.data(), static_cast<const char*>(cmd), line.size());
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ShowBrowserError(cmd, static_cast<int>(GetLastError()));
        return -1;
    }
    CScopedHandle thread(process.hThread), started(process.hProcess);
    // The exit code and a time-out are both ignored: once the browser has started, the result is
    // 0.
    if (wait == 1) WaitForExit(started);
    return 0;
}

int GetWinVersion() {
    bool nt = IsNtFamily();
    // Decided before the system is asked, so the library variant depends only on the family.
    if (KlxIsLibraryVariant()) return nt ? 701 : 9501;
    DWORD major = 0, minor = 0;
    // The result is not needed: after a failure both numbers are still 0, which gives 0 on the NT
    // family and 9500 otherwise.
    QueryVersion(major, minor);
    // Version 6.1 gives 6 * 100 + 1 = 601 and 10.0 gives 1000, well below the 9x numbers, so
    // callers can tell the families apart with one comparison near 9000.
    if (nt) return static_cast<int>(major * 100 + minor);
    return (major == 4 && minor == 10) ? 9800 : static_cast<int>(9500 + minor);
}
