/*
 * Splits the program's path into folder, INI file name and program name, and keeps the three in
 * one unlocked static record. Every getter goes through Names(), which computes them on first use,
 * after KlxSetProgramPath, or when the library variant has changed. The two Make functions apply
 * the rules to a given path without touching the record.
 */
#include "Core/ProgramFolder.h"
#include "Core/AsciiChar.h"
#include "Core/LibraryVariant.h"
#include "Core/ProgramPath.h"
#include "Core/Txt.h"
#include <cstring>

namespace {
struct KeptNames {
    bool valid = false;
    bool library = false;  // the variant the names were computed for
    std::string exeDir, iniFile, programName;
};

KeptNames g_names;

// The libraries lower-case their host's folder. On Windows that is the same folder (its file names
// ignore case); on a file system that tells case apart it would be another one, so natively the
// folder keeps its case.
#ifdef _WIN32
constexpr bool kLowerCaseLibraryFolder = true;
#else
constexpr bool kLowerCaseLibraryFolder = false;
#endif

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Part(const char* path, int part) {
    CTxt whole(path), out;
    whole.GetFileTxt(part, out);
    return out.GetData() ? std::string(out.GetData()) : std::string();
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (AsciiLower(s[s.size() - n + i]) != AsciiLower(tail[i])) return false;
    return true;
}

// Removes a last folder "<sep>word<sep>" (either separator, any case).
void CutBuildFolder(std::string& folder, const char* word) {
    // The length counts the word and both separators. For "/App/Debug/" and "Debug" it is 7, so
    // the cut falls at 4 and leaves "/App"; in "/MyDebug/" no separator stands there and nothing
    // is cut.
    size_t n = std::strlen(word) + 2;
    if (folder.size() < n) return;
    size_t at = folder.size() - n;
    if (!IsSeparator(folder[at]) || !IsSeparator(folder.back())) return;
    if (!EndsWithNoCase(folder.substr(0, folder.size() - 1), word)) return;
    folder.erase(at);
}

std::string ProgramPath() {
    CTxt path;
    if (GetProgramPath(path) < 0) return std::string();
    return path.GetData() ? std::string(path.GetData()) : std::string();
}

const KeptNames& Names() {
    bool library = KlxIsLibraryVariant();
    // The variant is part of the test because the folder's letter case can depend on it.
    if (!g_names.valid || g_names.library != library) {
        std::string path = ProgramPath();
        g_names.exeDir = MakeExeDir(path.c_str(), library);
        g_names.iniFile = MakeIniFileName(path.c_str(), library);
        g_names.programName = Part(path.c_str(), 2);
        g_names.library = library;
        g_names.valid = true;
    }
    return g_names;
}

int CopyOut(const std::string& s, char* out) {
    // The terminating zero needs a byte too: 999 characters fit, 1000 do not.
    if (s.size() >= static_cast<size_t>(KLX_PATH_SIZE)) {
        out[0] = 0;
        return -1;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
    return static_cast<int>(s.size());
}
}  // namespace

std::string MakeExeDir(const char* programPath, bool library) {
    std::string drive = Part(programPath, 0);
    std::string folder = Part(programPath, 1);
    // A cut takes the trailing separator along, so after a first cut the second call finds none:
    // "/App/Release/Debug/" becomes "/App/Release", not "/App".
    CutBuildFolder(folder, "Debug");
    CutBuildFolder(folder, "Release");
    if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    // Lower-casing comes before the drive is put in front, so the drive keeps its case.
    if (library && kLowerCaseLibraryFolder)
        for (char& c : folder) c = AsciiLower(c);
    std::string dir = drive + folder;
    for (char& c : dir)
        if (c == '\\') c = '/';
    return dir;
}

std::string MakeIniFileName(const char* programPath, bool library) {
    std::string name = Part(programPath, 2);
    // One ending at most is removed: "ToolDebug" becomes "Tool", "ToolReleaseDebug" becomes
    // "ToolRelease".
    if (EndsWithNoCase(name, "Debug"))
        name.erase(name.size() - 5);
    else if (EndsWithNoCase(name, "Release"))
        name.erase(name.size() - 7);
    std::string ini = MakeExeDir(programPath, library) + "/" + name + ".ini";
    for (char& c : ini)
        if (c == '\\') c = '/';
    return ini;
}

int GetExeDir(char* out) { return CopyOut(Names().exeDir, out); }
int GetIniFileName(char* out) { return CopyOut(Names().iniFile, out); }
// The reference is to the kept record, so its text changes when the names are computed again; copy
// it to hold on to a value.
const std::string& KlxExeDir() { return Names().exeDir; }
const std::string& KlxIniFileName() { return Names().iniFile; }
const std::string& KlxProgramName() { return Names().programName; }

void KlxSetProgramPath(const char* programPath) {
    SetProgramPathOverride(programPath);
    g_names.valid = false;
}
