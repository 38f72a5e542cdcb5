#pragma once
// The auto-save watch of the desktop program's auto-save run mode: once a second it looks for a new
// strategy performance report of the platform, saves it through the remote, and starts the desktop
// program on the saved file when the machine-wide value AUTOSTART of "Vostrel" is 1 and the report's
// position file (same name, ".qonl") is there to open; without one it says so once (a box) and logs
// it. A report without trades (no Save As box) is neither counted nor opened. It runs until the
// file "Stop.txt" appears in the program folder, which it then deletes.
class CHarnix;

// A launcher with the contract of LaunchProgram (Core/Launch.h).
using AutoSaveLaunchFn = int (*)(const char* command, int showError);

// Runs the watch on the calling thread, in the running program's folder (Stop.txt, the save area
// MhtSave, the program "Vostrel.exe"); launch null: LaunchProgram. Returns the number of reports
// saved.
int RunAutoSaveWatch(CHarnix& remote, AutoSaveLaunchFn launch = nullptr);
