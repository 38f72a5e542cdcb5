#pragma once
// Texts of the system's ANSI code page as UTF-16, the form of texts inside window resources such
// as in-memory dialog templates.
//
// The Windows builds convert through the system's ANSI code page (the one the "A" window functions
// use, so that a text set here reads back unchanged through them). Natively the bytes are taken as
// Windows-1252, the code page of the Western systems the program runs on.
#include <string>

// null reads as an empty text.
std::u16string AnsiToUtf16(const char* text);
