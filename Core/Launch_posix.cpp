// No Windows programs natively: every start fails as a start that the system refused, and the
// boxes of the Windows builds go through the replaceable message-box function.
#include "Core/Launch.h"
#include "Core/LaunchRequest.h"
#include "Core/MsgBox.h"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void ShowLaunchError(int code, const char* what) {
    CTxt text;
    text.Format("File Launch Error (%d) in:\r\n%s\r\n%s", code, what, std::strerror(code));
    KlxMsgBox(nullptr, text, "Error", KLX_MB_OK | KLX_MB_ICONERROR);
}
}  // namespace

bool LaunchFileExists(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0;
}

int LaunchCurrentFolder(CTxt& out) {
    char buffer[4096];
    out = getcwd(buffer, sizeof buffer) ? buffer : "";
    return out.GetLength();
}

int LaunchStart(const CLaunchRequest& request, int showError) {
    if (!request.commandLine && !LaunchFileExists(request.text)) {
        ShowLaunchError(ENOENT, request.text);
        return -1;
    }
    if (showError == 1) ShowLaunchError(ENOSYS, request.text);
    return -ENOSYS;
}

int OpenBrowser(const char* target, int) {
    CTxt cmd;
    BuildBrowserCommand(target, cmd);
    ShowBrowserError(cmd, ENOSYS);
    return -1;
}

int GetWinVersion() { return 0; }
