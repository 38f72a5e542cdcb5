#pragma once
// Temporary stand-ins for foundation services that are being delivered on other branches: folder
// creation and path separators, program launching, little-endian records and the system's fixed
// number. The declarations are those of the coming Core headers; this folder goes when they are
// merged.
#include <cstdint>

#include "backtest/pending/ByteOrder.h"  // Core/ByteOrder.h

// Core/FileUtil.h
int MakeDirs(const char* path, int lastIsFile);
void PathToSlash(char* path);

// Core/Launch.h
int LaunchProgram(const char* command, int showError);

// Core/KlxDefs.h
constexpr int32_t SYSTEM_MARKER = 31415926;
