/*
 * Builds the library's folder paths and file names. One mutex guards the remembered folders, and
 * callers receive copies. FnKeepHostFolder has to run before FnSaverFolder, which otherwise builds
 * on an empty host folder.
 */
#include "indicators/FnPaths.h"

#include <mutex>

#include "Core/ProgramFolder.h"
#include "Core/SafePath.h"

namespace {

std::mutex g_lock;
std::string g_testRoot;
// Kept apart from the text so that an empty test folder still counts as set.
bool g_hasTestRoot = false;
std::string g_hostFolder;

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
    MaskPathComponent(symbol.c_str(), name);
    return name;
}
