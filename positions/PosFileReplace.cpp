// Writing a kept file through a temporary file beside it.
#include "positions/PosFileReplace.h"

#include <cerrno>

#include "Core/FileCommit.h"
#include "Core/FileSys.h"

namespace {
constexpr int kNameAttempts = 100;
}

FILE* CPosFileReplace::Open(const char* dest, CTxt& why) {
    Abandon();
    m_dest = dest;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        m_temp.Format("%s.%u-%u.tmp", dest, OsProcessId(), ++counter);
        errno = 0;
        m_file = OsCreateNewFile(m_temp);
        if (m_file) return m_file;
        if (OsPathKind(m_temp) == 0) break;  // not a name clash: the folder refuses the file
    }
    why.GetSysErrMsg();
    m_temp.Empty();
    return nullptr;
}

int CPosFileReplace::Commit(CTxt& why) {
    if (!m_file) {
        why = "no file open";
        return -1;
    }
    errno = 0;
    bool ok = std::fflush(m_file) == 0 && FlushFileToDisk(m_file) == 0;
    if (!ok) why.GetSysErrMsg();
    if (std::fclose(m_file) != 0 && ok) {
        ok = false;
        why.GetSysErrMsg();
    }
    m_file = nullptr;
    if (ok) {
        const int code = OsReplaceFile(m_temp, m_dest);
        if (code != 0) {
            ok = false;
            errno = code;  // natively the code is an errno value; Windows keeps its own last error
            why.GetSysErrMsg();
            if (why.IsEmpty()) why.Format("error %d", code);
        }
    }
    if (!ok) {
        OsRemoveFile(m_temp);
        m_temp.Empty();
        return -1;
    }
    m_temp.Empty();
    return 0;
}

void CPosFileReplace::Abandon() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_temp.IsFilled()) OsRemoveFile(m_temp);
    m_temp.Empty();
}
