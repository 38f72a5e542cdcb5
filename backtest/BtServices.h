#pragma once
// The foundation services the library code calls besides texts, dates and the buffered file:
// INI settings, machine-wide values, logging, folders and program launching.
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/KlxDefs.h"
#include "Core/Launch.h"
#include "Core/LibraryVariant.h"
#include "Core/Log.h"
#include "Core/SysValues.h"
#include "Core/ByteOrder.h"
