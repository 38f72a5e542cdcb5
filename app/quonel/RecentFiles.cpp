/*
 * Keeps recent paths in memory and mirrors them to numbered INI keys, newest first; Add stores the
 * list, while Remove alone changes only memory.
 */
#include "app/quonel/RecentFiles.h"
#include "Core/Ini.h"
#include "Core/StrUtil.h"

namespace {
constexpr char kSection[] = "Recent File List";
}  // namespace

void CQuonelRecentFiles::Load() {
    m_files.RemoveAll();
    for (int i = 1; i <= m_limit; ++i) {
        CTxt key, path;
        key.Format("File%d", i);
        IniReadTxt(kSection, key, "", path);
        if (!path.IsEmpty()) m_files.Add(path);
    }
}

void CQuonelRecentFiles::Remove(const char* path) {
    // Running backwards keeps the indexes still to be visited valid after a removal.
    for (int i = m_files.GetSize() - 1; i >= 0; --i)
        if (StrCmpNoCase(m_files.GetAtTxt(i), path, 1) == 0) m_files.RemoveAt(i);
}

void CQuonelRecentFiles::Add(const char* path) {
    if (!path || !*path) return;
    Remove(path);
    m_files.Insert(0, path);
    while (m_files.GetSize() > m_limit) m_files.RemoveAt(m_files.GetSize() - 1);
    Store();
}

void CQuonelRecentFiles::Store() const {
    // Every key up to the limit is written, unused ones as empty text, so a shortened list leaves
    // no old path for Load to find.
    for (int i = 1; i <= m_limit; ++i) {
        CTxt key;
        key.Format("File%d", i);
        IniWriteString(kSection, key, i <= m_files.GetSize() ? m_files.GetAtTxt(i - 1) : "");
    }
}
