#pragma once
// CRamFile: a file held in a large memory buffer, for code that writes many small records or formatted
// lines (or reads a big file in windows) and must not pay a system call for each.
//
// Write mode collects bytes in the buffer and appends them to the file when the buffer would overflow,
// or on Flush and Close; between flushes the file is closed. Read mode loads a window of the file at a
// 64-bit offset and serves reads from memory. One lock guards the buffer in both modes, so one object
// can be fed from several threads: Write, Format, FormatV, Append, SetAppendSize, Flush(1), Close and
// Read take it (OpenRF and ReadRF only to flush the bytes waiting for an earlier file). OpenRF,
// ReadRF, Reset and the accessors otherwise take no lock: the owning thread calls them
// before and after the shared use.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "Core/Txt.h"

class CRamFile {
public:
    // Results of Write, Format and FormatV (besides the length written).
    static constexpr int kNotOpenForWriting = -1;
    static constexpr int kBufferFull = -2;  // the buffer could not be flushed; its bytes are kept

    // Results of Flush and Close (besides 0).
    static constexpr int kFlushCannotOpen = -1;  // the file could not be opened; every byte is kept
    static constexpr int kFlushWriteError = -2;  // writing failed; the bytes not written are kept

    // Results of Append (besides the size appended).
    static constexpr int kAppendMissing = -1;
    static constexpr int kAppendCannotRead = -2;  // the file exists but could not be opened or read
    static constexpr int kAppendNotWritten = -3;  // not open for writing, or the buffer could not be flushed

    static constexpr int kDefaultSize = 20000000;  // buffer and window size when none is given
    static constexpr int kMinWriteSize = 1000000;  // smallest write buffer
    static constexpr int kFormatMax = 100000;      // longest text one Format writes

    CRamFile() = default;
    ~CRamFile();
    CRamFile(const CRamFile&) = delete;  // owns its buffers and its lock
    CRamFile& operator=(const CRamFile&) = delete;

    // --- write mode
    // Opens path for appending with a buffer of size bytes (below 1: 20000000; 1 .. 999999: 1000000).
    // keep 0 deletes the old file first (also a read-only one); keep 1 appends to it. Bytes still
    // waiting for a file opened earlier reach that file first; when they cannot, nothing is opened.
    // 0; -1 "Cannot open %s (%s)" or "Cannot open %s (<earlier file> not yet written)";
    // -2 "OpenRF: Out of memory (%s)" (the message replaces msg's text).
    int OpenRF(const char* path, CTxt& msg, int size, int keep);
    // Copies length bytes into the buffer, flushing first when they would not fit.
    // The length; kNotOpenForWriting; kBufferFull (the bytes that did not fit are not taken).
    int Write(const void* data, int length);
    // printf-style text (at most 100000 characters) through Write; Write's result.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // Appends the whole content of the file at path: its size, 0 for an empty file, or kAppend... < 0
    // (a file of 2 GB or more counts as one that cannot be read). The bytes of a file that fails while
    // it is being read stay appended as far as they were read.
    int Append(const char* path);
    // Makes the append scratch hold at least size bytes: the append size, -2 when memory runs out.
    int SetAppendSize(int size);
    // Writes the waiting bytes to the file. lock 0: the caller holds the lock already.
    // 0, or kFlush... < 0 with the bytes kept for the next flush.
    int Flush(int lock);
    // Flush(1); mode 'R' then releases the buffers (Reset), unless the flush failed: then the data stays
    // for a later attempt and the flush's result is returned. Other modes keep the buffer for more writes.
    int Close(char mode);
    // Frees every buffer and closes a stream still open, dropping the waiting bytes.
    void Reset();
    int IsOpen() const;  // 1 when a buffer exists and the object is open for writing or reading

    // --- read mode
    // Loads the first window of path (windowSize 0 or below: 20000000; never above the file size).
    // The window replaces any write buffer and ends write mode; waiting bytes reach their file first
    // (as in OpenRF, which also gives the message when they cannot).
    // The window size; -1 "File empty or missing %s (Size=<size>)" or "Cannot open %s (%s)";
    // -2 "OpenRF: Out of memory (%s)".
    int ReadRF(const char* path, CTxt& msg, int windowSize);
    // Copies length bytes from the file at offset, reloading the window when they lie outside it; bytes
    // beyond the end of the file read as zero. The length; -1 nothing read yet; -2 the window ends at
    // offset 0 or below; -3 the file cannot be reopened; -4 seek error; -5 length outside 0 .. window size.
    int Read(void* dest, int length, int64_t offset);
    int64_t IncrOffset(int64_t n);
    int64_t GetCurrOffset() const { return m_currOffset; }  // write: bytes waiting; read: bytes handed out
    int64_t GetNumBySizeAll() const { return m_fileSize; }  // the file size found by ReadRF

    char* GetRamPtr() const { return m_buffer; }
    const CTxt& GetRamFilename() const { return m_fileName; }
    void SetFilename(const char* path) { m_fileName = path; }  // nothing is opened

private:
    // Flushes the bytes waiting in write mode before the object takes another file: 0, or -1 with
    // msg when they could not be written (they stay).
    int FlushBeforeReuse(const char* path, CTxt& msg);
    int WriteLocked(const void* data, int length);
    int FlushLocked();
    int SetAppendSizeLocked(int size);
    void FreeBuffers();

    char* m_buffer = nullptr;  // write buffer or read window, with one spare zero byte
    CTxt m_fileName;
    char* m_formatBuf = nullptr;  // kFormatMax + 1 bytes, allocated on first use
    FILE* m_file = nullptr;       // open from OpenRF until the first flush
    int64_t m_currOffset = 0;
    int m_bytesRead = 0;  // bytes the last window load delivered
    int64_t m_fileSize = 0;
    int64_t m_windowStart = 0;  // file offsets of the first and last byte in the read window
    int64_t m_windowEnd = 0;
    int m_writeCapacity = 0;  // the buffer size while open for writing, else 0
    int m_bufferSize = 0;     // usable bytes of the buffer
    int64_t m_dirtyEnd = 0;   // every byte of the buffer from here on is zero
    std::mutex m_lock;
    char* m_appendBuf = nullptr;  // m_appendSize + 16 bytes
    int m_appendSize = 0;
};
