/*
 * Decides whether an output may be written to a path and, if not, looks for another name. Loaders
 * add paths to one process-wide list behind a mutex; the checks compare a candidate with that list
 * and the set's own paths, then with the first bytes of the file on disk. ChooseOutputPath runs
 * such a check, passed in as a callback, on one name after another.
 */
#include "positions/PosSetOutputPath.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "positions/PosSet.h"

namespace {

struct SourceFiles {
    std::mutex lock;
    std::vector<std::string> paths;
};

SourceFiles& Sources() {
    static SourceFiles sources;
    return sources;
}

bool IsNotedSource(const char* path) {
    SourceFiles& sources = Sources();
    std::lock_guard<std::mutex> guard(sources.lock);
    for (const std::string& source : sources.paths)
        if (IsSamePosFile(path, source.c_str())) return true;
    return false;
}

// Whether path names a kind of file a set is read from: a trade list or a position file.
bool IsListOrPositionFile(const char* path) {
    CTxt ext;
    CTxt(path).GetFileTxt(3, ext);
    return StrCmpNoCase(ext, "csv", 1) == 0 || StrCmpNoCase(ext, "txt", 1) == 0 || StrCmpNoCase(ext, "qonl", 1) == 0;
}

// Whether the existing file at path holds data that does not begin with ownStart. A missing or
// empty file holds nothing to lose.
bool HoldsOtherData(const char* path, const char* ownStart) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    const size_t wanted = std::strlen(ownStart);
    std::string start(wanted + 1, '\0');
    const size_t got = std::fread(&start[0], 1, start.size(), f);
    std::fclose(f);
    if (got == 0) return false;
    // A file shorter than ownStart counts as other data: with 6 characters wanted, a 4-byte file
    // gives got = 4.
    return got < wanted || std::memcmp(start.data(), ownStart, wanted) != 0;
}

}  // namespace

bool IsSamePosFile(const char* a, const char* b) {
    if (!a || !b || !*a || !*b) return false;
    CTxt x(a);
    return x.IsSameFileTxt(b, 7) == 1;
}

void NotePosSourceFile(const char* path) {
    // IsNotedSource locks the same mutex, so it must finish before the guard below: one thread
    // cannot lock a std::mutex twice.
    if (!path || !*path || IsNotedSource(path)) return;
    SourceFiles& sources = Sources();
    std::lock_guard<std::mutex> guard(sources.lock);
    sources.paths.emplace_back(path);
}

bool IsPosSetSource(const CPosSet& set, const char* path, CTxt& error) {
    if (!IsSamePosFile(path, set.filePath) && !IsSamePosFile(path, set.currentFile) && !IsNotedSource(path))
        return false;
    error.Format("Cannot write %s: the positions were read from it", path);
    return true;
}

bool IsKeptFromOutput(const CPosSet& set, const char* path, const char* ownStart, CTxt& error) {
    // Sources are refused whatever they contain, even when they begin with ownStart.
    if (IsPosSetSource(set, path, error)) return true;
    if (!path || !*path || !IsListOrPositionFile(path) || !HoldsOtherData(path, ownStart ? ownStart : ""))
        return false;
    error.Format("Cannot write %s: the file holds data this program did not write", path);
    return true;
}

bool ChooseOutputPath(CTxt& path, const char* ownName, const std::function<bool(const char*, CTxt&)>& kept,
                      CTxt& error) {
    if (!kept(path, error)) return true;
    const CTxt given(path);
    for (int n = 1; n <= 9; ++n) {
        // Each try starts from the given name, so suffixes do not pile up: List-Stats.csv is
        // followed by List-Stats2.csv.
        CTxt candidate(given), suffix;
        if (n == 1) suffix = ownName;
        else suffix.Format("%s%d", ownName, n);
        candidate.AddToFn(suffix, 1);
        // With IsKeptFromOutput behind kept, error still holds the last refusal when a name is
        // accepted; only the return value tells success.
        if (!kept(candidate, error)) {
            path = static_cast<const char*>(candidate);
            return true;
        }
    }
    return false;
}
