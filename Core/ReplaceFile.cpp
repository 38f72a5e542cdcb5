#include "Core/ReplaceFile.h"
#include "Core/FileCommit.h"
#include "Core/FileSys.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
std::string ErrnoText(int code) { return code ? std::strerror(code) : "unknown error"; }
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
    // A name of its own per process and call: two writers of one file never share a temporary.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        snprintf(suffix, sizeof suffix, ".%u-%u.tmp~", OsProcessId(), ++counter);
        m_temp = m_target + suffix;
        errno = 0;
        m_out = OsCreateNewFile(m_temp.c_str());
        if (m_out) return 0;
        m_reason = ErrnoText(errno);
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
        m_reason = "cannot replace the file (system error " + std::to_string(code) + ")";
        Abandon();
        return -2;
    }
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
        m_temp.clear();
    }
}

int ReplaceFileWith(const char* path, const void* data, size_t n) {
    CReplaceFile file;
    if (file.Open(path) != 0) return -1;
    file.Write(data, n);
    return file.Commit();
}
