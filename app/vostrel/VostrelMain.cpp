// Vostrel.exe: the desktop program Quonel.
#include "Core/WinPrelude.h"
#include "app/quonel/QuonelApp.h"

namespace {
// Built at static construction, before anything else of the shell (its remote reads its settings).
CQuonelApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    theApp.ParseCommandLine(GetCommandLineW());
    return theApp.Run();
}
