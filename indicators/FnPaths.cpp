#include "indicators/FnPaths.h"

#include <cstring>
#include <mutex>

#include "Core/AsciiChar.h"
#include "Core/ProgramFolder.h"

namespace {

std::mutex g_lock;
std::string g_testRoot;
bool g_hasTestRoot = false;
std::string g_hostFolder;

bool IsRefused(unsigned char c) {
    return c < 32 || c == '/' || c == '\\' || c == ':' || strchr("*?|<>\"", c) != nullptr;
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9, alone or before an extension or trailing blanks.
bool IsDeviceName(const std::string& name) {
    size_t end = name.find('.');
    std::string stem = name.substr(0, end);
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::string upper;
    for (char c : stem) upper += static_cast<char>(AsciiUpper(c));
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '0' && upper[3] <= '9';
}

}  // namespace

std::string FnDatabaseRoot() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_hasTestRoot ? g_testRoot : std::string("C:/Database");
}

void FnSetDatabaseRootForTests(const char* folder) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_hasTestRoot = folder != nullptr;
    g_testRoot = folder ? folder : "";
}

std::string FnSaverFolder() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_hostFolder + "/../CSV";
}

void FnKeepHostFolder() {
    const std::string folder = KlxExeDir();
    std::lock_guard<std::mutex> hold(g_lock);
    g_hostFolder = folder;
}

std::string FnFileName(const std::string& symbol) {
    std::string name;
    bool onlyDotsAndBlanks = true;
    for (char c : symbol) {
        const char kept = IsRefused(static_cast<unsigned char>(c)) ? '_' : c;
        if (kept != '.' && kept != ' ') onlyDotsAndBlanks = false;
        name.push_back(kept);
    }
    if (onlyDotsAndBlanks) return std::string(name.size(), '_');
    if (IsDeviceName(name)) name.insert(0, 1, '_');
    return name;
}
