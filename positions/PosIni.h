#pragma once
// The settings accessors of the position classes: the typed INI reads and writes of the program's
// settings file (section, key, default; a missing key is written back with its default).
//
// Every INI access of positions/ goes through this header. Builds that carry the settings module
// (Core/Ini.h) use it as it stands; until then PosIniFallback.cpp keeps the settings of the process
// in memory under the same rules, so nothing persists between runs.
#if __has_include("Core/Ini.h")
#include "Core/Ini.h"
#define KLX_POS_INI_FALLBACK 0
#else
#define KLX_POS_INI_FALLBACK 1

class CTxt;

int IniWriteString(const char* section, const char* key, const char* value, const char* file = nullptr);
int IniReadTxt(const char* section, const char* key, const char* def, CTxt& out, const char* file = nullptr);
int IniGetBool(const char* section, const char* key, int def, const char* file = nullptr);
int IniGetInt(const char* section, const char* key, int def, const char* file = nullptr);
float IniGetFloat(const char* section, const char* key, float def, const char* file = nullptr);
int IniSetInt(const char* section, const char* key, int value, const char* file = nullptr);
int IniSetBool(const char* section, const char* key, int value, const char* file = nullptr);
int IniSetFloat(const char* section, const char* key, float value, const char* file = nullptr,
                int decimals = 4);

// Forgets every setting kept in memory (tests start from an empty file this way).
void PosIniFallbackClear();
#endif
