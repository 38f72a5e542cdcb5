#pragma once
// CTxtArray: the owned list of texts that every component passes around (lines of a file, fields
// of a record, folder listings, key|value tables of settings and counters).
//
// Entries are CTxt objects owned by the array and deleted when the array is emptied or destroyed.
// An entry may be an unallocated CTxt (added from a null text): it reads as null through GetAtTxt,
// matches no search and is written as an empty line. A slot that no entry was put into (after
// SetAt beyond the end) holds no entry.
//
// Key|value entries: the key is the first '|'-field, compared ignoring case on its first 99
// characters; the value is everything after the first '|'.
#include <cstdint>
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CTxtArray {
public:
    // Comparison of SortCust: receives pointers to two entry texts (const char*).
    typedef int (*CompareFn)(const void* a, const void* b);
    // Callback of ScanFolderFiles: folder being scanned, path of the file, the caller's context.
    // A result >= 0 counts the file.
    typedef int (*ScanFileFn)(const char* folder, const char* path, CTxt* ctx);

    CTxtArray() = default;
    CTxtArray(const CTxtArray&) = delete;
    CTxtArray& operator=(const CTxtArray&) = delete;
    virtual ~CTxtArray();

    // --- entries
    int GetSize() const { return m_entries.GetSize(); }
    int Add(const char* text);  // returns the new entry's index, -1 when the array cannot grow
    int Insert(int i,
               const char* text);  // before index i (beyond the end: gap of empty slots); i, or -1 for i < 0
    int SetAt(int i, const char* text);  // replaces or creates entry i; -1 for i < 0, else 0
    int RemoveAt(int i);                 // -1 when out of range, else 0
    void RemoveAll();
    CTxt* GetAt(int i) const;  // null out of range or for a slot without entry
    // The entries themselves, for algorithms over pointer arrays (CTxt::FindStringArray).
    const CTypedPtrArray<SPtrArray, CTxt*>& GetEntries() const { return m_entries; }
    const char* GetAtTxt(int i) const;  // null also for an unallocated entry
    void SetSizeInit(int firstAlloc, int growBy) { m_entries.SetSizeInit(firstAlloc, growBy); }
    // Room for n entries in all (the count is unchanged; n at or below the capacity does nothing):
    // lists of a million texts reserve or double, since the array's own step adds 1,024 slots.
    // 0, or -1 when memory is exhausted.
    int Reserve(int n) { return n > m_entries.GetCapacity() ? m_entries.SetSize(n) : 0; }
    int GetCapacity() const { return m_entries.GetCapacity(); }
    int GetDelimTxt(CTxt& out, char delim) const;  // every entry followed by delim; returns the count
    int AddArray(const CTxtArray& other);          // appends copies; returns other's count
    int AddIfNew(const char* text);                // 1 when appended, 0 when already there
    int AddIfNewIdx(const char* text);             // index of the equal or the appended entry

    // --- searching (ignoring case; -1 when none)
    int FindString(const char* text) const;
    int FindStringStart(const char* prefix, int fromEnd) const;  // fromEnd != 0: the last match
    int FindStringSegment(const char* text) const;
    // 0 same entries (ignoring case), -1 counts differ, -2 an entry differs.
    int Compare(const CTxtArray* other) const;

    // --- sorting (ascending; every entry is allocated afterwards, equal entries keep their order)
    void Sort();
    void SortCust(CompareFn compare);

    // --- key|value dictionary
    // Index of the entry with this key, value = its value; -1 when missing (report 1: value
    // becomes "<key> to found", else it is left as it was).
    int FindValue(const char* key, CTxt& value, int report) const;
    int FindValueReset(const char* key, CTxt& value, int report) const;
    int FindValueInt(const char* key) const;  // atoi of the value, -1 when missing
    // value != null: sets "key|value" (replaced or appended), returns its index.
    // value == null: removes the key, returns its former index or -1.
    int SetValue(const char* key, const char* value);
    int AddCnt(const char* key);  // counter "key|n" plus one; returns the entry's index

    // --- loading from texts and other lists (return the array's count)
    int LoadFromTxt(const char* text);  // the lines of text ('\n' ends a line, '\r' dropped)
    int LoadFromFields(const char* text, char delim, int clear);  // trimmed non-empty fields
    int LoadFromTxtArray(const CTxtArray* other, int append);
    int LoadFromStrArray(const CTxtArray& list);  // replaces the entries with copies of list

    // --- line files (TxtArrayFiles.cpp); lines keep at most 99999 characters
    // Writes each entry and CR LF ("wb", or "ab" with append 1); maxLines > 0 limits the lines.
    // 0 with msg "Saved %d line(s) to %s"; -1 "Cannot open %s (%s)"; -2 "Cannot write %s (%s)".
    int SaveToFile(const char* path, CTxt& msg, int maxLines, int append);
    // Saves to the next free name of pattern (a run of two or more '%' is the number);
    // -10 when pattern has no placeholder.
    int SaveToNextFile(const char* pattern, CTxt& msg);
    // Replaces the entries with the lines of the file (LF ends a line; CR ends it and swallows the
    // next byte); keepLast != 0 also keeps the text after the last line end. Count, or -1.
    int LoadFromFile(const char* path, CTxt& msg, int keepLast);
    // Reads through the buffered line reader (CR dropped, LF or 0 ends a line, Ctrl-Z alone ends
    // the file). max >= 0 empties the array first (max < 0 appends); max > 0 stops after max
    // entries in total. Count, or -1 with "Cannot open %s (%s)".
    int LoadFromFileBuf(const char* path, CTxt& msg, int max);
    // LoadFromFileBuf, then commas outside double quotes become tabs and the quotes are removed.
    int LoadFromCSV(const char* path, CTxt& msg);

    // --- folder listings (TxtArrayDir.cpp)
    // dir: folder without trailing separator. pattern: empty (all entries), a wildcard pattern of
    // one path component, or '!' followed by an extension (files of that extension only, no
    // folders). descend 1 recurses; filesOnly 1 leaves folders out. Entries have the form of the
    // directory key style. verbose > 0 logs the search under "LoadFromDir", > 1 every entry.
    // Appends; returns the array's count.
    int LoadFromDirNoSort(const char* dir, int descend, int filesOnly, const char* pattern, int level,
                          int verbose);
    int LoadFromDir(const char* dir, int descend, int filesOnly, const char* pattern, int level,
                    int verbose);  // then sorted at level 0
    int LoadFromDirSortTimeStyle(int style, const char* dir, int descend, int filesOnly, const char* pattern,
                                 int level, int verbose);
    int LoadFromDirSortTime(const char* dir, int descend, int filesOnly, const char* pattern, int level,
                            int verbose);  // style 1: creation time
    // Appends the files of dir with extension ext (all when null or empty), recursing with
    // recurse 1; never folders. Returns the array's count.
    int LoadFromFilesFromTree(const char* dir, const char* ext, int level, int verbose, int recurse);
    // Recursive scan (names starting with '.' skipped) calling callback for every file whose
    // extension is one of exts ("csv|txt"; null: every file). flags bit 0: stop at the first
    // counted file. Returns the number of files counted.
    static int ScanFolderFiles(const char* folder, const char* exts, int flags, CTxt* ctx,
                               ScanFileFn callback);

    // Directory key style: 0 plain path; 1 "YYYYMMDD|HHMMSS.mmm|path" of the creation time,
    // 2 the same of the last-write time (local time); 3 "%09u|path" of the modification time in
    // seconds since 1970. Sorting the entries then puts the files in time order.
    int GetDirKeyStyle() const { return m_dirKeyStyle; }
    void SetDirKeyStyle(int style) { m_dirKeyStyle = style; }

    // --- list and combo controls of this process (Windows; natively there are no windows)
    // "%s\t%08X\t" (text, item data) per item, "*\t" added for the selected one; null window: 0.
    int LoadFromCB(void* combo, CTxt& msg);
    // "%s\t%08X\t%d\t*\t" (text, item data, item height) for selected items, "...\t\t" for others;
    // -1 "Missing HWND", -1 "HWND %p not ListBox".
    int LoadFromLB(void* list, CTxt& msg);
    int LoadLCHeader(void* header);  // column titles of a header control (at most 259 characters)

    // --- list views of other processes (Core/ListViewReader.h), read in the process of the
    // process id (0: the process that owns the window)
    // Rows of the first columns texts, '|' after each when columns > 1; a positive number in msg
    // selects that 1-based row. The row count; -1 "HWND %p not SysListView32"; -3 "Cannot access
    // PID %d for HWND %p".
    int LoadFromLC_PID(void* listView, CTxt& msg, int columns);
    // The same through one shared block, '|' between the columns; with updates (key|value), column
    // 1 of a row whose column 0 is a key gets the value. The values rewritten, msg "Updated %d
    // Values"; -1 as above; -3 "Cannot access Process (PID=%d) for HWND %p".
    int LoadFromLC_Mem(void* listView, CTxt& msg, int columns, CTxtArray* updates);
    uint32_t GetProcessId() const { return m_processId; }
    void SetProcessId(uint32_t processId) { m_processId = processId; }

private:
    int AppendDirEntry(const char* path);  // one file in the key style; 1 appended, 0 skipped
    void ReplaceEntries(const char* const* texts, int n);

    uint32_t m_processId = 0;  // process whose list controls are read; 0: the window's owner
    CTypedPtrArray<SPtrArray, CTxt*> m_entries;
    int m_dirKeyStyle = 0;
};
