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

// The desktop program opens a saved report through the position file of the same name beside it
// (".qonl"); nothing here writes one. So the program is started only when that file is there;
// otherwise the watch says so, in a box the first time and in the log every time, rather than
// start a program that can only fail to open the report.
bool ReportOpensAsPositions(const char* report, bool& told) {
    CTxt positions(report);
    positions.MakeFileExt("qonl");
    CTxt lookup = positions;
    lookup.Replace('\\', '/');  // the saved path has backslashes; '/' names the file on every system
    if (FileSize(lookup) >= 0) return true;
    CTxt text;
    text.Format("Saved the report %s, but Quonel opens a report through its position file %s, which is not "
                "there: Quonel is not started on it (AUTOSTART)",
                report, static_cast<const char*>(positions));
    LOGTRACE("AutoSave", 1, "%s", static_cast<const char*>(text));
    if (!told) KlxMsgBox(nullptr, text, kBoxTitle, KLX_MB_OK | KLX_MB_ICONINFORMATION);
    told = true;
    return false;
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
    bool toldNoPositions = false;
    CTxt lastTitle;
    while (FileSize(stopFile) == -1) {
        CTxt msg;
        if (remote.FindNewReport(lastTitle, msg, nullptr)) {
            CTxt autostart;
            GetGlobalAppValue("AUTOSTART", autostart, "1", "Vostrel", 1);
            CTxt file;
            const int result = remote.AutoSaveReport(file, msg, nullptr, 'M');
            if (result < 0) {
                KlxMsgBox(nullptr, msg, kBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR);
            } else if (result != kSaveReportSaved) {
                // A report without trades has no Save As box: nothing was saved, nothing to open.
                LOGTRACE("AutoSave", 1, "Not saved: %s", static_cast<const char*>(msg));
            } else {
                ++saved;
                LOGTRACE("WFO", 1, "AutoSave: Save MHT: %s", static_cast<const char*>(file));
                if (std::atoi(autostart) == 1 && ReportOpensAsPositions(file, toldNoPositions)) {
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
