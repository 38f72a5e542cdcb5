#pragma once
// Folder enumeration and file times for the folder listings (DirList_win.cpp, DirList_posix.cpp).
#include <string>
#include <vector>

// The entries of one folder that match a search "folder/pattern" (wildcards '*' and '?', compared
// ignoring case as the Windows file system does; "*" or "*.*" match every entry). "." and ".."
// are reported like any other name; callers skip them.
class CDirFind {
public:
    enum Kind { kUnreadable = 0, kFile = 1, kFolder = 2 };

    CDirFind() = default;
    CDirFind(const CDirFind&) = delete;
    CDirFind& operator=(const CDirFind&) = delete;
    ~CDirFind() { Close(); }

    // false when the folder cannot be searched or nothing matches.
    bool Open(const char* search);
    // The next entry: its name and kind (kUnreadable when its status cannot be read); false at the end.
    bool Next(std::string& name, Kind& kind);
    void Close();
    const void* Handle() const { return m_handle; }  // the system's search handle, for logs

private:
    void* m_handle = nullptr;
    // Windows: the entry that Open already found. POSIX: the matching names, in the Windows order.
    std::vector<std::string> m_names;
    std::vector<int> m_kinds;
    size_t m_next = 0;
};

// Local time of a file, for the listing keys.
struct DirFileStamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
// which 1: creation time, 2: last-write time. false when the file cannot be opened for reading or
// its time cannot be read. Where the file system keeps no creation time the last-write time answers.
bool DirFileLocalTime(const char* path, int which, DirFileStamp& out);

// Wildcard match of one name ('*' any run, '?' one character, ignoring ASCII case; a pattern
// ending in ".*" also matches the name without extension, so "*.*" matches every name).
bool DirWildcardMatch(const char* pattern, const char* name);
