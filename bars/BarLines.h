#pragma once
// Lines of a text bar file, cut by the rules of the buffered line reader: LF, a zero byte or Ctrl-Z
// ends a line, CR is dropped, Ctrl-Z at the start of a line ends the data, and of a line longer than the
// caller's buffer the rest is dropped.

// The lines of a block of memory (a whole file read at once). The block stays the caller's.
class CBarMemLines {
public:
    CBarMemLines(const char* data, int size) : m_data(data), m_size(size > 0 ? size : 0) {}
    // The next line into line (size bytes, at most size - 1 characters kept): its length, or -1 at
    // the end of the data.
    int Next(char* line, int size);

private:
    const char* m_data;
    int m_size;
    int m_pos = 0;
    bool m_ended = false;
};

// The lines of a file read through the process-wide buffered line reader, one buffer at a time.
// Only one may be open in the process at a time.
class CBarFileLines {
public:
    CBarFileLines() = default;
    ~CBarFileLines() { Close(); }
    CBarFileLines(const CBarFileLines&) = delete;
    CBarFileLines& operator=(const CBarFileLines&) = delete;

    bool Open(const char* path);  // false when the file cannot be opened (errno tells why)
    int Next(char* line, int size);
    void Close();

private:
    bool m_open = false;
};
