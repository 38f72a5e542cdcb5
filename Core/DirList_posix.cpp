/*
 * Reads a whole folder when a search is opened, keeps the matching names sorted, and looks up the
 * kind of each with stat. Names and kinds sit in two vectors of equal length, which Next walks
 * with one index. Close empties them and resets the index, and Open calls it first, so an object
 * can be used for one search after another. File times are read separately, through a descriptor
 * of their own.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <ctime>
#include "Core/DirList.h"

namespace {

// The order in which NTFS hands out names: compared after upper-casing.
bool WindowsNameOrder(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = toupper(static_cast<unsigned char>(a[i])), cb = toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names that differ only in case, such as "a" and "A", are ordered by their bytes, so the
    // result does not depend on the order readdir gives.
    return a < b;
}

}  // namespace

bool CDirFind::Open(const char* search) {
    Close();
    if (!search || !*search) return false;
    std::string all(search);
    size_t cut = all.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? "." : all.substr(0, cut);
    std::string pattern = cut == std::string::npos ? all : all.substr(cut + 1);
    if (folder.empty()) folder.assign(1, '/');  // not = "/": gcc 12 warns falsely (-Wrestrict)
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    m_handle = d;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (DirWildcardMatch(pattern.c_str(), e->d_name)) names.emplace_back(e->d_name);
    }
    std::sort(names.begin(), names.end(), WindowsNameOrder);
    for (const std::string& name : names) {
        struct stat st;
        std::string path = folder + "/" + name;
        int kind = kUnreadable;
        // stat follows links, so a link to a folder counts as a folder, and a link whose target is
        // gone stays listed as kUnreadable.
        if (stat(path.c_str(), &st) == 0) kind = S_ISDIR(st.st_mode) ? kFolder : kFile;
        m_names.push_back(name);
        m_kinds.push_back(kind);
    }
    // With no match the handle stays open until Close, the next Open or the destructor.
    return !m_names.empty();
}

bool CDirFind::Next(std::string& name, Kind& kind) {
    if (m_next >= m_names.size()) return false;
    name = m_names[m_next];
    kind = static_cast<Kind>(m_kinds[m_next]);
    ++m_next;
    return true;
}

void CDirFind::Close() {
    if (m_handle) closedir(static_cast<DIR*>(m_handle));
    m_handle = nullptr;
    m_names.clear();
    m_kinds.clear();
    m_next = 0;
}

bool DirFileLocalTime(const char* path, int which, DirFileStamp& out) {
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return false;
    timespec t{};
    bool ok = false;
#ifdef STATX_BTIME
    struct statx sx;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_MTIME | STATX_BTIME, &sx) == 0) {
        // The mask tells whether the file system really supplied a birth time; without it the
        // last-write time is taken.
        const statx_timestamp& s = (which == 1 && (sx.stx_mask & STATX_BTIME)) ? sx.stx_btime : sx.stx_mtime;
        t.tv_sec = static_cast<time_t>(s.tv_sec);
        t.tv_nsec = static_cast<long>(s.tv_nsec);
        ok = true;
    }
#endif
    // Reached when statx is not available or fails; the last-write time then answers for either
    // value of which.
    if (!ok) {
        struct stat st;
        if (fstat(fd, &st) == 0) {
            t = st.st_mtim;
            ok = true;
        }
    }
    close(fd);
    tm parts{};
    if (!ok || !localtime_r(&t.tv_sec, &parts)) return false;
    // tm counts years from 1900 and months from 0.
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    out.millisecond = static_cast<int>(t.tv_nsec / 1000000);
    return true;
}
