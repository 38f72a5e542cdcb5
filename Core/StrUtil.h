#pragma once
// Small character-string utilities on zero-terminated byte strings; none keeps state.

// Compares ignoring case. 3: a null pointer; 0: equal by the mode; 1: a differing character
// within the common length; 2: one text ended where the mode does not allow it.
// mode 1: equal; mode 2: a is a prefix of b; other modes: either is a prefix of the other.
int StrCmpNoCase(const char* a, const char* b, int mode);
int StrFindNoCase(const char* text, const char* find);  // 0-based position or -1 (mode 2 at each place)
int StrStrNoCase(const char* text, const char* find);   // the same search with mode 0
int StrFindChar(char c, const char* chars);             // position of c in chars, -1 (also for c = 0)
int StrToLower(char* s);                                // returns 0
int StrTrim(char* s);                                   // blanks and tabs; returns the new length
int StrTrimQuotes(char* s, char extra);
int StrTrimZeros(char* s, int mode);
int GetFileExtLower(char* path, char* ext);
float RoundToStep(float v, float step);
int RoundToInt(float v, int scale);
int RoundToIntDbl(double v, int scale);
int VersionToInt(const char* version);
int TxtToBool(const char* s);
// 1 when ancestor is among the parents of window (low 16 bits of the handles compared).
// Natively there are no windows and the answer is 0.
int IsChildWnd(void* window, void* ancestor);
