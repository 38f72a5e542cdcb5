/*
 * Forwards reads and writes unchanged to the INI engine, so argument checks, locking and return
 * values are the engine's own.
 */
#include "Core/IniStore.h"
#include "Core/IniEngine.h"

int IniStoreRead(const char* file, const char* section, const char* key, const char* def, char* out,
                 int size) {
    return IniEngineRead(file, section, key, def, out, size);
}

int IniStoreWrite(const char* file, const char* section, const char* key, const char* value) {
    return IniEngineWrite(file, section, key, value);
}

void IniStoreForget(const char*) {}
