#pragma once
// The steps of the desktop program's start-up that touch only settings and the registry: the
// file-type registration of the run mode and the chart defaults written at every normal start.
#include "app/quonel/RunMode.h"

class CFileAssocRegistry;

// Registers "qonl" ("Vostrel File") and "mht" ("Tradestation Performace File") with the program
// "<exeDir>\Vostrel.exe", unless the mode leaves file types alone; [SYS] RefreshFileAssociations
// (default YES) asks for a fresh registration and is NO afterwards in every mode. Returns the
// number of types registered (results 0 or 2), or the first failure's code. registry null: the
// system's.
int RegisterQuonelFileTypes(QuonelRunMode mode, const char* exeDir, CFileAssocRegistry* registry = nullptr);

// The chart defaults, colours, pens, fonts and futures point values, written over whatever the
// user's INI file holds, then the chart tables loaded from it.
void WriteQuonelChartDefaults();
