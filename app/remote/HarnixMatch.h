#pragma once
// The matching rules that the remote's searches share.
#include <cstdint>
#include <string>

class CTxt;
class CHarnixLook;
struct CWindowRecord;

// text begins with pattern (any case).
bool HxBegins(const std::string& text, const char* pattern);
// The child-window pattern rule: '*' first means "contains the rest"; otherwise a class must be
// equal and a title must begin with the pattern (any case).
bool HxPatternMatches(const std::string& text, const char* pattern, bool isClass);
// The main window of the look into member; msg its title, or the no-platform text and 0.
uint32_t HxFindMain(const CHarnixLook& look, uint32_t& member, CTxt& msg);
// The dialog rule of FindDialog and CloseDialogs: a window of the platform whose parent is parent
// (any for 0), whose class is "#32770" (no pattern) or begins with classPattern (no class test for
// anyClassPattern or the workspace list's class), and whose title equals (exact 1) or begins with
// title.
bool HxDialogMatches(const CHarnixLook& look, const CWindowRecord& w, const char* title, uint32_t parent,
                     const char* classPattern, int exact, bool anyClassPattern);
