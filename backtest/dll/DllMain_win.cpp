// KLX_BT.dll: the library's process-wide objects live from the load to the unload.
#include "Core/WinPrelude.h"
#include "backtest/BtLibrary.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) BtLibraryLoad();
    if (reason == DLL_PROCESS_DETACH) BtLibraryUnload();
    return TRUE;
}
