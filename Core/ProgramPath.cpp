/*
 * Answers path requests from a process-wide override while one is set, even an empty one, and
 * otherwise from the system.
 */
#include "Core/ProgramPath.h"
#include "Core/Txt.h"
#include <string>

namespace {
bool g_overridden = false;
std::string g_override;
}  // namespace

int GetProgramPath(CTxt& out) {
    if (!g_overridden) return SystemProgramPath(out);
    out = g_override.c_str();
    return out.GetLength();
}

void SetProgramPathOverride(const char* path) {
    g_overridden = path != nullptr;
    g_override = path ? path : "";
}
