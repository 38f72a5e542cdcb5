#pragma once
// Small character-string utilities on zero-terminated byte strings; none keeps state.

// Compares ignoring case. 3: a null pointer; 0: equal by the mode; 1: a differing character
// within the common length; 2: one text ended where the mode does not allow it.
// mode 1: equal; mode 2: a is a prefix of b; other modes: either is a prefix of the other.
int StrCmpNoCase(const char* a, const char* b, int mode);
int StrFindNoCase(const char* text, const char* find);  // 0-based position or -1 (mode 2 at each place)
int StrStrNoCase(const char* text, const char* find);   // the same search with mode 0
// 1 when text, with every character of skip taken out, equals other ignoring case; else 0.
int StrEqualNoCaseSkipping(const char* text, const char* skip, const char* other);
int StrFindChar(char c, const char* chars);             // position of c in chars, -1 (also for c = 0)
int StrToLower(char* s);                                // 'A'..'Z' only; returns 0
int StrTrim(char* s);                                   // blanks and tabs; returns the new length
int StrTrimQuotes(char* s, char extra);                 // blanks, tabs, both quotes and extra; the new length
// Zeros after a decimal point: mode 0 drops only an all-zero fraction with its point ("3.00" -> "3"),
// other modes every trailing zero and then a bare point ("2.50" -> "2.5"). Returns the new length.
int StrTrimZeros(char* s, int mode);
// What follows the last '.' of path, lower-cased, into ext (large enough); backslashes met between
// the end of path and that point become '/' in path. Returns the length of ext.
int GetFileExtLower(char* path, char* ext);
float RoundToStep(float v, float step);  // step * trunc(v / step + 0.5); v itself for step <= 0
// v * scale rounded half away from zero with a 0.51 offset (saturated at the int range; 0 for scale 0).
int RoundToInt(float v, int scale);
int RoundToIntDbl(double v, int scale);
// Comparable number of a version text such as "1.2l" (12110000) or "3.1a" (31000000); 0 for null.
int VersionToInt(const char* version);
int TxtToBool(const char* s);  // 1 for Y, YES, TRUE, ON (any case) or a number above 0
// 1 when ancestor is among the parents of window (low 16 bits of the handles compared).
// Natively there are no windows and the answer is 0.
int IsChildWnd(void* window, void* ancestor);
