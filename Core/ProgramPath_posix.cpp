/*
 * Reads the target of /proc/self/exe, doubling the buffer until the path fits.
 */
#include "Core/ProgramPath.h"
#include "Core/Txt.h"
#include <unistd.h>
#include <vector>

int SystemProgramPath(CTxt& out) {
    for (size_t size = 4096; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        ssize_t n = readlink("/proc/self/exe", buffer.data(), size);
        if (n < 0) break;
        // readlink cuts silently, so a completely filled buffer counts as cut.
        if (static_cast<size_t>(n) < size) {
            out.ReadFromRam(buffer.data(), static_cast<int>(n));
            return out.GetLength();
        }
    }
    out.Empty();
    return -1;
}
