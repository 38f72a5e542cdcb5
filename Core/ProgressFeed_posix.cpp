// No windows natively: no progress window is ever found and the program cannot be started.
#include "Core/ProgressFeed.h"
#include "Core/ProgressFeedWindow.h"
#include "Core/Txt.h"
#include <climits>
#include <cstring>
#include <unistd.h>

// 1 means go on with the enumeration.
int TirvaloFindProc(void*, intptr_t) { return 1; }
int TirvaloCloseProc(void*, intptr_t) { return 1; }
bool TirvaloFindWindow() { return false; }
bool TirvaloWindowAlive() { return false; }
bool TirvaloWindowReady() { return false; }
bool TirvaloStartProgram(const char*) { return false; }
void TirvaloSend(const char*, int) {}
int TirvaloCloseWindows() { return 1; }
void TirvaloPause(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

int TirvaloModuleFolder(CTxt& out) {
    char path[PATH_MAX + 1] = "";
    // readlink writes no terminator; the extra byte of the array leaves room for it. A failed call
    // gives an empty path.
    ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    path[n > 0 ? n : 0] = 0;
    char* cut = std::strrchr(path, '/');
    // "/opt/app/run" becomes "/opt/app"; a program directly under the root gives an empty folder.
    if (cut) *cut = 0;
    out = path;
    return out.GetLength();
}
