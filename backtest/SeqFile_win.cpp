/*
 * Takes one sequence number under an exclusive open and a byte lock, both held from the read to
 * the rewrite. SeqNextFromBytes does the counting; this code turns the system's errors into Busy
 * or Failed.
 */
#include "backtest/SeqFile.h"
#include "Core/ScopedWin.h"

#include <cstdio>

SeqTake SeqFileTake(const char* path, int& number, int& sysError) {
    sysError = 0;
    CScopedHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        sysError = static_cast<int>(GetLastError());
        return sysError == ERROR_SHARING_VIOLATION || sysError == ERROR_LOCK_VIOLATION ? SeqTake::Busy
                                                                                       : SeqTake::Failed;
    }
    if (!LockFile(file, 0, 0, 100, 0)) {
        sysError = static_cast<int>(GetLastError());
        return sysError == ERROR_LOCK_VIOLATION ? SeqTake::Busy : SeqTake::Failed;
    }
    char bytes[100];
    DWORD n = 0;
    SeqTake result = SeqTake::Failed;
    if (ReadFile(file, bytes, sizeof bytes, &n, nullptr)) {
        number = SeqNextFromBytes(bytes, static_cast<int>(n));
        char text[16];
        const int length = snprintf(text, sizeof text, "%d\n", number);
        DWORD written = 0;
        // The read has moved the file position, so it goes back to 0 before the write. The file is
        // not shortened; leftovers of a longer text stay behind the new line end, where the next
        // digit scan stops.
        if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
            WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr) &&
            written == static_cast<DWORD>(length)) {
            result = SeqTake::Taken;
        }
    }
    // Read before UnlockFile, which could replace the error code.
    if (result != SeqTake::Taken) sysError = static_cast<int>(GetLastError());
    UnlockFile(file, 0, 0, 100, 0);
    return result;
}
