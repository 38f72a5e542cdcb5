#pragma once
// The system's side of the message box (MsgBox_win.cpp, MsgBox_posix.cpp).
#include <string>

// The default box: the real one on Windows, a line on standard error natively.
int SystemMsgBox(void* owner, const char* text, const char* caption, unsigned style);
// The title of a window; empty for null (and always natively, where there are no windows).
std::string SystemWindowTitle(void* window);
