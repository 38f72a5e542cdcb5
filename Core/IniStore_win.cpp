#include "Core/IniStore.h"
#include "Core/WinPrelude.h"

int IniStoreRead(const char* file, const char* section, const char* key, const char* def, char* out,
                 int size) {
    if (!out || size <= 0) return 0;
    return static_cast<int>(GetPrivateProfileStringA(section, key, def, out, static_cast<DWORD>(size), file));
}

int IniStoreWrite(const char* file, const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, file) ? 1 : 0;
}

void IniStoreForget(const char* file) {
    // The documented way to make the system write back and drop its copy of a file.
    if (file) WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}
