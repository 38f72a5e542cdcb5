#include "Core/RamFile.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Core/File64.h"
#include "Core/FileCommit.h"
#include "Core/Log.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#endif

namespace {

// Append, binary; each flush also commits the file to the disk (FlushFileToDisk).
constexpr const char* kAppendMode = "ab";

constexpr int kMinOpenForWriting = 100;         // a smaller write capacity means "not open for writing"
constexpr int64_t kAppendScratchMax = 1 << 26;  // Append reads bigger files in chunks of this size

// -1 when the file does not exist, 0 when it exists but cannot be opened, else its size.
int64_t FileSize64(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return errno == ENOENT ? -1 : 0;
    int64_t size = KlxFseek64(f, 0, SEEK_END) == 0 ? KlxFtell64(f) : 0;
    fclose(f);
    return size < 0 ? 0 : size;
}

// Deletes a file, also a read-only one; a missing file is no error.
void DeleteFileForce(const char* path) {
#ifdef _WIN32
    _chmod(path, _S_IREAD | _S_IWRITE);  // Windows refuses to delete a read-only file
#endif
    remove(path);
}

char* AllocZeroed(int64_t bytes) { return static_cast<char*>(calloc(static_cast<size_t>(bytes), 1)); }

}  // namespace

CRamFile::~CRamFile() {
    Close('R');
    Reset();  // also when the last flush failed: nothing is left to keep the bytes for
}

// --- write mode

int CRamFile::OpenRF(const char* path, CTxt& msg, int size, int keep) {
    if (size < 1) {
        size = kDefaultSize;
    } else if (size < kMinWriteSize) {
        size = kMinWriteSize;
    }
    if (FlushBeforeReuse(path, msg) < 0) return -1;
    if (m_file) {  // left open by an earlier OpenRF that was never flushed
        fclose(m_file);
        m_file = nullptr;
    }
    if (keep == 0) DeleteFileForce(path);
    FILE* f = fopen(path, kAppendMode);
    if (!f) {
        msg.Format("Cannot open %s (%s)", path, strerror(errno));
        return -1;
    }
    // Each flush hands the whole buffer over in one write, so the stream needs no buffer of its own,
    // and a short write count tells exactly which bytes did not reach the file.
    setvbuf(f, nullptr, _IONBF, 0);
    m_fileName = path;
    if (m_buffer && m_bufferSize < size) {
        free(m_buffer);
        m_buffer = nullptr;
    }
    if (!m_buffer) {
        m_buffer = AllocZeroed(int64_t{size} + 1);
        if (!m_buffer) {
            fclose(f);
            m_bufferSize = 0;
            m_writeCapacity = 0;
            msg.Format("OpenRF: Out of memory (%s)", path);
            return -2;
        }
        m_bufferSize = size;
        m_dirtyEnd = 0;
    }
    // Only what an earlier use wrote needs zeroing: a buffer of 20 MB cleared at every opening cost
    // a short run more than its records.
    memset(m_buffer, 0, static_cast<size_t>(m_dirtyEnd));
    m_dirtyEnd = 0;
    m_file = f;
    m_currOffset = 0;
    m_writeCapacity = m_bufferSize;
    m_bytesRead = 0;  // the buffer no longer holds a read window
    m_windowStart = 0;
    m_windowEnd = 0;
    return 0;
}

int CRamFile::FlushBeforeReuse(const char* path, CTxt& msg) {
    if (m_writeCapacity < kMinOpenForWriting || !m_buffer || m_currOffset <= 0) return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    if (FlushLocked() == 0) return 0;
    msg.Format("Cannot open %s (%s not yet written)", path, static_cast<const char*>(m_fileName));
    return -1;
}

int CRamFile::Write(const void* data, int length) {
    std::lock_guard<std::mutex> hold(m_lock);
    return WriteLocked(data, length);
}

int CRamFile::WriteLocked(const void* data, int length) {
    if (m_writeCapacity < kMinOpenForWriting || !m_buffer) return kNotOpenForWriting;
    if (length <= 0) return 0;
    // Loops only for a write longer than the buffer (an appended file): it goes through in full
    // buffers, never past the end of one.
    const char* src = static_cast<const char*>(data);
    int left = length;
    while (left > 0) {
        if (m_currOffset + left > m_writeCapacity && m_currOffset > 0) {
            if (FlushLocked() < 0) return kBufferFull;
        }
        const int room = m_writeCapacity - static_cast<int>(m_currOffset);
        const int n = left < room ? left : room;
        memcpy(m_buffer + m_currOffset, src, static_cast<size_t>(n));
        m_currOffset += n;
        if (m_currOffset > m_dirtyEnd) m_dirtyEnd = m_currOffset;
        src += n;
        left -= n;
    }
    return length;
}

int CRamFile::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = FormatV(format, args);
    va_end(args);
    return result;
}

int CRamFile::FormatV(const char* format, va_list args) {
    // The scratch is shared by every caller, so the text is printed under the lock too: threads that
    // format into one object never see each other's half-printed lines.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_writeCapacity < kMinOpenForWriting || !m_buffer) return kNotOpenForWriting;
    if (!m_formatBuf) {
        m_formatBuf = AllocZeroed(kFormatMax + 1);
        if (!m_formatBuf) return kBufferFull;
    }
    int n = vsnprintf(m_formatBuf, kFormatMax + 1, format, args);
    if (n < 0) return 0;
    if (n > kFormatMax) n = kFormatMax;
    return WriteLocked(m_formatBuf, n);
}

int CRamFile::Append(const char* path) {
    const int64_t n = KlxStatSize64(path);
    if (n < 0) return kAppendMissing;
    if (n == 0) return 0;
    if (n > INT_MAX) return kAppendCannotRead;  // the result could not count it
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_writeCapacity < kMinOpenForWriting || !m_buffer) return kAppendNotWritten;
    if (m_appendSize < n && m_appendSize < kAppendScratchMax) {
        const int64_t want = 2 * n < kAppendScratchMax ? 2 * n : kAppendScratchMax;
        if (SetAppendSizeLocked(static_cast<int>(want)) < 0) return kAppendCannotRead;
    }
    FILE* f = fopen(path, "rb");
    if (!f) return kAppendCannotRead;
    int64_t left = n;
    while (left > 0) {
        const size_t chunk = static_cast<size_t>(left < m_appendSize ? left : m_appendSize);
        const size_t got = fread(m_appendBuf, 1, chunk, f);
        if (got > 0 && WriteLocked(m_appendBuf, static_cast<int>(got)) < 0) {
            fclose(f);
            return kAppendNotWritten;
        }
        left -= static_cast<int64_t>(got);
        if (got < chunk) break;  // a read error, or the file shrank since its size was taken
    }
    fclose(f);
    return left > 0 ? kAppendCannotRead : static_cast<int>(n);
}

int CRamFile::SetAppendSize(int size) {
    std::lock_guard<std::mutex> hold(m_lock);
    return SetAppendSizeLocked(size);
}

int CRamFile::SetAppendSizeLocked(int size) {
    if (size < m_appendSize || size < 0) return m_appendSize;
    char* fresh = AllocZeroed(int64_t{size} + 16);
    if (!fresh) return -2;
    free(m_appendBuf);
    m_appendBuf = fresh;
    m_appendSize = size;
    return size;
}

int CRamFile::Flush(int lock) {
    if (!lock) return FlushLocked();
    std::lock_guard<std::mutex> hold(m_lock);
    return FlushLocked();
}

int CRamFile::FlushLocked() {
    // In read mode the current offset counts bytes handed out: nothing is ever written.
    if (m_writeCapacity < kMinOpenForWriting || !m_buffer) return 0;
    const int waiting = static_cast<int>(m_currOffset);
    if (!m_file && waiting > 0) {
        m_file = fopen(m_fileName, kAppendMode);
        if (!m_file) {
            // The bytes stay in the buffer: the next flush tries again.
            LOGTRACE("VNTR", 1, "CRamFile::Flush: Cannot open %s (%s)", static_cast<const char*>(m_fileName),
                     strerror(errno));
            return kFlushCannotOpen;
        }
        setvbuf(m_file, nullptr, _IONBF, 0);
    }
    size_t written = 0;
    bool ok = true;
    if (m_file) {
        if (waiting > 0) written = fwrite(m_buffer, 1, static_cast<size_t>(waiting), m_file);
        if (FlushFileToDisk(m_file) != 0) ok = false;
        if (fclose(m_file) != 0) ok = false;
        m_file = nullptr;
    }
    if (written < static_cast<size_t>(waiting)) {
        // Keep what did not reach the file at the front of the buffer.
        const size_t rest = static_cast<size_t>(waiting) - written;
        memmove(m_buffer, m_buffer + written, rest);
        memset(m_buffer + rest, 0, static_cast<size_t>(m_dirtyEnd) - rest);
        m_dirtyEnd = static_cast<int64_t>(rest);
        m_currOffset = static_cast<int64_t>(rest);
        LOGTRACE("VNTR", 1, "CRamFile::Flush: write error %s (%d of %d bytes kept)",
                 static_cast<const char*>(m_fileName), static_cast<int>(rest), waiting);
        return kFlushWriteError;
    }
    memset(m_buffer, 0, static_cast<size_t>(m_dirtyEnd));
    m_dirtyEnd = 0;
    m_currOffset = 0;
    if (!ok) {
        LOGTRACE("VNTR", 1, "CRamFile::Flush: cannot commit or close %s",
                 static_cast<const char*>(m_fileName));
        return kFlushWriteError;
    }
    return 0;
}

int CRamFile::Close(char mode) {
    const int result = Flush(1);
    if (mode == 'R' && result == 0) Reset();
    return result;
}

void CRamFile::Reset() {
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
    FreeBuffers();
    m_currOffset = 0;
    m_dirtyEnd = 0;
    m_writeCapacity = 0;
    m_bufferSize = 0;
    m_bytesRead = 0;
    m_windowStart = 0;
    m_windowEnd = 0;
}

void CRamFile::FreeBuffers() {
    free(m_buffer);
    m_buffer = nullptr;
    free(m_formatBuf);
    m_formatBuf = nullptr;
    free(m_appendBuf);
    m_appendBuf = nullptr;
    m_appendSize = 0;
}

int CRamFile::IsOpen() const { return m_buffer && (m_writeCapacity > 0 || m_bufferSize > 0) ? 1 : 0; }

// --- read mode

int CRamFile::ReadRF(const char* path, CTxt& msg, int windowSize) {
    if (FlushBeforeReuse(path, msg) < 0) return -1;
    if (windowSize <= 0) windowSize = kDefaultSize;
    const int64_t size = FileSize64(path);
    m_fileSize = size;
    if (size <= 0) {
        msg.Format("File empty or missing %s (Size=%" PRId64 ")", path, size);
        return -1;
    }
    if (size < windowSize) windowSize = static_cast<int>(size);
    FILE* f = fopen(path, "rb");
    if (!f) {
        msg.Format("Cannot open %s (%s)", path, strerror(errno));
        return -1;
    }
    m_fileName = path;
    // The window takes the place of any write buffer: the object leaves write mode.
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
    m_writeCapacity = 0;
    m_currOffset = 0;
    free(m_buffer);
    m_buffer = AllocZeroed(int64_t{windowSize} + 1);
    if (!m_buffer) {
        fclose(f);
        m_bufferSize = 0;
        m_bytesRead = 0;
        msg.Format("OpenRF: Out of memory (%s)", path);
        return -2;
    }
    m_bufferSize = windowSize;
    const size_t got = fread(m_buffer, 1, static_cast<size_t>(windowSize), f);
    fclose(f);
    m_dirtyEnd = static_cast<int64_t>(got);
    m_bytesRead = static_cast<int>(got);
    m_windowStart = 0;
    m_windowEnd = static_cast<int64_t>(got) - 1;
    return windowSize;
}

int CRamFile::Read(void* dest, int length, int64_t offset) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_bytesRead <= 0) return -1;
    if (m_windowEnd <= 0) return -2;
    if (length < 0 || length > m_bufferSize || !m_buffer) return -5;
    if (offset >= m_windowStart && offset <= m_windowEnd - length + 1) {
        memcpy(dest, m_buffer + (offset - m_windowStart), static_cast<size_t>(length));
        m_currOffset += length;
        return length;
    }
    FILE* f = fopen(m_fileName, "rb");
    if (!f) {
        LOGTRACE("VNTR", 1, "CRamFile::Read: Cannot re-open %s (%s)", static_cast<const char*>(m_fileName),
                 strerror(errno));
        return -3;
    }
    if (KlxFseek64(f, offset, SEEK_SET) != 0) {
        // The old window stays as it was, so reads inside it still answer from memory.
        LOGTRACE("VNTR", 1, "CRamFile::Read: seek error %s (%" PRId64 ", %s)",
                 static_cast<const char*>(m_fileName), offset, strerror(errno));
        fclose(f);
        return -4;
    }
    memset(m_buffer, 0, static_cast<size_t>(m_bufferSize) + 1);
    const size_t got = fread(m_buffer, 1, static_cast<size_t>(m_bufferSize), f);
    fclose(f);
    m_dirtyEnd = static_cast<int64_t>(got);
    m_bytesRead = static_cast<int>(got);
    m_windowStart = offset;
    m_windowEnd = offset + static_cast<int64_t>(got) - 1;
    memcpy(dest, m_buffer, static_cast<size_t>(length));
    m_currOffset += length;
    return length;
}

int64_t CRamFile::IncrOffset(int64_t n) {
    m_currOffset += n;
    return m_currOffset;
}
