// The replaceable parts of the view builder that need no platform: the chart folder and the
// command hook.
#include "positions/PosViewBars.h"
#include "positions/PosViewHooks.h"

namespace {
constexpr char kChartDataFolder[] = "C:/Database/ZV/Data";
CTxt& FolderOverride() {
    static CTxt folder;
    return folder;
}
PosWindowCommandFn g_windowCommand = nullptr;
}  // namespace


void GetPosChartDataFolder(CTxt& out) {
    out = FolderOverride().IsFilled() ? static_cast<const char*>(FolderOverride()) : kChartDataFolder;
}

void SetPosChartDataFolder(const char* folder) { FolderOverride() = folder; }

PosWindowCommandFn SetPosWindowCommand(PosWindowCommandFn fn) {
    PosWindowCommandFn old = g_windowCommand ? g_windowCommand : PosSendWindowCommandDefault;
    g_windowCommand = fn;
    return old;
}

void PosSendWindowCommand(void* chartWindow, int command) {
    (g_windowCommand ? g_windowCommand : PosSendWindowCommandDefault)(chartWindow, command);
}

CPosViewBars::~CPosViewBars() {
    if (popupMenu) PosDestroyPopupMenu(popupMenu);
}
