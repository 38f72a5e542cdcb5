#pragma once
// Writing a file that a user keeps (settings, position and bar files, copies): everything goes to
// a new temporary file beside it ("<target>.<process id>-<n>.tmp~"), and only a complete write
// replaces the old file, so a failure at any step leaves the old file as it was. A process killed
// while saving leaves its temporary behind: the next save of the same target removes it (and every
// other temporary of that target whose process no longer runs).
#include <cstddef>
#include <cstdio>
#include <string>

class CReplaceFile {
public:
    CReplaceFile() = default;
    ~CReplaceFile();  // abandons an uncommitted write
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    // Creates the temporary file beside path, after removing the stale temporaries of path. 0, or
    // -1 when it cannot be created (the folder is missing or refuses); the stream is then null and
    // Reason() tells why in the system's words.
    int Open(const char* path);
    FILE* Stream() const { return m_out; }
    // Writes n bytes; false (and the write is spoilt) when they could not all be written.
    bool Write(const void* data, size_t n);
    // Closes the temporary file and renames it over the target. 0; -1 when a write or the close
    // failed; -2 when the target could not be replaced (a read-only target is never replaced).
    // toDisk: the data is committed to the disk before the rename (position and bar files).
    // On failure the temporary file is removed, the target stays as it was and Reason() tells why.
    int Commit(bool toDisk = false);
    // Removes the temporary file; the target stays as it was.
    void Abandon();
    const std::string& TempPath() const { return m_temp; }
    // The system's words for the last failure ("" when none).
    const std::string& Reason() const { return m_reason; }

private:
    FILE* m_out = nullptr;
    bool m_failed = false;
    std::string m_target;
    std::string m_temp;
    std::string m_reason;
};

// The whole of a file in one step: 0, or CReplaceFile's failure codes.
int ReplaceFileWith(const char* path, const void* data, size_t n);
