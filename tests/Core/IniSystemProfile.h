#pragma once
// The system's own private-profile functions, which the INI engine is held against in the Windows
// builds (IniSystemProfile_win.cpp). Natively there is no such system: Available() is false.
namespace inisystem {
bool Available();
int Read(const char* file, const char* section, const char* key, const char* def, char* out, int size);
int Write(const char* file, const char* section, const char* key, const char* value);
// Makes the system write back and drop its copy of file, so that the next read sees the disk.
void Forget(const char* file);
}  // namespace inisystem
