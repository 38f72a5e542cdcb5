#include "Core/SafePath.h"
#include "Core/AsciiChar.h"
#include "Core/Txt.h"
#include <cstring>
#include <string>

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Marks a masked character in MaskPathComponent's names: "~" and two hex digits of its code.
constexpr char kMaskMark = '~';

bool IsWildcard(char c) { return c == '*' || c == '?'; }

// Characters that Windows refuses in a file name besides separators and the colon.
bool IsRefusedChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 1 && u < 32) || (u != 0 && std::strchr("*?|<>\"", u) != nullptr);
}

bool SameLetters(const char* a, const char* upper, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (AsciiUpper(a[i]) != upper[i]) return false;
    return true;
}

// Windows takes the part before the first dot, without trailing blanks, as the device it names.
bool IsDeviceName(const char* name, size_t n) {
    size_t stem = 0;
    while (stem < n && name[stem] != '.') ++stem;
    while (stem > 0 && name[stem - 1] == ' ') --stem;
    if (stem == 6 && SameLetters(name, "CONIN$", 6)) return true;
    if (stem == 7 && SameLetters(name, "CONOUT$", 7)) return true;
    if (stem == 3) {
        for (const char* device : {"CON", "PRN", "AUX", "NUL"})
            if (SameLetters(name, device, 3)) return true;
        return false;
    }
    if (stem != 4 || !(SameLetters(name, "COM", 3) || SameLetters(name, "LPT", 3))) return false;
    const unsigned char digit = static_cast<unsigned char>(name[3]);
    return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;  // ¹ ² ³
}

bool OnlyDotsAndBlanks(const char* name, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (name[i] != '.' && name[i] != ' ') return false;
    return true;
}

int Refuse(CTxt& err, int code, const char* kind, const char* text, const char* reason) {
    err.Format("Refused %s \"%s\": %s", kind, text ? text : "(null)", reason);
    return code;
}

// Checks name[0 .. n-1]; whole is the text quoted in the message. wildcards: '*' and '?' pass.
int CheckOne(const char* name, size_t n, const char* kind, const char* whole, CTxt& err,
             bool wildcards = false) {
    if (n == 0) return Refuse(err, -1, kind, whole, "empty name");
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (IsSeparator(c)) return Refuse(err, -2, kind, whole, "it holds a folder separator");
        if (c == ':') return Refuse(err, -3, kind, whole, "it holds a colon (drive or stream)");
        if (IsRefusedChar(c) && !(wildcards && IsWildcard(c)))
            return Refuse(err, -7, kind, whole, "it holds a character that Windows refuses in names");
    }
    if (OnlyDotsAndBlanks(name, n))
        return Refuse(err, -4, kind, whole, "it names the folder itself or its parent");
    if (IsDeviceName(name, n)) return Refuse(err, -6, kind, whole, "it is a device name of Windows");
    return 0;
}
}  // namespace

int CheckPathComponent(const char* name, CTxt& err) {
    if (!name) return Refuse(err, -1, "name", name, "empty name");
    return CheckOne(name, std::char_traits<char>::length(name), "name", name, err);
}

int CheckPathPattern(const char* pattern, CTxt& err) {
    if (!pattern) return Refuse(err, -1, "pattern", pattern, "empty name");
    return CheckOne(pattern, std::char_traits<char>::length(pattern), "pattern", pattern, err, true);
}

int CheckRelativePath(const char* path, CTxt& err) {
    if (!path || !*path) return Refuse(err, -1, "path", path, "empty name");
    if (IsSeparator(path[0])) return Refuse(err, -5, "path", path, "it is absolute");
    const char* start = path;
    for (const char* p = path;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            int rc = CheckOne(start, static_cast<size_t>(p - start), "path", path, err);
            if (rc < 0) return rc;
            if (*p == 0) return 0;
            start = p + 1;
        }
    }
}

int MaskPathComponent(const char* name, std::string& out) {
    out.clear();
    if (!name || !*name) return -1;
    const size_t n = std::char_traits<char>::length(name);
    // Windows drops trailing dots and blanks ("ES " would be the file of "ES"), so they are masked;
    // a name of only dots and blanks is masked whole.
    size_t kept = n;
    while (kept > 0 && (name[kept - 1] == '.' || name[kept - 1] == ' ')) --kept;
    const bool device = IsDeviceName(name, n);
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool masked = IsSeparator(name[i]) || c == ':' || c == kMaskMark || IsRefusedChar(name[i]) ||
                            i >= kept || (device && i == 0);
        if (!masked) {
            out.push_back(name[i]);
            continue;
        }
        out.push_back(kMaskMark);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out != name ? 1 : 0;
}
