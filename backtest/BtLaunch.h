#pragma once
// LaunchCommand: starts another program from a command text whose first characters choose how
// ('<' wait for its end and return its exit code, '#' full screen and '@' normal start without
// detaching, '!' the rest is the command line as it is; otherwise the rest names a file to open).
// 1 when started (the exit code when waiting), -1 when the file to open does not exist, minus the
// system error when the program could not be started; failures show the "File Launch Error" box
// when showError is 1. The foundation's launcher does the work (Core/Launch.h): it opens files
// through the shell, never through a command interpreter, and bounds every wait.
int LaunchCommand(const char* command, int showError);

// Tests see the commands instead of starting programs; null returns to the real launcher.
using BtLaunchHook = int (*)(const char* command, int showError);
void BtSetLaunchHookForTests(BtLaunchHook hook);
