#pragma once
// The platform half of the progress feed (ProgressFeed_win.cpp, ProgressFeed_posix.cpp).
class CTxt;

bool TirvaloFindWindow();                         // enumerates the top-level windows; keeps the first match
bool TirvaloWindowReady();                        // the kept window has its text item (it is fully created)
bool TirvaloStartProgram(const char* program);    // false when the program could not be started
void TirvaloSend(const char* text, int command);  // item 1004 gets text, then the command goes to the dialog
int TirvaloCloseWindows();                        // the close enumeration; 1 when it ran through
void TirvaloPause(int milliseconds);
int TirvaloModuleFolder(CTxt& out);  // folder of the module holding this code, '/' separators
