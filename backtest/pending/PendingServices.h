#pragma once
// Temporary stand-ins for foundation services that are being delivered on other branches: INI
// settings, machine-wide values, the log line hook, folder creation and program launching. The
// declarations are those of the coming Core headers; this folder goes when they are merged.
#include <cstdint>

#include "Core/Log.h"
#include "backtest/pending/ByteOrder.h"  // Core/ByteOrder.h

class CTxt;

// Core/Ini.h
int IniWriteString(const char* section, const char* key, const char* value, const char* file = nullptr);
int IniGetBool(const char* section, const char* key, int def, const char* file = nullptr);
int IniGetInt(const char* section, const char* key, int def, const char* file = nullptr);

// Core/SysValues.h
int GetGlobalAppValue(const char* valueName, CTxt& out, const char* def, const char* program = nullptr,
                      int create = 1);
int SetGlobalAppValue(const char* valueName, const char* text, const char* program = nullptr);
int DeleteGlobalAppKey(const char* program);

// Core/Log.h
using LogLineWriter = int (*)(const char* category, char* text, int level);
void LogSetLineWriter(LogLineWriter writer);

// Core/LibraryVariant.h
void KlxSetLibraryVariant(bool library);

// Core/FileUtil.h
int MakeDirs(const char* path, int lastIsFile);
void PathToSlash(char* path);

// Core/Launch.h
int LaunchProgram(const char* command, int showError);

// Core/KlxDefs.h
constexpr int32_t SYSTEM_MARKER = 31415926;
