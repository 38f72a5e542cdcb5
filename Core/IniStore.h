#pragma once
// Where the INI accessors keep their texts: our own engine in every build (Core/IniEngine.h),
// which reads and writes as the Windows private-profile functions do. The system's functions are
// not used: they rewrite the file in place, so a program killed while writing leaves it empty or
// cut, and two programs writing at once lose each other's keys.

// Reads section/key into out (size bytes), def when missing; returns the characters read.
int IniStoreRead(const char* file, const char* section, const char* key, const char* def, char* out,
                 int size);
// Writes (value null: removes the key); 1 on success, 0 on failure.
int IniStoreWrite(const char* file, const char* section, const char* key, const char* value);
// Drops what the store keeps of file in memory, so that the next read sees the file as it is on
// disk. The engine keeps nothing, so this does nothing; it stays for callers that must not depend
// on which store answers.
void IniStoreForget(const char* file);
