#include "Core/ReplaceFile.h"
#include "Core/AsciiChar.h"
#include "Core/DirList.h"
#include "Core/FileCommit.h"
#include "Core/FileSys.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {
constexpr const char* kTempEnd = ".tmp~";

std::string ErrnoText(int code) { return code ? std::strerror(code) : "unknown error"; }

// The temporaries this process has open: only these of its own process id are live.
std::mutex g_openLock;
std::set<std::string>& OpenTemporaries() {
    static std::set<std::string> open;
    return open;
}

void MarkOpen(const std::string& temp, bool open) {
    std::lock_guard<std::mutex> hold(g_openLock);
    if (open)
        OpenTemporaries().insert(temp);
    else
        OpenTemporaries().erase(temp);
}

// The process id in "<pid>-<n>.tmp~", the part of a temporary's name after "<target name>.";
// false for any other text.
bool TemporaryOwner(const std::string& tail, unsigned& pid) {
    size_t i = 0;
    unsigned long long value = 0;
    while (i < tail.size() && tail[i] >= '0' && tail[i] <= '9' && value <= 0xFFFFFFFFull)
        value = value * 10 + static_cast<unsigned>(tail[i++] - '0');
    if (i == 0 || value > 0xFFFFFFFFull || i >= tail.size() || tail[i] != '-') return false;
    size_t digits = ++i;
    while (i < tail.size() && tail[i] >= '0' && tail[i] <= '9') ++i;
    if (i == digits || tail.compare(i, std::string::npos, kTempEnd) != 0) return false;
    pid = static_cast<unsigned>(value);
    return true;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// A save killed before its end leaves its temporary beside the target. The next save of the
// target removes those whose writer is gone: another process that no longer runs, or this process
// when the temporary is not one it has open (an earlier process of the same id). Temporaries of
// running processes are theirs.
void RemoveStaleTemporaries(const std::string& target) {
    const size_t cut = target.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? "" : target.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
    CDirFind find;
    if (!find.Open((target + ".*" + kTempEnd).c_str())) return;
    const unsigned self = OsProcessId();
    std::string entry;
    CDirFind::Kind kind;
    while (find.Next(entry, kind)) {
        unsigned pid = 0;
        if (kind != CDirFind::kFile || entry.size() <= name.size() + 1 || entry[name.size()] != '.' ||
            !SameNameIgnoringCase(entry.substr(0, name.size()), name) ||
            !TemporaryOwner(entry.substr(name.size() + 1), pid))
            continue;
        const std::string path = folder + entry;
        bool stale;
        if (pid == self) {
            std::lock_guard<std::mutex> hold(g_openLock);
            stale = OpenTemporaries().count(path) == 0;
        } else {
            stale = OsProcessRunning(pid) == 0;
        }
        if (stale) OsRemoveFile(path.c_str());
    }
}
}  // namespace

CReplaceFile::~CReplaceFile() { Abandon(); }

int CReplaceFile::Open(const char* path) {
    Abandon();
    m_failed = false;
    m_reason.clear();
    m_target = path ? path : "";
    if (m_target.empty()) {
        m_reason = "Missing filename";
        return -1;
    }
    RemoveStaleTemporaries(m_target);
    // A name of its own per process and call: two writers of one file never share a temporary.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        snprintf(suffix, sizeof suffix, ".%u-%u%s", OsProcessId(), ++counter, kTempEnd);
        m_temp = m_target + suffix;
        int error = 0;
        MarkOpen(m_temp, true);
        m_out = OsCreateNewFile(m_temp.c_str(), error);
        if (m_out) return 0;
        MarkOpen(m_temp, false);
        m_reason = OsErrorText(error);
        if (OsPathKind(m_temp.c_str()) == 0) break;  // not a name clash: the folder refuses
    }
    m_temp.clear();
    return -1;
}

bool CReplaceFile::Write(const void* data, size_t n) {
    if (!m_out) return false;
    errno = 0;
    if (n && fwrite(data, 1, n, m_out) != n && !m_failed) {
        m_failed = true;
        m_reason = ErrnoText(errno);
    }
    return !m_failed;
}

int CReplaceFile::Commit(bool toDisk) {
    if (!m_out) {
        if (m_reason.empty()) m_reason = "no file open";
        return -1;
    }
    errno = 0;
    bool ok = !m_failed && fflush(m_out) == 0 && !ferror(m_out) && (!toDisk || FlushFileToDisk(m_out) == 0);
    if (!ok && m_reason.empty()) m_reason = ErrnoText(errno);
    errno = 0;
    if (fclose(m_out) != 0 && ok) {
        ok = false;
        m_reason = ErrnoText(errno);
    }
    m_out = nullptr;
    if (!ok) {
        Abandon();
        return -1;
    }
    if (int code = OsReplaceFile(m_temp.c_str(), m_target.c_str())) {
        m_reason = OsErrorText(code);
        Abandon();
        return -2;
    }
    MarkOpen(m_temp, false);
    m_temp.clear();
    return 0;
}

void CReplaceFile::Abandon() {
    if (m_out) {
        fclose(m_out);
        m_out = nullptr;
    }
    if (!m_temp.empty()) {
        OsRemoveFile(m_temp.c_str());
        MarkOpen(m_temp, false);
        m_temp.clear();
    }
}

int ReplaceFileWith(const char* path, const void* data, size_t n) {
    CReplaceFile file;
    if (file.Open(path) != 0) return -1;
    file.Write(data, n);
    return file.Commit();
}
