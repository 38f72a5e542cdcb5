// Interim door to settings and message box: INI keys kept in memory.
#include "Core/SettingsLink.h"
#include "Core/Txt.h"
#include <cctype>
#include <map>
#include <string>

int LinkDefaultMsgBox(const char* text, const char* title, int kind);  // SettingsLink_win/_posix

namespace {
// The line break keeps section "AB" with key "C" apart from "A" with "BC". Upper-casing the whole
// makes lookups ignore case, and null counts as empty.
std::string KeyOf(const char* section, const char* key) {
    std::string k = std::string(section ? section : "") + "\n" + (key ? key : "");
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}
std::map<std::string, std::string>& Store() {
    static std::map<std::string, std::string> store;
    return store;
}
LinkMsgBoxFn g_msgBox = nullptr;
}  // namespace

int LinkIniReadTxt(const char* section, const char* key, const char* def, CTxt& out) {
    auto it = Store().find(KeyOf(section, key));
    // A key stored with an empty text counts as found, so def is not used for it.
    out = it != Store().end() ? it->second.c_str() : (def ? def : "");
    return out.GetLength();
}

void LinkIniWriteString(const char* section, const char* key, const char* value) {
    // Null deletes the key, so the next read gives its default again.
    if (!value)
        Store().erase(KeyOf(section, key));
    else
        Store()[KeyOf(section, key)] = value;
}

int LinkIniReadWriteBack(const char* section, const char* key, const char* def, CTxt& out) {
    int n = LinkIniReadTxt(section, key, def, out);
    // A null def is stored as an empty text, so the key exists afterwards in every case.
    LinkIniWriteString(section, key, out);
    return n;
}

int LinkMsgBox(const char* text, const char* title, int kind) {
    return g_msgBox ? g_msgBox(text, title, kind) : LinkDefaultMsgBox(text, title, kind);
}

int LinkHexToInt(const char* text) {
    std::string digits;
    for (int i = 0;
         text && text[i] && i < 99 && (std::isxdigit(static_cast<unsigned char>(text[i])) || text[i] == ' ');
         ++i)
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    unsigned value = 0;
    // Trailing blanks are already gone, so "1F " gives 31, while the inner blank of "1 F" is a
    // zero digit and gives 0x10F = 271. Unsigned arithmetic makes the wrap well defined.
    for (char c : digits)
        value = value * 16 + static_cast<unsigned>(c == ' ' ? 0 : c <= '9' ? c - '0' : c - 'A' + 10);
    return static_cast<int>(value);
}

void LinkIniResetForTests() { Store().clear(); }
void LinkSetMsgBox(LinkMsgBoxFn fn) { g_msgBox = fn; }
