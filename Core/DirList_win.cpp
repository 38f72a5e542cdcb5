/*
 * Lists a folder through the system's search handle. The search call already delivers the first
 * entry, so Open stores it in the vectors and Next hands it out before asking the system for more.
 * The file times come from a separate handle and are converted to local calendar fields.
 */
#include "Core/ScopedWin.h"
#include "Core/DirList.h"

namespace {

int KindOf(const WIN32_FIND_DATAA& fd) {
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CDirFind::kFolder : CDirFind::kFile;
}

}  // namespace

bool CDirFind::Open(const char* search) {
    Close();
    if (!search || !*search) return false;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(search, &fd);
    // The failure value is not null, so it must not reach m_handle: Next and Close take any
    // non-null handle as an open search.
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = h;
    m_names.push_back(fd.cFileName);  // the first entry, handed out by the first Next
    m_kinds.push_back(KindOf(fd));
    return true;
}

bool CDirFind::Next(std::string& name, Kind& kind) {
    if (!m_handle) return false;
    // True only for the entry stored by Open; after it m_next is 1 and each call fetches directly.
    if (m_next < m_names.size()) {
        name = m_names[m_next];
        kind = static_cast<Kind>(m_kinds[m_next]);
        ++m_next;
        return true;
    }
    WIN32_FIND_DATAA fd;
    if (!FindNextFileA(static_cast<HANDLE>(m_handle), &fd)) return false;
    name = fd.cFileName;
    kind = static_cast<Kind>(KindOf(fd));
    return true;
}

void CDirFind::Close() {
    // A search handle is closed with FindClose, not CloseHandle.
    if (m_handle) FindClose(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_names.clear();
    m_kinds.clear();
    m_next = 0;
}

bool DirFileLocalTime(const char* path, int which, DirFileStamp& out) {
    if (!path) return false;
    // Sharing writes lets the times be read while another program has the file open for writing.
    CScopedHandle h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.IsValid()) return false;
    FILETIME created, written, local;
    SYSTEMTIME st;
    // Stops at the first step that fails, and out is then left unchanged.
    bool ok = GetFileTime(h, &created, nullptr, &written) &&
              FileTimeToLocalFileTime(which == 1 ? &created : &written, &local) &&
              FileTimeToSystemTime(&local, &st);
    if (!ok) return false;
    out.year = st.wYear;
    out.month = st.wMonth;
    out.day = st.wDay;
    out.hour = st.wHour;
    out.minute = st.wMinute;
    out.second = st.wSecond;
    out.millisecond = st.wMilliseconds;
    return true;
}
