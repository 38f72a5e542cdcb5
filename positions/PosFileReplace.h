#pragma once
// A file that a user keeps, written beside its destination under a temporary name and put in its
// place only when it is complete, so a failed write leaves the old file as it was.
#include <cstdio>

#include "Core/Txt.h"

class CPosFileReplace {
public:
    CPosFileReplace() = default;
    CPosFileReplace(const CPosFileReplace&) = delete;
    CPosFileReplace& operator=(const CPosFileReplace&) = delete;
    ~CPosFileReplace() { Abandon(); }

    // Creates the temporary file in the folder of dest for binary writing; null with the system's
    // reason in why when it cannot be created.
    FILE* Open(const char* dest, CTxt& why);
    // Flushes the file to the disk, closes it and renames it over dest. 0, or -1 with the system's
    // reason in why (the temporary file is then removed and dest is untouched).
    int Commit(CTxt& why);
    // Closes and removes the temporary file; dest is untouched.
    void Abandon();
    FILE* GetFile() const { return m_file; }

private:
    FILE* m_file = nullptr;
    CTxt m_dest;
    CTxt m_temp;
};
