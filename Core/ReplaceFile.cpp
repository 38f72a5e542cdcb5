#include "Core/ReplaceFile.h"
#include "Core/FileSys.h"
#include <cstdio>

CReplaceFile::~CReplaceFile() { Abandon(); }

int CReplaceFile::Open(const char* path) {
    Abandon();
    m_failed = false;
    m_target = path ? path : "";
    if (m_target.empty()) return -1;
    // A name of its own per process and call: two writers of one file never share a temporary.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        snprintf(suffix, sizeof suffix, ".%u-%u.tmp~", OsProcessId(), ++counter);
        m_temp = m_target + suffix;
        m_out = OsCreateNewFile(m_temp.c_str());
        if (m_out) return 0;
        if (OsPathKind(m_temp.c_str()) == 0) break;  // not a name clash: the folder refuses
    }
    m_temp.clear();
    return -1;
}

bool CReplaceFile::Write(const void* data, size_t n) {
    if (!m_out) return false;
    if (n && fwrite(data, 1, n, m_out) != n) m_failed = true;
    return !m_failed;
}

int CReplaceFile::Commit() {
    if (!m_out) return -1;
    bool ok = !m_failed && fflush(m_out) == 0 && !ferror(m_out);
    ok = fclose(m_out) == 0 && ok;
    m_out = nullptr;
    if (!ok) {
        Abandon();
        return -1;
    }
    if (OsReplaceFile(m_temp.c_str(), m_target.c_str()) != 0) {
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
