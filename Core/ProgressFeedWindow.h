#pragma once
// The platform half of the progress feed (ProgressFeed_win.cpp, ProgressFeed_posix.cpp).
class CTxt;

bool TirvaloFindWindow();                         // enumerates the top-level windows; keeps the first match
bool TirvaloWindowAlive();                        // the kept window is still a progress window
bool TirvaloWindowReady();                        // the kept window has its text item (it is fully created)
bool TirvaloStartProgram(const char* program);    // false when the program could not be started
void TirvaloSend(const char* text, int command);  // item 1004 gets text, then the command goes to the dialog
int TirvaloCloseWindows();                        // the close enumeration; 1 when it ran through
void TirvaloPause(int milliseconds);
int TirvaloModuleFolder(CTxt& out);  // folder of the module holding this code, '/' separators

// The calls the feed makes to the platform half, replaceable so that tests can count searches and
// see every text the progress window would receive without a window system.
struct TirvaloWindowCalls {
    bool (*findWindow)();
    bool (*windowAlive)();
    bool (*windowReady)();
    bool (*startProgram)(const char* program);
    void (*send)(const char* text, int command);
    int (*closeWindows)();
    void (*pause)(int milliseconds);
};
// Tests only: null goes back to the platform half.
void TirvaloSetWindowCallsForTests(const TirvaloWindowCalls* calls);
