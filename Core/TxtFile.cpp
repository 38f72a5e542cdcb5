// CTxt and files: whole files in and out, the next free numbered name, the binary record.
#include "Core/Txt.h"
#include "Core/FileCommit.h"
#include "Core/TaskAlloc.h"
#include <sys/stat.h>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The file's own error when there is one, else a generic input/output error.
int ErrorNumber() { return errno ? errno : EIO; }

int FailWith(CTxt& text, const char* what, const char* path, int error) {
    text.Format("%s '%s' (%s)", what, path, std::strerror(error));
    return -1;
}

int WriteWhole(CTxt& text, const char* path, int append, bool commit) {
    FILE* f = std::fopen(path, append ? "ab" : "wb");
    if (!f) return FailWith(text, "Cannot open", path, ErrorNumber());
    errno = 0;
    size_t n = static_cast<size_t>(text.GetLength());
    bool ok = n == 0 || std::fwrite(text.GetData(), 1, n, f) == n;
    if (ok && commit) ok = FlushFileToDisk(f) == 0;
    int error = ErrorNumber();
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = ErrorNumber();
    }
    // A write that did not reach the file is a failure, not a saved text.
    if (!ok) return FailWith(text, "Cannot write", path, error);
    return text.GetLength();
}

bool FileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

void PutCount(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

int32_t GetCount(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// A count N is a text of N - 1 characters held in N + 1 bytes, read with the count before it.
constexpr int32_t kMaxRecordCount = INT_MAX - 4;
bool ValidCount(int32_t n) { return n >= 1 && n <= kMaxRecordCount; }

// Bytes between the position and the end of a seekable file, -1 when the file cannot tell.
long long BytesLeft(FILE* f) {
    long pos = std::ftell(f);
    if (pos < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(f);
    if (std::fseek(f, pos, SEEK_SET) != 0 || end < pos) return -1;
    return static_cast<long long>(end) - pos;
}
}  // namespace

int CTxt::LoadFromFile(const char* path) {
    if (!path) path = "";
    FILE* f = std::fopen(path, "rb");
    if (!f) return FailWith(*this, "Cannot open", path, ErrorNumber());
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {  // some systems open folders for reading
        std::fclose(f);
        return FailWith(*this, "Cannot open", path, EISDIR);
    }
    errno = 0;
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0 || size > INT_MAX - 2) {
        int error = size > INT_MAX - 2 ? EFBIG : ErrorNumber();
        std::fclose(f);
        return FailWith(*this, "Cannot open", path, error);
    }
    char* buffer = static_cast<char*>(TaskAlloc(static_cast<size_t>(size) + 2));
    if (!buffer) {
        std::fclose(f);
        return FailWith(*this, "Cannot open", path, ENOMEM);
    }
    size_t got = size > 0 ? std::fread(buffer, 1, static_cast<size_t>(size), f) : 0;
    bool failed = std::ferror(f) != 0;
    int error = ErrorNumber();
    std::fclose(f);
    if (failed) {
        TaskFree(buffer);
        return FailWith(*this, "Cannot open", path, error);
    }
    buffer[got] = 0;
    FreeBuffer();
    m_data = buffer;
    m_length = static_cast<int>(got);
    m_capacity = static_cast<int>(size) + 2;
    return m_length;
}

int CTxt::SaveToFile(const char* path, int append) {
    if (!path || !*path) {
        Format("Missing filename");
        return -1;
    }
    return WriteWhole(*this, path, append, false);
}

int CTxt::SaveToFileCommit(const char* path, int append) {
    return WriteWhole(*this, path ? path : "", append, true);
}

int CTxt::GetNextFile(const char* pattern) {
    if (!pattern) pattern = "";
    const char* run = std::strstr(pattern, "%%");
    if (!run) {
        Format("Missing Sequence Placeholder (%%) in: %s", pattern);
        return -1;
    }
    int width = 0;
    while (run[width] == '%') ++width;
    std::string before(pattern, run), after(run + width);
    for (int n = 1; n < INT_MAX; ++n) {
        Format("%s%0*d%s", before.c_str(), width, n, after.c_str());
        if (!FileExists(m_data)) return n;
    }
    return -1;
}

int CTxt::BinarySave(FILE* f) const {
    uint32_t count = static_cast<uint32_t>(m_length) + 1;
    unsigned char head[4];
    PutCount(head, count);
    if (std::fwrite(head, 1, 4, f) != 4) return -1;
    const char zero = 0;
    const char* body = m_data ? m_data : &zero;  // an unallocated text is stored as one zero byte
    if (std::fwrite(body, 1, count, f) != count) return -2;
    return static_cast<int>(count) + 4;
}

int CTxt::BinaryRead(FILE* f) {
    FreeBuffer();
    unsigned char head[4];
    if (std::fread(head, 1, 4, f) != 4) return -1;
    int32_t count = GetCount(head);
    if (!ValidCount(count)) return -2;
    long long left = BytesLeft(f);
    if (left >= 0 && count > left) return -1;  // the file cannot hold what the count promises
    char* buffer;
    if (left >= 0) {
        buffer = static_cast<char*>(TaskAlloc(static_cast<size_t>(count) + 1));
        if (!buffer) return -1;
        if (std::fread(buffer, 1, static_cast<size_t>(count), f) != static_cast<size_t>(count)) {
            TaskFree(buffer);
            return -1;
        }
    } else {
        // A stream of unknown size: read in chunks, so that a false count never allocates more
        // than the stream really delivers.
        constexpr size_t kChunk = 65536;
        std::vector<char> body;
        while (body.size() < static_cast<size_t>(count)) {
            size_t have = body.size();
            size_t want = std::min(kChunk, static_cast<size_t>(count) - have);
            body.resize(have + want);
            if (std::fread(body.data() + have, 1, want, f) != want) return -1;
        }
        buffer = static_cast<char*>(TaskAlloc(static_cast<size_t>(count) + 1));
        if (!buffer) return -1;
        std::memcpy(buffer, body.data(), static_cast<size_t>(count));
    }
    buffer[count - 1] = 0;  // whatever the file holds there, the text ends
    buffer[count] = 0;
    m_data = buffer;
    m_length = count - 1;
    m_capacity = count + 1;
    return 0;
}

int CTxt::BinaryRead(const unsigned char* rec) {
    int32_t count = GetCount(rec);
    // Trusts the record to hold its count; only a count that no text can have is refused.
    return BinaryRead(rec, static_cast<size_t>(ValidCount(count) ? count : 0) + 4);
}

int CTxt::BinaryRead(const unsigned char* rec, size_t available) {
    FreeBuffer();
    if (!rec || available < 4) return -1;
    int32_t count = GetCount(rec);
    if (!ValidCount(count)) return -2;
    if (static_cast<size_t>(count) > available - 4) return -1;
    char* buffer = static_cast<char*>(TaskAlloc(static_cast<size_t>(count) + 1));
    if (!buffer) return -1;
    std::memcpy(buffer, rec + 4, static_cast<size_t>(count) - 1);
    buffer[count - 1] = 0;
    buffer[count] = 0;
    m_data = buffer;
    m_length = count - 1;
    m_capacity = count + 1;
    return count + 4;
}
