#pragma once
// Small utilities beside the system lookups: path parts, price texts, hexadecimal texts, a logical
// negation and two random-number functions on the process's one generator (Core/Random.h).
class CTxt;

// Splits path like the C runtime's path splitter and puts one part into out: 0 drive, 1 folder,
// 2 name, 3 extension without its point, 4 drive + folder, 5 name + extension,
// 6 drive + folder + name; another part leaves out unchanged. Returns out's length.
int GetPathPart(const char* path, unsigned part, CTxt& out);

// A price text (trailing blanks are removed from text in place):
//   "101'16" and "101^16": 101 and 16/32; "101.25": a decimal number;
//   "101 1/2", "3/4", "7": a whole number and/or a fraction.
double ParsePriceTxt(char* text);

// Leading hexadecimal digits and blanks (a blank counts as the digit 0), wrapping at 32 bits;
// 0 when the text begins with another character.
// HexToInt takes at most 99 characters and drops trailing blanks; HexPrefixToInt takes them all.
int HexToInt(const char* text);
int HexPrefixToInt(const char* text);

int ToggleFlag(int v);  // 1 for 0, else 0

// A uniform draw from 0 .. n-1 (n >= 1; 0 for smaller n).
int RandomBelow(int n);
// draw != 0: the next value of the generator / 32768 (0 <= result < 1); draw 0 reseeds the
// generator from the high-resolution clock and returns 0.
double RandomUnit(int draw);
