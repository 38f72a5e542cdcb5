// Line files of CTxtArray: whole lists to and from text files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Core/FileUtil.h"
#include "Core/LineReader.h"
#include "Core/TxtArray.h"

namespace {

// Counts the terminating zero too, and sizes the one buffer that a load reuses for each line.
constexpr int kLineSize = 100000;  // at most 99999 characters of a line are kept

}  // namespace

// A null entry becomes an empty line, and a maxLines of 0 or less sets no limit. Returns 0, -1
// when the file cannot be opened, or -2 when writing or closing fails; msg is filled in each case.
int CTxtArray::SaveToFile(const char* path, CTxt& msg, int maxLines, int append) {
    FILE* f = path ? fopen(path, append == 1 ? "ab" : "wb") : nullptr;
    if (!f) {
        msg.Format("Cannot open %s (%s)", path ? path : "", strerror(path ? errno : EINVAL));
        return -1;
    }
    int written = 0;
    bool ok = true;
    for (int i = 0; i < GetSize() && ok; ++i) {
        if (maxLines > 0 && written >= maxLines) break;
        const char* t = GetAtTxt(i);
        size_t n = t ? strlen(t) : 0;
        // The binary mode writes these two bytes as they are; text mode on Windows would add a
        // second CR.
        ok = fwrite(t ? t : "", 1, n, f) == n && fwrite("\r\n", 1, 2, f) == 2;
        if (ok) ++written;
    }
    // Taken before fclose, which may change errno.
    int err = ok ? 0 : errno;
    // Buffered data may reach the disk only here, so a failed close counts as a failed write.
    if (fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // A full disk or a lost share must not be reported as saved.
        msg.Format("Cannot write %s (%s)", path, strerror(err));
        return -2;
    }
    msg.Format(written > 1 ? "Saved %d lines to %s" : "Saved %d line to %s", written, path);
    return 0;
}

int CTxtArray::SaveToNextFile(const char* pattern, CTxt& msg) {
    CTxt name;
    if (name.GetNextFile(pattern) < 0) {
        msg = name;  // "Missing Sequence Placeholder (%) in: <pattern>"
        return -10;
    }
    // GetNextFile has left the chosen path in name: log%%.txt gives log01.txt, or log02.txt if the
    // first exists.
    return SaveToFile(name, msg, 0, 0);
}

int CTxtArray::LoadFromFile(const char* path, CTxt& msg, int keepLast) {
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        msg.Format("Cannot open %s (%s)", path ? path : "", strerror(path ? errno : EINVAL));
        return -1;
    }
    // Emptied only once the file is open, so a failed open leaves the old lines in place.
    RemoveAll();
    std::vector<char> line(kLineSize);
    while (ReadLineFile(line.data(), kLineSize, f) >= 0) Add(line.data());
    if (keepLast) Add(line.data());
    fclose(f);
    return GetSize();
}

int CTxtArray::LoadFromFileBuf(const char* path, CTxt& msg, int max) {
    if (bgetlOpen(path) <= 0) {
        msg.Format("Cannot open %s (%s)", path ? path : "", strerror(path && *path ? errno : EINVAL));
        return -1;
    }
    // A max below 0 appends without a limit, 0 replaces without one, and above 0 replaces and
    // stops once the array holds max lines.
    if (max >= 0) RemoveAll();
    std::vector<char> line(kLineSize);
    while ((max <= 0 || GetSize() < max) && bgetl(line.data(), kLineSize) >= 0) Add(line.data());
    bgetlCloseFile();
    return GetSize();
}

int CTxtArray::LoadFromCSV(const char* path, CTxt& msg) {
    int n = LoadFromFileBuf(path, msg, 0);
    if (n < 0) return n;
    std::string row;
    for (int i = 0; i < n; ++i) {
        const char* s = GetAtTxt(i);
        if (!s) continue;
        // Commas outside double quotes become tabs; the quotes themselves go.
        row.clear();
        // Starts afresh for each line, so a quoted field cannot run on into the next. The row
        // a,"b,c" becomes a, a tab and b,c.
        bool quoted = false;
        for (const char* p = s; *p; ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                row += (*p == ',' && !quoted) ? '\t' : *p;
        }
        *GetAt(i) = row.c_str();
    }
    return n;
}
