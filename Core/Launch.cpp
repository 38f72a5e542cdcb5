// The portable half of the program launcher: prefix characters, quoting, the editor, the CSV
// viewer choices and the folder of a program file.
#include "Core/Launch.h"
#include "Core/Log.h"
#include "Core/LaunchRequest.h"
#include "Core/ProgressFeed.h"
#include "Core/Ini.h"
#include "Core/LibraryVariant.h"
#include "Core/MsgBox.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Parses launch commands and builds the command lines for editor, viewers and browser, leaving the
// start itself to the platform's LaunchStart and OpenBrowser. A command string goes through
// ParseLaunchCommand, which turns its prefix characters into flags, and on to LaunchStart;
// EditFile and ViewCSV compose such strings and send them down the same path. Programs are chosen
// through INI settings that get their default written on first use. The wait limit below is the
// one piece of state in memory here, and a wait reads it when it begins.
unsigned g_waitLimitMs = 60u * 60u * 1000u;

// The INI text of the key, after giving a missing key its default (so the file shows the key).
int ReadSettingWithDefault(const char* section, const char* key, const char* def, CTxt& out) {
    IniDefaultTxt(section, key, def, 0);
    return IniReadTxt(section, key, def, out);
}
}  // namespace

void SetLaunchWaitLimit(unsigned milliseconds) { g_waitLimitMs = milliseconds; }
unsigned GetLaunchWaitLimit() { return g_waitLimitMs; }

// Holds back each run of backslashes until the next character shows whether it must be doubled. A
// null argument becomes an empty pair of quotes, so it still counts as an argument.
void AppendQuotedArg(CTxt& cmd, const char* arg) {
    std::string q = "\"";
    int backslashes = 0;
    for (const char* p = arg ? arg : ""; *p; ++p) {
        if (*p == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only in front of a quote.
        q.append(static_cast<size_t>(*p == '"' ? backslashes * 2 + 1 : backslashes), '\\');
        backslashes = 0;
        q += *p;
    }
    q.append(static_cast<size_t>(backslashes * 2), '\\');  // the closing quote follows
    q += '"';
    cmd += q.c_str();
}

// Text that already starts with a quote is appended unchanged, so it is not quoted twice. A null
// program adds nothing.
void AppendProgramPath(CTxt& cmd, const char* program) {
    if (program && program[0] != '"' && LaunchFileExists(program))
        AppendQuotedArg(cmd, program);
    else
        cmd += program ? program : "";
}

void ParseLaunchCommand(const char* command, CLaunchRequest& request) {
    // Clears flags and text left from an earlier command, since the steps below set only what they
    // find.
    request = CLaunchRequest();
    const char* p = command ? command : "";
    CTxt edit;
    // Tested first, so '^' counts only as the very first character. "^a b.txt" with NOTEPAD as the
    // editor is rewritten to !NOTEPAD "a b.txt"; the leading '!' then passes the middle tests and
    // sets commandLine at the end.
    if (*p == '^') {
        CTxt file(p + 1), editor;
        file.MakeFnDOS();
        ReadSettingWithDefault("SYS", "EDITOR", "NOTEPAD", editor);
        edit = "!";
        AppendProgramPath(edit, editor);
        edit += " ";
        AppendQuotedArg(edit, file);
        // p now points into edit, which is why edit is declared outside this block.
        p = edit;
    }
    // The tests run once each and in this order, so a prefix out of turn stays in the text: "~<x"
    // is minimised, does not wait, and has "<x" as its text.
    if (*p == '<') {
        request.wait = true;
        ++p;
    }
    if (*p == '#') {
        request.fullScreen = true;
        request.detached = false;
        ++p;
    }
    if (*p == '~') {
        request.minimised = true;
        ++p;
    }
    // Comes after '#' and takes back its full screen, so "#@" ends up attached and in a normal
    // screen.
    if (*p == '@') {
        request.fullScreen = false;
        request.detached = false;
        ++p;
    }
    if (*p == '!') {
        request.commandLine = true;
        ++p;
    }
    request.text = p;
}

int LaunchProgram(const char* command, int showError) {
    CLaunchRequest request;
    ParseLaunchCommand(command, request);
    return LaunchStart(request, showError);
}

int EditFile(const char* path) {
    // Checked before the launch, so a missing file gives -1 without starting an editor on it.
    if (!path || !LaunchFileExists(path)) return -1;
    CTxt command("^");
    command += path;
    return LaunchProgram(command, 1);
}

namespace {
// Callback of the spreadsheet search: the first EXCEL.EXE wins, its path goes to the context.
int AcceptExcel(const char*, const char* path, CTxt* found) {
    // Paths may mix both separators, so the later of the two marks the start of the file name. A
    // path without either is taken whole.
    const char* name = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    if (!name || (back && back > name)) name = back;
    name = name ? name + 1 : path;
    // Any other program gives -1, and found keeps its value; the match gives 0.
    if (StrCmpNoCase(name, "EXCEL.EXE", 1) != 0) return -1;
    *found = path;
    found->MakeFn();
    return 0;
}

int ViewWithProgram(const char* viewer, const char* path, int showError) {
    CTxt command("!");
    // The viewer is named relative to the current folder, so the program started is the one there
    // and not another of that name on the search path.
    CTxt program(".\\");
    program += viewer;
    AppendQuotedArg(command, program);
    command += " ";
    AppendQuotedArg(command, path);
    return LaunchProgram(command, showError);
}

int ViewInSpreadsheet(const char* path) {
    CTxt program;
    ReadSettingWithDefault("SYS", "CSVEXE", "", program);
    // The word DEFAULT hands the file to its associated program, and the result of that launch is
    // passed on.
    if (StrCmpNoCase(program, "DEFAULT", 1) == 0) return LaunchProgram(path, 1);
    // A setting that names a file no longer there is treated like an unset one and starts the
    // search again.
    if (program.IsEmpty() || !LaunchFileExists(program)) {
        static const struct {
            const char* folder;
            const char* log;
        } places[] = {
            {"C:/Program Files (x86)", "Initial search in C:/Program Files (x86) for EXCEL.EXE ..."},
            {"C:/Program Files", "Initial search in C:/Program Files for EXCEL.EXE ..."},
            {"C:", "Initial search in C:/ for EXCEL.EXE ..."},
        };
        CTxt found;
        // Goes from the likely folders to the whole drive and stops at the first find, since each
        // wider scan takes longer.
        for (int i = 0; i < 3 && found.IsEmpty(); ++i) {
            LOGTRACE("ViewCSV", 1, "%s", places[i].log);
            TirvaloUpdate("Scanning for Spreadsheet program ...", i, 10);
            CTxtArray::ScanFolderFiles(places[i].folder, "exe", 1, &found, AcceptExcel);
        }
        TirvaloClose();
        if (found.IsEmpty()) {
            KlxMsgBox(nullptr, "Cannot find the Microsoft Excel file (EXCEL.EXE) on the C Drive!", "Error",
                      KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST);
            // Stored as the setting, so the next call finds a program there, if that file exists,
            // and does not repeat the search. The present file opens in the editor instead.
            IniWriteString("SYS", "CSVEXE", "C:/Windows/System32/NOTEPAD.EXE");
            EditFile(path);
            return -3;
        }
        program = found;
        // Remembers the find, which spares later calls the scan.
        IniWriteString("SYS", "CSVEXE", program);
    }
    CTxt file(path);
    file.MakeFnDOS();
    // A path that is not found as it stands is completed with the current folder before it goes on
    // the command line.
    if (!LaunchFileExists(file)) {
        CTxt full;
        LaunchCurrentFolder(full);
        full.MakeFnDOS();
        full += "\\";
        full += path;
        file = full;
    }
    CTxt command("!");
    AppendProgramPath(command, program);
    command += " ";
    AppendQuotedArg(command, file);
    LOGTRACE("ViewCSV", 1, "Open: %s (%s)", path, static_cast<const char*>(command));
    // The launch result is dropped: -1 is returned whether or not the program started, and a
    // failed start shows its box.
    LaunchProgram(command, 1);
    return -1;
}
}  // namespace

int ViewCSV(const char* path, int showError, int mode) {
    if (!path) return -1;
    // Raises a lower-case letter by its distance from 'a', so 'x' is handled as 'X'; other values
    // pass unchanged to the default case.
    switch (mode >= 'a' && mode <= 'z' ? mode - 'a' + 'A' : mode) {
        case 'I': {
            CTxt viewer;
            ReadSettingWithDefault("SYS", "Glendraer", "Glendra.exe", viewer);
            // The viewer is used only when its file exists; otherwise the CSV goes to the
            // associated program, as in mode D.
            if (LaunchFileExists(viewer)) return ViewWithProgram(viewer, path, showError);
            return LaunchProgram(path, showError);
        }
        case 'D':
            return LaunchProgram(path, showError);
        case 'N':
            EditFile(path);
            return -1;
        case 'S':
            if (!LaunchFileExists("Glendra.exe")) return LaunchProgram(path, showError);
            return ViewWithProgram("Glendra.exe", path, showError);
        case 'X':
            return ViewInSpreadsheet(path);
        default:
            return -1;
    }
}

int GetFolderOfFile(const char* path, char* folder) {
    std::string full(path ? path : "");
    if (full.size() > 260) full.resize(260);
    size_t cut = full.find_last_of("\\/");
    // The separator itself is left out: "C:\Apps\Tool.exe" gives "C:\Apps", and a bare name gives
    // an empty folder for now.
    std::string result = cut == std::string::npos ? std::string() : full.substr(0, cut);
    // Versions below 9000 are the NT family and the native build, which reports 0. On the 9x
    // family the folder stays as cut from the path, so a bare name gives an empty one.
    if (GetWinVersion() < 9000) {
        CTxt current;
        LaunchCurrentFolder(current);
        if (cut == std::string::npos) {
            // A bare program name: the first PATH folder that holds name.exe.
            std::string name = full.substr(0, full.find_last_of('.'));
            // The current folder is the answer when no PATH folder holds the program.
            result = static_cast<const char*>(current);
            const char* env = std::getenv("PATH");
            std::string list(env ? env : "");
            // The last entry sets start one past the end of the list, which ends the loop. An
            // empty PATH gives a single empty entry, which is skipped below.
            for (size_t start = 0; start <= list.size();) {
                size_t end = list.find(';', start);
                if (end == std::string::npos) end = list.size();
                std::string dir = list.substr(start, end - start);
                std::string candidate = dir + "/" + name + ".exe";
                if (!dir.empty() && !name.empty()) {
                    // Opening the file for reading serves as the test that it exists, and it is
                    // closed again at once.
                    if (FILE* f = std::fopen(candidate.c_str(), "rb")) {
                        std::fclose(f);
                        result = dir;
                        break;
                    }
                }
                start = end + 1;
            }
        } else if (full.size() < 2 || full[1] != ':') {
            const char* cur = current;
            if (full[0] == '/' || full[0] == '\\') {
                // Rooted on the current drive (natively there is no drive: the path stays).
                // A file in the root ("/x.exe") has an empty folder: the drive's root.
                if (cur[0] && cur[1] == ':')
                    result = std::string(1, cur[0]) + ":/" + (result.empty() ? result : result.substr(1));
            } else {
                // With the current folder C:/Work, "bin\t.exe" gives "C:/Work/bin", which is
                // lower-cased below.
                result = std::string(cur) + "/" + result;
            }
        }
    }
    if (result.size() > 260) result.resize(260);  // the caller's buffer holds 261 bytes
    // Lowers only A to Z and leaves other bytes alone, so the length stays the same.
    for (char& c : result) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::memcpy(folder, result.c_str(), result.size() + 1);
    return static_cast<int>(result.size());
}

// Splits at single blanks and joins the kept words again, so a quoted path with blanks survives:
// "C:\My Apps\b.exe" -url "%1" becomes "C:/My Apps/b.exe" -url with a blank after it.
void BrowserCommandFromHandler(const char* handler, CTxt& out) {
    std::string result, text(handler ? handler : "");
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        if ((word.size() >= 2 && word[0] == '"' && word[1] == '%') || (!word.empty() && word[0] == '%') ||
            StrCmpNoCase(word.c_str(), "http:", 0) == 0)
            continue;
        for (char& c : word) c = c == '\\' ? '/' : c;
        result += word + " ";
    }
    out = result.c_str();
}

void BuildBrowserCommand(const char* target, CTxt& cmd) {
    CTxt browser, where(target ? target : "");
    ReadSettingWithDefault("INTERNET", "Browser", "", browser);
    browser.Replace('\\', '/');
    where.Replace('\\', '/');
    // The browser setting goes in without added quotes because it may carry its own quotes and
    // arguments. The target is quoted, so it stays one argument.
    cmd = browser;
    cmd += " ";
    AppendQuotedArg(cmd, where);
    LOGTRACE("Test", 0, "HELP: Cmd=%s<", static_cast<const char*>(cmd));
}

void ShowBrowserError(const char* cmd, int code) {
    CTxt text;
    text.Format("Cannot start '%s' (%d)\r\n", cmd, code);
    KlxMsgBox(nullptr, text, "View Error", KLX_MB_OK | KLX_MB_ICONERROR);
}
