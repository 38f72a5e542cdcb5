#pragma once
// The process-wide objects of the indicator library, built when the library loads in this order
// and destroyed when it unloads in the reverse order, and the library's log.
//
// Each component keeps its own lock: platforms call the exports from several threads at once.
#include <mutex>
#include <string>

#include "Core/KLXDateTime.h"
#include "indicators/BSPMgr.h"
#include "indicators/BarSavers.h"
#include "indicators/FindGem.h"
#include "indicators/LoadCol.h"
#include "indicators/MidiOutDev.h"
#include "indicators/RareAvg.h"
#include "indicators/TrendRev.h"
#include "indicators/VoiceEngine.h"

// The start time and latched value of KLX_IfRealtime.
struct CRealtimeLatch {
    std::mutex lock;
    CKLXDateTime start;  // empty until the first call
    int latched = -1;
};

struct CFnObjects {
    CBSPMgr bspMgr;           // 1 buying and selling pressure
    CMidiOutDev midi;         // 2 tick sound
    CVoiceEngine voice;       // 3 speech
    CRealtimeLatch realtime;  // 4 KLX_IfRealtime
    CFindGemStore findGem;    // 5 excursion point store
    CTrendRevList trendRev;   // 6 trend reversal
    CLoadColFile loadCol;     // 7 column file of KLX_LoadCol
    CRareAvgList rareAvg;     // 8 adaptive averages
    CSaverState csvSaver;     // shared by KLX_SaveDataToCsv and KLX_SaveDataToCsv2
    CSaverState txtSaver;     // KLX_SaveDataToTxt
};

// Builds the objects (when not built yet), sets the library's variant of the common classes and
// its log: root "<database root>/ZUNDA", name "KLX_F1".
void FnLibraryLoad();
// Destroys the objects and closes the log. processEnding: the process is ending (the system's
// unload notification with the process going away, other threads stopped wherever they were): no
// lock is waited for, the objects are left to the system and only the log is committed.
void FnLibraryUnload(bool processEnding = false);
// The objects; built on first use when the library's load did not run.
CFnObjects& FnObjects();
// The lock under which the objects are built and, on FreeLibrary, taken down.
std::mutex& FnObjectsLock();

// Log lines of the library: one writer at a time.
int FnLogLine(const char* category, char* text, int level);

// Build stamp and versions shown in the log lines.
constexpr const char* FN_BUILD_DATE = "May 10 2018";
constexpr const char* FN_BUILD_TIME = "13:05:21";
