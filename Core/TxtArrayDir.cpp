// Folder listings of CTxtArray: entries of a folder (optionally keyed by file time so that a sort
// puts them in time order), files of a tree by extension, and a recursive scan with a callback.
#include <cstring>
#include <string>
#include "Core/DirList.h"
#include "Core/FileSys.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/SafePath.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"

namespace {

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// Extension of a file name (text after the last '.'), empty when there is none.
std::string ExtOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool SameNoCase(const std::string& a, const char* b) { return StrCmpNoCase(a.c_str(), b, 1) == 0; }

// One of the '|'-separated extensions of list (ignoring case).
bool ExtInList(const std::string& ext, const char* list) {
    const char* p = list;
    for (;;) {
        const char* end = strchr(p, '|');
        std::string item = end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p);
        if (SameNoCase(ext, item.c_str())) return true;
        if (!end) return false;
        p = end + 1;
    }
}

}  // namespace

int CTxtArray::AppendDirEntry(const char* rawPath) {
    std::string path(rawPath);
    PathToSlash(path.data());
    path.resize(strlen(path.c_str()));
    CTxt entry;
    switch (m_dirKeyStyle) {
        case 1:
        case 2: {
            DirFileStamp s;
            if (!DirFileLocalTime(path.c_str(), m_dirKeyStyle, s)) return 0;
            entry.Format("%04d%02d%02d|%02d%02d%02d.%03d|%s", s.year, s.month, s.day, s.hour, s.minute,
                         s.second, s.millisecond, path.c_str());
            break;
        }
        case 3:
            entry.Format("%09u|%s", static_cast<unsigned>(FileTime(path.c_str())), path.c_str());
            break;
        default:
            entry = path.c_str();
            break;
    }
    Add(entry);
    return 1;
}

int CTxtArray::LoadFromDirNoSort(const char* dir, int descend, int filesOnly, const char* pattern, int level,
                                 int verbose) {
    if (!dir) return GetSize();
    const char* shown = pattern ? pattern : "";
    const bool extFilter = pattern && pattern[0] == '!';
    const std::string ext = extFilter ? pattern + 1 : "";
    std::string search = std::string(dir) + "/";
    if (!pattern || !*pattern || extFilter) {
        search += "*";
    } else {
        // The pattern names entries of this folder only: no way out of it.
        CTxt err;
        if (CheckPathPattern(pattern, err) != 0) {
            LOGTRACE("LoadFromDir", 0, "Dir=%s, refused pattern: %s", dir,
                     err.GetData() ? err.GetData() : "");
            return GetSize();
        }
        search += pattern;
    }
    if (verbose > 0)
        LOGTRACE("LoadFromDir", 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d", dir, descend, filesOnly,
                 shown, level);
    CDirFind find;
    if (!find.Open(search.c_str())) return GetSize();
    std::string name;
    CDirFind::Kind kind;
    for (int seen = 0; find.Next(name, kind); ++seen) {
        if (verbose > 1 || (verbose > 0 && seen == 0))
            LOGTRACE("LoadFromDir", 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, hFindFn=%p, File=%s", dir,
                     descend, filesOnly, shown, level, find.Handle(), name.c_str());
        if (IsDotEntry(name) || kind == CDirFind::kUnreadable) continue;
        const std::string path = std::string(dir) + "/" + name;
        if (kind == CDirFind::kFolder) {
            if (descend == 1)
                LoadFromDirNoSort(path.c_str(), descend, filesOnly, pattern, level + 1, verbose);
            // The folder's own entry follows its contents, in the plain form.
            if (filesOnly != 1 && !extFilter) Add(path.c_str());
            continue;
        }
        if (extFilter && !SameNoCase(ExtOf(name), ext.c_str())) continue;
        if (AppendDirEntry(path.c_str()) && verbose > 0)
            LOGTRACE("LoadFromDir", 1, "Dir=%s, nLev=%d, Found File=%s", dir, level, GetAtTxt(GetSize() - 1));
    }
    return GetSize();
}

namespace {

// The top level sorts what the walk listed, with a trace line before and after when asked.
void SortListed(CTxtArray& list, const char* dir, int descend, int filesOnly, const char* pattern, int verbose) {
    const char* shown = pattern ? pattern : "";
    if (verbose > 0)
        LOGTRACE("LoadFromDir", 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, Sort %d Files", dir, descend,
                 filesOnly, shown, 0, list.GetSize());
    list.Sort();
    if (verbose > 0)
        LOGTRACE("LoadFromDir", 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, Sort %d Files - Completed", dir,
                 descend, filesOnly, shown, 0, list.GetSize());
}

}  // namespace

int CTxtArray::LoadFromDir(const char* dir, int descend, int filesOnly, const char* pattern, int level,
                           int verbose) {
    LoadFromDirNoSort(dir, descend, filesOnly, pattern, level, verbose);
    if (level == 0) SortListed(*this, dir, descend, filesOnly, pattern, verbose);
    return GetSize();
}

int CTxtArray::LoadFromDirSortTimeStyle(int style, const char* dir, int descend, int filesOnly,
                                        const char* pattern, int level, int verbose) {
    m_dirKeyStyle = style;
    LoadFromDir(dir, descend, filesOnly, pattern, level, 0);
    if (level == 0) SortListed(*this, dir, descend, filesOnly, pattern, verbose);
    return GetSize();
}

int CTxtArray::LoadFromDirSortTime(const char* dir, int descend, int filesOnly, const char* pattern,
                                   int level, int verbose) {
    return LoadFromDirSortTimeStyle(1, dir, descend, filesOnly, pattern, level, verbose);
}

int CTxtArray::LoadFromFilesFromTree(const char* dir, const char* ext, int level, int verbose, int recurse) {
    if (!dir) return GetSize();
    const char* shownExt = ext ? ext : "";
    if (verbose > 0) LOGTRACE("LoadFromTree", 1, "Dir=%s, Ext=%s, nLev=%d", dir, shownExt, level);
    const std::string search = std::string(dir) + "/*";
    CDirFind find;
    if (!find.Open(search.c_str())) return GetSize();
    std::string name;
    CDirFind::Kind kind;
    for (int seen = 0; find.Next(name, kind); ++seen) {
        if (verbose > 0 && seen == 0)
            LOGTRACE("LoadFromTree", 1, "Dir=%s, Path=%s, nLev=%d, hFindFn=%p, File=%s", dir, search.c_str(),
                     level, find.Handle(), name.c_str());
        if (verbose > 1) LOGTRACE("LoadFromTree", 1, "Dir=%s, nLev=%d, File=%s", dir, level, name.c_str());
        if (IsDotEntry(name) || kind == CDirFind::kUnreadable) continue;
        const std::string path = std::string(dir) + "/" + name;
        if (kind == CDirFind::kFolder) {
            if (recurse == 1) LoadFromFilesFromTree(path.c_str(), ext, level + 1, verbose, recurse);
            continue;
        }
        if (ext && *ext && !SameNoCase(ExtOf(name), ext)) continue;
        if (AppendDirEntry(path.c_str()) && verbose > 0)
            LOGTRACE("LoadFromTree", 1, "Dir=%s, nLev=%d, Found File=%s", dir, level,
                     GetAtTxt(GetSize() - 1));
    }
    return GetSize();
}

int CTxtArray::ScanFolderFiles(const char* folder, const char* exts, int flags, CTxt* ctx,
                               ScanFileFn callback) {
    if (!folder || !*folder) return 0;
    std::string dir(folder, strnlen(folder, 1000));
    if (OsPathKind(dir.c_str()) == 1) {  // a file names its folder
        size_t cut = dir.find_last_of("/\\");
        dir = cut == std::string::npos ? "." : dir.substr(0, cut);
    }
    CDirFind find;
    if (!find.Open((dir + "/*").c_str())) return 0;
    int counted = 0;
    std::string name;
    CDirFind::Kind kind;
    while (find.Next(name, kind)) {
        if (name.empty() || name[0] == '.' || kind == CDirFind::kUnreadable) continue;
        const std::string path = dir + "/" + name;
        if (kind == CDirFind::kFolder) {
            LOGTRACE("ViewCSV", 1, "Scan: New Folder: %s", path.c_str());
            int n = ScanFolderFiles(path.c_str(), exts, flags, ctx, callback);
            counted += n;
            if ((flags & 1) && n > 0) break;
            continue;
        }
        if (exts && !ExtInList(ExtOf(name), exts)) continue;
        if ((callback ? callback(dir.c_str(), path.c_str(), ctx) : 0) >= 0) {
            ++counted;
            if (flags & 1) break;
        }
    }
    return counted;
}
