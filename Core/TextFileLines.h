#pragma once
// The lines of a text file read a block at a time, by the rules of the line files and of the
// buffered line reader (Core/LineReader.h): LF or a zero byte ends a line, CR is dropped, Ctrl-Z
// ends a line and, as the first byte of a line, ends the data; of a line longer than its maximum
// (kMaxLine unless the reader is given another) the rest is dropped. Memory stays at a block
// (two for a file larger than one) however large the file: a line is handed out in place inside
// the block whenever it can be, else from a line buffer of its own. A file larger than a block is
// read a block ahead on a thread of its own (Core/ReadAhead.h), so that reading and the caller's
// work on the lines overlap; the lines are the same either way.
// Not shared between threads; any number may be open at once.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CReadAhead;
class CTxt;

class CTextFileLines {
public:
    static constexpr int kMaxLine = 99999;  // characters kept of a line
    static constexpr size_t kBlock = 1 << 20;  // bytes read at a time
    static constexpr size_t kCarry = 1 << 16;  // bytes of an unfinished line carried to the block read ahead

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
    // The bytes not handed out yet, in place and as the file holds them (line ends included):
    // [*begin, *end), with a zero byte at *end that is not the file's. Reads on when none are
    // left; false at the end of the data. Nothing is handed out until Skip, so a reader can take
    // the lines it knows how to read from here and leave any other line to Next.
    bool Peek(const char** begin, const char** end);
    // Hands out the first n bytes of the last Peek (n ends just after a line's end).
    void Skip(size_t n) { m_pos += n; }
    void Close();

private:
    bool Refill();  // more bytes behind those not handed out yet; false when none came
    void ReadAhead();         // starts reading the next block into m_spare when reading ahead
    void StopReadingAhead();  // the bytes read ahead go back to the file; reads are the caller's again
    const char* SlowLine(int* length);

    FILE* m_file = nullptr;
    std::vector<char> m_block;  // the bytes read, one more for a terminator
    size_t m_pos = 0;           // first byte not handed out
    size_t m_end = 0;           // end of the bytes read
    bool m_eof = false;         // the file has no more bytes
    bool m_ended = false;       // a Ctrl-Z at the start of a line ended the data
    int m_openError = 0;
    std::vector<char> m_line;   // lines that cannot be handed out in place
    int64_t m_size = 0;         // of the file
    bool m_readAhead = false;   // read the file a block ahead (larger than a block, no long line met)
    std::vector<char> m_spare;  // the block read ahead, its bytes from kCarry on
    std::unique_ptr<CReadAhead> m_ahead;
    int m_maxLine;
};
