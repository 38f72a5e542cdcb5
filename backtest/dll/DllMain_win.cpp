// KLX_BT.dll: the library's process-wide objects live from the load to the unload.
#include "Core/WinPrelude.h"
#include "backtest/BtLibrary.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) BtLibraryLoad();
    // reserved is set when the process ends (rather than FreeLibrary): the system has stopped the
    // platform's other threads wherever they were, perhaps inside our exports.
    if (reason == DLL_PROCESS_DETACH) BtLibraryUnload(reserved != nullptr);
    return TRUE;
}
