#pragma once
// Names of run files that no other run holds, taken by creating the file exclusively: two threads
// or two processes asking at the same moment never get the same name.
#include <string>

// Creates the first file "<before><n as width digits><after>" (n from 1) that does not exist yet,
// empty. Returns n with path set, or -1 with the system's error when a name that is free cannot be
// created (a missing folder, no rights) or every number is taken.
int BtCreateNextFile(const std::string& before, int width, const std::string& after, std::string& path,
                     int& sysError);

class CKLXDateTime;

// The time stamp of a new run, with its files "<before><YYYYMMDD_HHMMSS><after><extension>" (one per
// extension) created empty and exclusively, so that no two runs share a name and no run is appended
// to another. The stamp is the current second, or when a run holds it already the next free second
// after it, at once: callers hold the recorder's lock, and a wait for the clock there would hold
// every other pass and export of the process (fast passes get stamps ahead of the clock). 0 with
// stamp and text set; -1 with the system's error when the files cannot be made.
int BtClaimRunStamp(const std::string& before, const std::string& after, const char* const* extensions,
                    int extensionCount, CKLXDateTime& stamp, std::string& text, int& sysError);

// The waits of the library (KLX_BTSync); tests move their fixed clock instead.
// Null: sleep.
void BtSetSleepForTests(void (*sleep)(int milliseconds));
void BtSleepMs(int milliseconds);
