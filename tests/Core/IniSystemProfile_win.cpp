#include "IniSystemProfile.h"
#include "Core/WinPrelude.h"

namespace inisystem {
bool Available() { return true; }

int Read(const char* file, const char* section, const char* key, const char* def, char* out, int size) {
    if (!out || size <= 0) return 0;
    return static_cast<int>(GetPrivateProfileStringA(section, key, def, out, static_cast<DWORD>(size), file));
}

int Write(const char* file, const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, file) ? 1 : 0;
}

void Forget(const char* file) {
    // The documented way to make the system write back and drop its copy of a file.
    if (file) WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}
}  // namespace inisystem
