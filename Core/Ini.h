#pragma once
// The settings of every component: typed access to one INI file beside the program, named after
// the program (Core/ProgramFolder.h). Every accessor takes an optional file: null means the
// program's INI file. The texts are kept by our own engine in every build (Core/IniStore.h), which
// reads and writes as the system's private-profile functions do, and never leaves a file cut or
// loses a key when programs write at once or are killed while writing.
//
// The typed reads write their value back when the key is missing or empty or not in its normal
// form, so after a run the file lists every key the program read, with its default:
// switches "YES"/"NO", integers "%d", floats "%.4f" when that keeps the value exactly, otherwise the
// shortest form that reads back as the same float. A value is never rewritten in a form that
// changes it.
#include <string>

class CTxt;

// value null removes the key. 0, or -1 when the file could not be written.
int IniWriteString(const char* section, const char* key, const char* value, const char* file = nullptr);
// The stored text (at most 999 characters) or def when the key is missing; returns its length.
// A missing key is not written back.
int IniReadTxt(const char* section, const char* key, const char* def, CTxt& out, const char* file = nullptr);
inline int IniReadCString(const char* section, const char* key, const char* def, CTxt& out,
                          const char* file = nullptr) {
    return IniReadTxt(section, key, def, out, file);
}
// Into buf of size bytes; returns the characters read.
int IniReadBuf(const char* section, const char* key, const char* def, char* buf, int size,
               const char* file = nullptr);

// 1 when the text is YES or TRUE (any case; in the libraries' variant only YES), else 0.
int IniGetBool(const char* section, const char* key, int def, const char* file = nullptr);
// The text read as a decimal integer (leading digits, like atol; limited to the int range).
int IniGetInt(const char* section, const char* key, int def, const char* file = nullptr);
// The text read as a decimal number (like atof).
float IniGetFloat(const char* section, const char* key, float def, const char* file = nullptr);

// Writes "%d"; "YES" for a value other than 0, else "NO"; "%.*f" with the given decimals.
// Each returns what IniWriteString returns.
int IniSetInt(const char* section, const char* key, int value, const char* file = nullptr);
int IniSetBool(const char* section, const char* key, int value, const char* file = nullptr);
int IniSetFloat(const char* section, const char* key, float value, const char* file = nullptr,
                int decimals = 4);

// force != 0: writes value. force 0: gives a missing key the value and leaves an existing one
// with its text (read, then written back to the same file). Returns what IniWriteString returns.
int IniDefaultTxt(const char* section, const char* key, const char* value, int force,
                  const char* file = nullptr);

// The normal form of a float setting: "%.4f" when that reads back as v, else the shortest "%g"
// form that does.
std::string IniFloatText(float v);
