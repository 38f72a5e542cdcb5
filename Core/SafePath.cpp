#include "Core/SafePath.h"
#include "Core/Txt.h"
#include <string>

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

int Refuse(CTxt& err, int code, const char* kind, const char* text, const char* reason) {
    err.Format("Refused %s \"%s\": %s", kind, text ? text : "(null)", reason);
    return code;
}

// Checks name[0 .. n-1]; whole is the text quoted in the message.
int CheckOne(const char* name, size_t n, const char* kind, const char* whole, CTxt& err) {
    if (n == 0) return Refuse(err, -1, kind, whole, "empty name");
    bool onlyDotsAndBlanks = true;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (IsSeparator(c)) return Refuse(err, -2, kind, whole, "it holds a folder separator");
        if (c == ':') return Refuse(err, -3, kind, whole, "it holds a colon (drive or stream)");
        if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
    }
    if (onlyDotsAndBlanks) return Refuse(err, -4, kind, whole, "it names the folder itself or its parent");
    return 0;
}
}  // namespace

int CheckPathComponent(const char* name, CTxt& err) {
    if (!name) return Refuse(err, -1, "name", name, "empty name");
    return CheckOne(name, std::char_traits<char>::length(name), "name", name, err);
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
