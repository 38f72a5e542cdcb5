// The platform's folder among the program files: its download log and its symbol cache.
#include "FakePlatform.h"
#include <shlobj.h>
#include <cctype>
#include <cstdio>

namespace fakets {
namespace {
// Empty until the "platform" command has run. Until then log lines are dropped and "cache" does
// nothing.
std::wstring g_folder;

// The file is opened and closed for every line, so each entry is on disk before the command that
// wrote it is recorded as run.
void AppendLog(const std::string& line) {
    if (g_folder.empty()) return;
    FILE* f = _wfopen((g_folder + L"\\Logs\\archmsgs.log").c_str(), L"ab");
    if (!f) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(f, "%02d:%02d:%02d %s\r\n", now.wHour, now.wMinute, now.wSecond, line.c_str());
    std::fclose(f);
}
}  // namespace

void RunFolderCommand(const std::string& word, const std::vector<std::string>& a) {
    std::string first = a.empty() ? std::string() : a[0];
    if (word == "platform") {
        wchar_t programFiles[MAX_PATH] = L"";
        SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles);
        g_folder = std::wstring(programFiles) + L"\\" + Wide(first.empty() ? "TradeStation 9.5" : first);
        // CreateDirectoryW makes one level at a time, so parents come before their children. A
        // folder that exists already just makes the call fail, which is ignored.
        for (const wchar_t* sub : {L"", L"\\Logs", L"\\Program", L"\\Program\\Cache"})
            CreateDirectoryW((g_folder + sub).c_str(), nullptr);
        AppendLog("Platform started,");
        Record("FOLDER %s", Narrow(g_folder).c_str());
    } else if (word == "download") {
        AppendLog("Downloading, request for " + first + ", 1 Min");
    } else if (word == "downloaded") {
        AppendLog("Success, request for " + first + " (1 Min)");
    } else if (word == "cache" && !g_folder.empty() && !first.empty()) {
        // The cache is split by first letter: "msft" goes to folder M, "@ES" to folder "_". The
        // cast keeps toupper defined for characters above 127.
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
        if (letter < 'A' || letter > 'Z') letter = '_';
        std::wstring dir = g_folder + L"\\Program\\Cache\\" + wchar_t(letter);
        CreateDirectoryW(dir.c_str(), nullptr);
        // "cache MSFT|day" gives M\MSFT.day, and "cache MSFT" gives M\MSFT.min. Repeating the
        // command makes the file grow, since it is opened for appending.
        std::wstring file = dir + L"\\" + Wide(first) + L"." + Wide(a.size() > 1 ? a[1] : "min");
        if (FILE* f = _wfopen(file.c_str(), L"ab")) {
            std::fputs("bars\r\n", f);
            std::fclose(f);
        }
    }
}

}  // namespace fakets
