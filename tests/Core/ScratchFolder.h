#pragma once
// Test helpers for file tests: a private temporary folder (TempFolder) with file contents in and
// out, file times, rights and environment variables.
#include <cstdint>
#include <string>
#include "TempFolder.h"

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Path of rel inside the folder with '/' separators (the folder itself for an empty rel).
    std::string Path(const std::string& rel = "") const;
    // Writes bytes to rel (creating its folders); returns the path.
    std::string Write(const std::string& rel, const std::string& bytes) const;
    std::string Read(const std::string& rel) const;  // the file's bytes ("" when missing)
    bool Exists(const std::string& rel) const;
    int CountEntries(const std::string& rel = "") const;  // entries of a folder

private:
    TempFolder m_folder;
    std::string m_root;
};

// Sets the last-write time of a file (seconds since 1970).
bool SetFileModified(const std::string& path, int64_t unixSeconds);
// Sets an environment variable of this process; null value removes it.
void SetEnvVar(const char* name, const char* value);
// Makes a file read-only (true) or writable again.
void SetReadOnly(const std::string& path, bool readOnly);
