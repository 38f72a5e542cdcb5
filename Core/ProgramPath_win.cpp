#include "Core/ProgramPath.h"
#include "Core/WinPrelude.h"
#include "Core/Txt.h"
#include <vector>

int SystemProgramPath(CTxt& out) {
    // Long paths do not fit MAX_PATH: grow until the name is not cut.
    for (DWORD size = MAX_PATH; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (n == 0) break;
        if (n < size) {
            out.ReadFromRam(buffer.data(), static_cast<int>(n));
            return out.GetLength();
        }
    }
    out.Empty();
    return -1;
}
