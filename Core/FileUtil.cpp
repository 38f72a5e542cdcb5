/*
 * Carries the system-independent half of the file utilities: argument checks, path parsing and
 * result codes sit here, while the Os functions do the system steps. Folder creation and the name
 * lookup accept both slash kinds as separators. A copy goes through a block buffer into a
 * CReplaceFile, whose Commit puts the new content in place.
 */
#include "Core/FileUtil.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include "Core/FileSys.h"
#include "Core/ReplaceFile.h"
#include "Core/LibraryVariant.h"
#include "Core/StrUtil.h"

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

}  // namespace

// An empty line returns 0, so -1 is left for the end of input and bad arguments. With size 5, the
// line abcdefg is read to its end but kept as abcd, returning 4.
int ReadLineFile(char* line, int size, FILE* f) {
    if (!line || size < 1) return -1;
    line[0] = 0;
    if (!f) return -1;
    int kept = 0;
    for (;;) {
        int c = getc(f);
        if (c == EOF) {
            line[kept] = 0;
            return -1;
        }
        if (c == '\n') break;
        if (c == '\r') {
            getc(f);  // CR LF is one line end; a lone CR swallows the byte after it
            break;
        }
        if (kept < size - 1) line[kept++] = static_cast<char>(c);
    }
    line[kept] = 0;
    return kept;
}

// calloc may answer null for zero bytes, so one byte is asked for instead and null keeps meaning
// no memory.
void* ZeroAlloc(unsigned size) { return calloc(size ? size : 1, 1); }

int MakeDirs(const char* path, int lastIsFile) {
    if (!path || !*path) return -1;
    std::string sofar;
    int result = 0;
    // Each separator creates the prefix before it: a/b/c.txt with lastIsFile set makes a, then
    // a/b. A failure does not stop the walk, because a prefix such as a network server's name
    // cannot be created; the last attempt decides the result.
    for (const char* p = path; *p; ++p) {
        if (p[0] == '\\' && p[1] == '\\') {  // start of a network path: copied, no separator
            sofar += "\\\\";
            ++p;
            continue;
        }
        if (IsSep(*p)) {
            // The root of an absolute path has no name of its own to create.
            if (!sofar.empty()) result = OsCreateFolder(sofar.c_str()) ? 0 : -1;
            sofar += '/';
            continue;
        }
        sofar += *p;
    }
    if (!lastIsFile) result = OsCreateFolder(sofar.c_str()) ? 0 : -1;
    return result;
}

int FileSize(const char* path) {
    if (!path || !*path) return KlxIsLibraryVariant() ? -1 : -2;
    int64_t size = OsStatSize(path);
    if (size > INT32_MAX) return INT32_MAX;
    return static_cast<int>(size);
}

int FileCopy(const char* from, const char* to) {
    if (!from || !to) return -1;
    if (strlen(from) == strlen(to) && StrCmpNoCase(from, to, 1) == 0) return 0;
    if (OsPathKind(from) != 1) return -1;

    // When memory is short the request shrinks by 1000 bytes a try, down to 1010, before the copy
    // gives up with -3.
    size_t bufSize = 60010;
    char* buf = nullptr;
    while (bufSize >= 1000 && !(buf = static_cast<char*>(malloc(bufSize)))) bufSize -= 1000;
    if (!buf) return -3;

    FILE* in = fopen(from, "rb");
    if (!in) {
        free(buf);
        return -4;
    }
    // A failure at any step leaves the destination untouched.
    CReplaceFile out;
    if (out.Open(to) != 0) {
        fclose(in);
        free(buf);
        return -5;
    }
    int result = 0;
    for (;;) {
        size_t n = fread(buf, 1, bufSize, in);
        if (n == 0) {
            // fread also returns 0 on an error, so ferror tells a broken read from the normal end.
            if (ferror(in)) result = -8;
            break;
        }
        if (!out.Write(buf, n)) {
            result = -6;
            break;
        }
    }
    fclose(in);
    free(buf);
    if (result != 0) return result;  // the temporary file goes with out
    switch (out.Commit()) {
        case 0: break;
        case -2: return -2;
        default: return -6;
    }
    return OsPathKind(to) == 1 ? 0 : -7;
}

int FileTime(const char* path) {
    if (!path) return -1;
    // The null device (name part NUL, any extension) has no time.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (IsSep(*p)) name = p + 1;
    // For dir/nul.txt the part before the last dot is nul, three characters long, so the answer is
    // 0 without asking the system.
    const char* dot = strrchr(name, '.');
    size_t len = dot ? static_cast<size_t>(dot - name) : strlen(name);
    if (len == 3 && StrCmpNoCase(std::string(name, len).c_str(), "NUL", 1) == 0) return 0;
    int64_t t = OsModifiedSeconds(path);
    if (t < 0) return -1;
    return static_cast<int>(t);
}

int GetMachineName(char* out) {
    if (!out) return -1;
    const int size = 1000;
    if (const char* v = getenv("USERDOMAIN")) {
        snprintf(out, size, "%s", v);
        return static_cast<int>(strlen(out));
    }
    out[0] = 0;
    int n = OsComputerName(out, size);
    if (n < 0) out[0] = 0;
    return n;
}

// The scan leaves p on the terminator, where the trimming starts. A trailing doubled backslash
// survives, as just '/' is trimmed.
void PathToSlash(char* path) {
    if (!path) return;
    char* p = path;
    for (; *p; ++p) {
        if (p[0] == '\\' && p[1] == '\\')
            ++p;
        else if (*p == '\\')
            *p = '/';
    }
    while (p > path && p[-1] == '/') *--p = 0;
}

void PathToBackslash(char* path) {
    if (!path) return;
    char* p = path;
    for (; *p; ++p) {
        if (p[0] == '\\' && p[1] == '\\')
            ++p;
        else if (*p == '/')
            *p = '\\';
    }
    while (p > path && IsSep(p[-1])) *--p = 0;
}
