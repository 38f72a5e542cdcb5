#pragma once
// The lines of a text file read a block at a time, by the rules of the line files and of the
// buffered line reader (Core/LineReader.h): LF or a zero byte ends a line, CR is dropped, Ctrl-Z
// ends a line and, as the first byte of a line, ends the data; of a line longer than its maximum
// (kMaxLine unless the reader is given another) the rest is dropped. Memory stays at one block however large the file: a line is
// handed out in place inside the block whenever it can be, else from a line buffer of its own.
// Not shared between threads; any number may be open at once.
#include <cstdio>
#include <vector>

class CTxt;

class CTextFileLines {
public:
    static constexpr int kMaxLine = 99999;  // characters kept of a line

    explicit CTextFileLines(int maxLine = kMaxLine);
    ~CTextFileLines();
    CTextFileLines(const CTextFileLines&) = delete;
    CTextFileLines& operator=(const CTextFileLines&) = delete;

    // Opens path: 0, or -1 with "Cannot open %s (%s)" in msg (a folder, a missing file, or a file
    // of 2 GB or more).
    int Open(const char* path, CTxt& msg);
    int GetOpenError() const { return m_openError; }  // the system's error number of a failed Open
    // The number of lines from the first one on, counted by reading the file through once; the
    // reading then starts again at the first line. -1 when the file cannot be read.
    int CountLines();
    // Back to the first line.
    void Rewind();
    // The next line, zero-terminated, valid until the next call; null after the last line.
    // length (when given) receives its number of characters.
    const char* Next(int* length = nullptr);
    void Close();

private:
    bool Refill();  // more bytes behind those not handed out yet; false when none came
    const char* SlowLine(int* length);

    FILE* m_file = nullptr;
    std::vector<char> m_block;  // the bytes read, one more for a terminator
    size_t m_pos = 0;           // first byte not handed out
    size_t m_end = 0;           // end of the bytes read
    bool m_eof = false;         // the file has no more bytes
    bool m_ended = false;       // a Ctrl-Z at the start of a line ended the data
    int m_openError = 0;
    std::vector<char> m_line;   // lines that cannot be handed out in place
    int m_maxLine;
};
