/*
 * Reads lines out of one shared buffer, g_reader, that is filled either block by block from a file
 * or once by the caller's memory. bgetl takes bytes at position and calls bgetlFill when it
 * reaches bytesInBuffer; without a file that call fails, which is how a memory block ends. The
 * ownsBuffer flag decides whether a buffer may be freed or reused for file data.
 */
#include "Core/LineReader.h"
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Core/FileUtil.h"

namespace {

constexpr int kMinBuffer = 1010;
constexpr int kDefaultBuffer = 300000;

// The one reader of the process.
struct LineReaderState {
    FILE* file = nullptr;
    char fileName[1001] = {};
    char* buffer = nullptr;
    bool ownsBuffer = false;  // false for the caller's memory block, which is never freed here
    int bufferSize = 0;
    int bytesInBuffer = 0;
    int position = 0;
    int64_t bufferOffset = 0;  // file offset of the buffer's first byte
    int64_t totalRead = 0;
    int64_t totalSize = 0;
    bool ended = false;  // a Ctrl-Z at the start of a line ended the data
};

LineReaderState g_reader;

void ForgetBuffer() {
    if (g_reader.ownsBuffer) free(g_reader.buffer);
    g_reader.buffer = nullptr;
    g_reader.ownsBuffer = false;
    g_reader.bufferSize = 0;
}

void ResetCounters() {
    g_reader.bytesInBuffer = 0;
    g_reader.position = 0;
    g_reader.bufferOffset = 0;
    g_reader.totalRead = 0;
    g_reader.totalSize = 0;
    g_reader.ended = false;
}

}  // namespace

// Text without a leading number parses as 0 and so gives 1010; "5000" gives 5000.
int bgetlBufferSizeFromEnv() {
    const char* v = getenv("BGETLRAM");
    if (!v) return kDefaultBuffer;
    long n = strtol(v, nullptr, 10);
    if (n < kMinBuffer) return kMinBuffer;
    return n > 0x7FFFFFF0L ? 0x7FFFFFF0 : static_cast<int>(n);
}

int bgetlBufferSize() { return g_reader.buffer ? g_reader.bufferSize : 0; }

int bgetlAlloc(int size) {
    if (size <= 0) return -1;
    char* p = static_cast<char*>(malloc(static_cast<size_t>(size)));
    if (!p) return -1;
    // The old buffer goes only after the new one exists, so a failed allocation leaves the reader
    // as it was.
    ForgetBuffer();
    g_reader.buffer = p;
    g_reader.ownsBuffer = true;
    g_reader.bufferSize = size;
    return 0;
}

int bgetlOpen(const char* path) {
    if (!path || !*path) return 0;
    bgetlCloseFile();
    ResetCounters();  // a failed opening must not hand out the rest of the previous reading
    if (g_reader.buffer && !g_reader.ownsBuffer) bgetlResetRam();  // never read into the caller's block
    if (!g_reader.buffer && bgetlAlloc(bgetlBufferSizeFromEnv()) != 0) {
        // When the configured size cannot be had, a buffer of exactly the file's size is tried,
        // which may be far smaller; an empty or unknown size ends in -2.
        int64_t size = FileSize64(path);
        if (size <= 0 || size > 0x7FFFFFF0 || bgetlAlloc(static_cast<int>(size)) != 0) return -2;
    }
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    g_reader.file = f;
    snprintf(g_reader.fileName, sizeof g_reader.fileName, "%s", path);
    ResetCounters();
    g_reader.totalSize = FileSize64(path);
    bgetlFill();
    return 1;
}

int bgetlFill() {
    if (!g_reader.buffer && bgetlAlloc(bgetlBufferSizeFromEnv()) != 0) return 1;
    if (!g_reader.file) return 1;
    // Advances by the previous fill before bytesInBuffer is overwritten: with full blocks of
    // 300000 the offsets run 0, 300000, 600000. The first fill adds 0 because bgetlOpen has reset
    // the counters.
    g_reader.bufferOffset += g_reader.bytesInBuffer;
    g_reader.position = 0;
    size_t n = fread(g_reader.buffer, 1, static_cast<size_t>(g_reader.bufferSize), g_reader.file);
    g_reader.bytesInBuffer = static_cast<int>(n);
    g_reader.totalRead += static_cast<int64_t>(n);
    return n > 0 ? 0 : 1;
}

int bgetl(char* line, int size) {
    if (!g_reader.buffer || !line || size < 1 || g_reader.ended) return -1;
    // Tells the end of the data (-1) from an empty line (0): nothing is left before the line
    // begins. Inside the loop the same condition only ends a last line that has no LF.
    if (g_reader.position >= g_reader.bytesInBuffer && bgetlFill() != 0) return -1;
    int kept = 0;
    bool first = true;
    for (;;) {
        if (g_reader.position >= g_reader.bytesInBuffer && bgetlFill() != 0) break;
        const char c = g_reader.buffer[g_reader.position++];
        if (c == '\n' || c == '\0') break;
        if (c == 26) {
            if (first) {
                line[0] = 0;
                g_reader.ended = true;
                return -1;
            }
            break;
        }
        // Cleared before the CR test, so a Ctrl-Z after a lone CR ends the line but not the data.
        first = false;
        if (c == '\r') continue;
        // Surplus characters are consumed without being stored, so the next call starts at the
        // next line; size 4 keeps "abc" of "abcdef".
        if (kept < size - 1) line[kept++] = c;
    }
    line[kept] = 0;
    return kept;
}

int bgetlCloseFile() {
    if (g_reader.file) fclose(g_reader.file);
    g_reader.file = nullptr;
    return 0;
}

void bgetlClose() {
    bgetlCloseFile();
    ForgetBuffer();
    ResetCounters();
    g_reader.fileName[0] = 0;
}

int bgetlSetRam(char* data, int size) {
    if (!data) return -1;
    if (size <= 0) return -2;
    bgetlClose();  // an open reading ends here; its buffer is ours to free
    g_reader.buffer = data;
    g_reader.ownsBuffer = false;
    g_reader.bufferSize = size;
    // The block counts as already filled, so bgetl starts on it without calling bgetlFill.
    g_reader.bytesInBuffer = size;
    g_reader.position = 0;
    g_reader.bufferOffset = 0;
    g_reader.totalRead = size;
    g_reader.totalSize = size;
    return 0;
}

void bgetlResetRam() {
    if (g_reader.ownsBuffer) return;  // only a caller's block is forgotten
    g_reader.buffer = nullptr;
    g_reader.bufferSize = 0;
    ResetCounters();
}
