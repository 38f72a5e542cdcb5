// Processes by program name, and this process's memory.
#include "Core/OtherWindows.h"
#include "Core/StrUtil.h"
#include "Core/ScopedWin.h"
#include <psapi.h>

uint32_t FindProcessId(const char* name) {
    DWORD ids[1024];
    DWORD bytes = 0;
    if (!name || !EnumProcesses(ids, sizeof ids, &bytes)) return 0;
    // EnumProcesses reports bytes filled, so 400 bytes mean 100 ids; processes beyond the 1024
    // slots are not looked at.
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        CScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]));
        if (!process.IsValid()) continue;
        HMODULE module;
        DWORD needed = 0;
        char base[MAX_PATH] = "";
        // There is room for one module handle only, which is enough: the first module of a process
        // is its program file.
        bool found = EnumProcessModules(process, &module, sizeof module, &needed) &&
                     GetModuleBaseNameA(process, module, base, sizeof base) > 0 &&
                     StrFindNoCase(base, name) >= 0;
        if (found) return ids[i];
    }
    return 0;
}

float GetProcessMemMB(int mode) {
    CScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId()));
    if (!process.IsValid()) return -3;
    float result = 0;
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    // A mode other than 1 or a failed query leaves 0; -3 is kept for a failed open. 52428800 bytes
    // give 50.
    if (mode == 1 && GetProcessMemoryInfo(process, &counters, sizeof counters))
        result = static_cast<float>(static_cast<double>(counters.WorkingSetSize) / 1048576.0);
    return result;
}
