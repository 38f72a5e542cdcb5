/*
 * Reads and writes INI settings as text, switches, integers and floats, with all storage going
 * through IniStoreRead and IniStoreWrite. A typed getter turns its default into normal text, lets
 * ReadTyped fetch the stored text, converts that and hands the result to WriteBackIfNeeded, so a
 * read can change the file. The plain text reads do not write. The setters format their value and
 * end in IniWriteString, whose result they pass on. No value is cached here.
 */
#include "Core/Ini.h"
#include "Core/IniStore.h"
#include "Core/LibraryVariant.h"
#include "Core/ProgramFolder.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kTextSize = 1000;  // text reads: at most 999 characters
constexpr int kTypedSize = 100;  // typed reads: at most 99 characters

const char* FileOrProgramIni(const char* file) { return file ? file : KlxIniFileName().c_str(); }

// NaN counts as equal to itself here; otherwise no text of a NaN would ever pass as reading back
// correctly.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

float ReadFloat(const char* text) { return static_cast<float>(std::atof(text)); }

// "12abc" gives 12, "abc" gives 0 and "99999999999" gives INT_MAX. The getter then writes that
// number back in place of the text.
int ReadInt(const char* text) {
    long long v = std::strtoll(text, nullptr, 10);  // atol's reading, the same on every build
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The steps every typed read shares: the stored text, or the default's normal form when the key is
// missing or empty; whether that stored text was missing or empty.
struct TypedText {
    char text[kTypedSize];
    bool missing;
};

TypedText ReadTyped(const char* path, const char* section, const char* key, const std::string& defaultForm) {
    TypedText t;
    char first[kTypedSize];
    // The empty default makes a missing key and an empty one both return 0. The second read tells
    // them apart: with default 5, a missing integer key reads as "5", while an existing empty one
    // stays "" and becomes 0.
    int n = IniStoreRead(path, section, key, "", first, kTypedSize);
    t.missing = n <= 0;
    // A missing key now reads as the default's form, an existing empty one as the empty text.
    IniStoreRead(path, section, key, t.missing ? defaultForm.c_str() : first, t.text, kTypedSize);
    return t;
}

void WriteBackIfNeeded(const char* path, const char* section, const char* key, const TypedText& t,
                       const std::string& normal) {
    // An integer stored as "007" is rewritten as "7"; a text already in normal form causes no
    // write.
    if (t.missing || StrCmpNoCase(normal.c_str(), t.text, 1) != 0)
        IniStoreWrite(path, section, key, normal.c_str());
}

std::string IntText(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}
}  // namespace

std::string IniFloatText(float v) {
    // Large enough for the longest "%.4f" of a float: a sign, 39 digits, the point and 4 decimals
    // make 45 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    // 0.5 passes as "0.5000". 0.00001 would become "0.0000" and read back as 0, so the loop takes
    // over and stops at one digit with "1e-05".
    if (SameFloat(ReadFloat(buf), v)) return buf;
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (SameFloat(ReadFloat(buf), v)) break;
    }
    return buf;  // nine significant digits always read back as the same float
}

int IniWriteString(const char* section, const char* key, const char* value, const char* file) {
    return IniStoreWrite(FileOrProgramIni(file), section, key, value) ? 0 : -1;
}

int IniReadTxt(const char* section, const char* key, const char* def, CTxt& out, const char* file) {
    char buf[kTextSize];
    int n = IniStoreRead(FileOrProgramIni(file), section, key, def, buf, kTextSize);
    out = buf;
    return n;
}

int IniReadBuf(const char* section, const char* key, const char* def, char* buf, int size, const char* file) {
    return IniStoreRead(FileOrProgramIni(file), section, key, def, buf, size);
}

int IniGetBool(const char* section, const char* key, int def, const char* file) {
    const char* path = FileOrProgramIni(file);
    TypedText t = ReadTyped(path, section, key, def ? "YES" : "NO");
    bool yes = StrCmpNoCase(t.text, "YES", 1) == 0;
    // In the library variant TRUE stays a no, and the write-back then replaces it with "NO";
    // elsewhere it becomes "YES".
    if (!KlxIsLibraryVariant() && StrCmpNoCase(t.text, "TRUE", 1) == 0) yes = true;
    WriteBackIfNeeded(path, section, key, t, yes ? "YES" : "NO");
    return yes ? 1 : 0;
}

int IniGetInt(const char* section, const char* key, int def, const char* file) {
    const char* path = FileOrProgramIni(file);
    TypedText t = ReadTyped(path, section, key, IntText(def));
    int value = ReadInt(t.text);
    WriteBackIfNeeded(path, section, key, t, IntText(value));
    return value;
}

float IniGetFloat(const char* section, const char* key, float def, const char* file) {
    const char* path = FileOrProgramIni(file);
    TypedText t = ReadTyped(path, section, key, IniFloatText(def));
    float value = ReadFloat(t.text);
    WriteBackIfNeeded(path, section, key, t, IniFloatText(value));
    return value;
}

int IniSetInt(const char* section, const char* key, int value, const char* file) {
    return IniWriteString(section, key, IntText(value).c_str(), file);
}

int IniSetBool(const char* section, const char* key, int value, const char* file) {
    return IniWriteString(section, key, value ? "YES" : "NO", file);
}

int IniSetFloat(const char* section, const char* key, float value, const char* file, int decimals) {
    // Holds any float with up to 358 decimals; snprintf cuts a longer text.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    return IniWriteString(section, key, buf, file);
}

int IniDefaultTxt(const char* section, const char* key, const char* value, int force, const char* file) {
    if (force) return IniWriteString(section, key, value, file);
    // Read the whole text, however long, so that writing it back never cuts it.
    const char* path = FileOrProgramIni(file);
    std::vector<char> buf(kTextSize);
    for (;;) {
        int n = IniStoreRead(path, section, key, value, buf.data(), static_cast<int>(buf.size()));
        // A read that fills the buffer, 999 characters in the first round, may have been cut, so
        // the next round has four times the room: 1000, 4000, 16000. The size limit keeps the loop
        // from growing without end.
        if (n < static_cast<int>(buf.size()) - 1 || buf.size() >= (1u << 24)) break;
        buf.resize(buf.size() * 4);
    }
    return IniWriteString(section, key, buf.data(), file);
}
