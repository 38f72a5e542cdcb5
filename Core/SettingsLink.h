#pragma once
// The few calls that the program launcher, the window and process functions, the progress feed
// and the HTTP getter make into the INI settings and the message box, gathered in one place so
// that each of those pieces is reached through a single door.
#include <cstdarg>

class CTxt;

// INI text of the program's settings file: the stored text, or def when the key is missing.
int LinkIniReadTxt(const char* section, const char* key, const char* def, CTxt& out);
void LinkIniWriteString(const char* section, const char* key, const char* value);
// Reads the key with def as default and writes what it got back, so a missing key receives def.
int LinkIniReadWriteBack(const char* section, const char* key, const char* def, CTxt& out);

// Message box kinds of these callers.
enum LinkBoxKind { LINK_BOX_ERROR = 0, LINK_BOX_ERROR_TOPMOST = 1 };
// Shows text in a modal box through the replaceable message-box function; returns its answer.
int LinkMsgBox(const char* text, const char* title, int kind);

// Value of the leading hexadecimal digits of text (blanks count as 0), wrapping at 32 bits.
int LinkHexToInt(const char* text);

// Test seams of the interim implementation: forget every stored INI key; replace the box.
typedef int (*LinkMsgBoxFn)(const char* text, const char* title, int kind);
void LinkIniResetForTests();
void LinkSetMsgBox(LinkMsgBoxFn fn);
