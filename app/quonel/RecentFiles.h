#pragma once
// The recent-file list of the File menu: at most 12 paths, the last opened first, kept in the
// program's INI file (section "Recent File List", keys File1..File12).
#include "Core/TxtArray.h"

class CQuonelRecentFiles {
public:
    explicit CQuonelRecentFiles(int limit = 12) : m_limit(limit) {}
    void Load();
    // path moves to the front (compared ignoring case); the list is stored.
    void Add(const char* path);
    void Remove(const char* path);
    const CTxtArray& Files() const { return m_files; }

private:
    void Store() const;
    int m_limit;
    CTxtArray m_files;
};
