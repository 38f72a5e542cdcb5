#pragma once
// Texts between the system's ANSI code page, in which every text of the system is kept, and the
// UTF-16 of the wide window messages that cross to other processes (WideText_win.cpp; the Windows
// builds only).
#include <string>

std::string AnsiFromWide(const std::wstring& text);
std::wstring WideFromAnsi(const char* text);  // null reads as empty
