#pragma once
// Field extraction from delimited texts: key|value entries, '/'-separated command words,
// comma-separated lines, blank-separated tokens.
//
// Fields are numbered from 1; a negative number counts from the end (-1 is the last field);
// 99 means the last field and -99 the first while the text has fewer than 99 fields.
// A range from .. to is inclusive; to = 0 means to = from.
#include <string>

class CTxt;

// Copies fields from .. to into out (size bytes, size >= 1). Returns the length copied; 0 with an
// empty out when the field does not exist or is empty; -1 with an empty out for a reversed range.
int strfld(const char* text, char delim, int from, int to, char* out, int size);
int strfldTxt(const char* text, char delim, int from, int to, CTxt& out);
int strfldStr(const char* text, char delim, int from, int to, std::string& out);
int strfldInt(const char* text, char delim, int n);       // atoi of field n; 0 when missing
double strfldDbl(const char* text, char delim, int n);    // atof of field n; 0 when missing
float strfldFlt(const char* text, char delim, int n);
int strfldCount(const char* text, char delim);
