#pragma once
// Where the INI accessors keep their texts: the system's private-profile functions in the Windows
// builds (IniStore_win.cpp), our own engine natively (IniStore_posix.cpp, Core/IniEngine.h).
// Both take and give the same texts; see Core/IniEngine.h for the rules.

// Reads section/key into out (size bytes), def when missing; returns the characters read.
int IniStoreRead(const char* file, const char* section, const char* key, const char* def, char* out,
                 int size);
// Writes (value null: removes the key); 1 on success, 0 on failure.
int IniStoreWrite(const char* file, const char* section, const char* key, const char* value);
// Drops what the store keeps of file in memory, so that the next read sees the file as it is on
// disk (the system keeps recently used files parsed; the engine keeps nothing).
void IniStoreForget(const char* file);
