// The settings of the process kept in memory, for builds without the settings module: the same
// typed reads and write-backs as the INI accessors, without a file behind them.
#include "positions/PosIni.h"

#if KLX_POS_INI_FALLBACK
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Core/StrUtil.h"
#include "Core/Txt.h"

namespace {

// Sections and keys compare ignoring case, as in INI files. The file argument names a store of its
// own; null is the program's.
std::string StoreKey(const char* file, const char* section, const char* key) {
    // The newlines keep section "ab" with key "c" apart from "a" with "bc". A null part counts as
    // an empty one.
    std::string k = file ? file : "";
    k += '\n';
    k += section ? section : "";
    k += '\n';
    k += key ? key : "";
    // Only A to Z are folded, in the file name too; other bytes must match exactly.
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

std::map<std::string, std::string>& Store() {
    // Built on first use, so a setting read during static initialization finds a constructed map.
    static std::map<std::string, std::string> store;
    return store;
}

const std::string* Find(const char* file, const char* section, const char* key) {
    // The pointer stays good while other keys are added, since map nodes don't move, but not once
    // this key is erased or the store cleared.
    auto it = Store().find(StoreKey(file, section, key));
    return it == Store().end() ? nullptr : &it->second;
}

// The stored text when present and not empty, else null (a typed read then takes its default).
const char* TypedText(const char* file, const char* section, const char* key) {
    const std::string* t = Find(file, section, key);
    return t && !t->empty() ? t->c_str() : nullptr;
}

void WriteBackIfNeeded(const char* file, const char* section, const char* key, const char* stored,
                       const std::string& normal) {
    // A missing or empty setting gets its default written; stored text is replaced only when it
    // differs from the normal form, so "007" becomes "7".
    if (!stored || StrCmpNoCase(normal.c_str(), stored, 1) != 0)
        IniWriteString(section, key, normal.c_str(), file);
}

std::string FloatText(float v, int decimals) {
    char buf[64];
    // The longest float with nine decimals takes 50 characters, which fits; more decimals can be
    // cut at 63.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

}  // namespace

void PosIniFallbackClear() { Store().clear(); }

int IniWriteString(const char* section, const char* key, const char* value, const char* file) {
    // Null removes the key, while "" keeps an entry that typed reads treat as absent.
    if (value)
        Store()[StoreKey(file, section, key)] = value;
    else
        Store().erase(StoreKey(file, section, key));
    return 0;
}

int IniReadTxt(const char* section, const char* key, const char* def, CTxt& out, const char* file) {
    const std::string* t = Find(file, section, key);
    // Unlike the typed reads, an empty stored text counts here and hides the default.
    std::string text = t ? *t : (def ? def : "");
    // The returned length is the one after this cut.
    if (text.size() > 999) text.resize(999);
    out = text.c_str();
    return static_cast<int>(text.size());
}

int IniGetBool(const char* section, const char* key, int def, const char* file) {
    const char* stored = TypedText(file, section, key);
    int v = def != 0;
    // Any other text, even "1", reads as false and is rewritten as NO. The value is taken before
    // the write-back, which may replace the text that stored points to.
    if (stored) v = StrCmpNoCase(stored, "YES", 1) == 0 || StrCmpNoCase(stored, "TRUE", 1) == 0;
    WriteBackIfNeeded(file, section, key, stored, v ? "YES" : "NO");
    return v;
}

int IniGetInt(const char* section, const char* key, int def, const char* file) {
    const char* stored = TypedText(file, section, key);
    // Text without a leading number gives 0, not the default: "abc" returns 0 and is stored as
    // "0".
    const int v = stored ? std::atoi(stored) : def;
    WriteBackIfNeeded(file, section, key, stored, std::to_string(v));
    return v;
}

float IniGetFloat(const char* section, const char* key, float def, const char* file) {
    const char* stored = TypedText(file, section, key);
    const float v = stored ? static_cast<float>(std::atof(stored)) : def;
    std::string normal = FloatText(v, 4);
    // Four decimals are kept if they read back as the same float. 0.00001 would turn into
    // "0.0000", so it is written as "0.000010000".
    if (static_cast<float>(std::atof(normal.c_str())) != v) normal = FloatText(v, 9);
    WriteBackIfNeeded(file, section, key, stored, normal);
    return v;
}

int IniSetInt(const char* section, const char* key, int value, const char* file) {
    return IniWriteString(section, key, std::to_string(value).c_str(), file);
}

int IniSetBool(const char* section, const char* key, int value, const char* file) {
    return IniWriteString(section, key, value ? "YES" : "NO", file);
}

int IniSetFloat(const char* section, const char* key, float value, const char* file, int decimals) {
    // The number of decimals lasts until the next IniGetFloat, which rewrites "1.50" as "1.5000".
    return IniWriteString(section, key, FloatText(value, decimals).c_str(), file);
}
#endif
