#pragma once
// One read-increment-write of the sequence file Seq.txt, whole against other processes: the file
// is opened without sharing (created when missing) and its first 100 bytes are locked while the
// number is read and rewritten (SeqFile_win.cpp, SeqFile_posix.cpp).

enum class SeqTake {
    Taken,   // number holds the new value, written back as "%d\n"
    Busy,    // another process holds the file or its lock right now: worth another attempt
    Failed,  // cannot be opened, read or written for another reason (sysError)
};

SeqTake SeqFileTake(const char* path, int& number, int& sysError);

// The next number from the file's first bytes: the decimal number at their start plus 1, or 1
// for an empty file or one that starts with no number.
int SeqNextFromBytes(const char* bytes, int n);
