// KLX_FUNC1.dll: the library's process-wide objects live from the load to the unload. When the
// process itself is ending, the system has stopped the other threads wherever they were and may have
// gone through the platform's objects, the MIDI driver and COM already: only the log is handled.
#include "Core/WinPrelude.h"
#include "indicators/FnLibrary.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        FnLibraryLoad();
    }
    if (reason == DLL_PROCESS_DETACH) FnLibraryUnload(reserved != nullptr);
    return TRUE;
}
