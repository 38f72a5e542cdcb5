#include "app/remote/AutoSaveWatch.h"
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "Core/FileUtil.h"
#include "Core/Launch.h"
#include "Core/LaunchRequest.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include <cstdlib>
#include <string>

namespace {
const int kPollMs = 1000;
const char* const kBoxTitle = "Trading Vostrel";

// "@!" + the desktop program + the saved file, each quoted, so that folders with blanks stay one
// argument.
void BuildStartCommand(const std::string& folder, const char* file, CTxt& command) {
    CTxt program(folder.c_str());
    program += "\\Vostrel.exe";
    program.MakeFnDOS();
    command = "@!";
    AppendQuotedArg(command, program);
    command += " ";
    AppendQuotedArg(command, file);
}
}  // namespace

int RunAutoSaveWatch(CHarnix& remote, AutoSaveLaunchFn launch) {
    const std::string folder = KlxExeDir();
    if (!launch) launch = LaunchProgram;
    CTxt stopFile;
    stopFile.Format("%s/Stop.txt", folder.c_str());
    LOGTRACE("Vostrel", 1, "Starting Vostrel AutoSave Watch (%s)", static_cast<const char*>(stopFile));
    remote.Desktop().Pause(kPollMs);

    int saved = 0;
    CTxt lastTitle;
    while (FileSize(stopFile) == -1) {
        CTxt msg;
        if (remote.FindNewReport(lastTitle, msg, nullptr)) {
            CTxt autostart;
            GetGlobalAppValue("AUTOSTART", autostart, "1", "Vostrel", 1);
            CTxt file;
            if (remote.AutoSaveReport(file, msg, nullptr, 'M') < 0) {
                KlxMsgBox(nullptr, msg, kBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR);
            } else {
                ++saved;
                LOGTRACE("WFO", 1, "AutoSave: Save MHT: %s", static_cast<const char*>(file));
                if (std::atoi(autostart) == 1) {
                    CTxt command;
                    BuildStartCommand(folder, file, command);
                    launch(command, 1);
                }
            }
        }
        remote.Desktop().Pause(kPollMs);
    }
    FileDelete(stopFile, 1);
    LOGTRACE("Vostrel", 1, "Starting Vostrel AutoSave Watch");
    return saved;
}
