#include "Core/TextFileLines.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "Core/File64.h"
#include "Core/ReadAhead.h"
#include "Core/Txt.h"

namespace {

constexpr int64_t kLargestFile = 0x7FFFFFF0;     // line counts and offsets stay within int
constexpr char kCtrlZ = 26;

// The first byte in [p, end) that steers the line rules: LF, CR, a zero byte or Ctrl-Z. Eight
// bytes are tested at a time: first whether any is a control character (below 32, which all four
// are), and only then which.
const char* FindStop(const char* p, const char* end) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    auto hasByte = [](uint64_t v, uint64_t pattern) {
        const uint64_t x = v ^ pattern;
        return (x - kOnes) & ~x & kHighs;
    };
    // Never misses a byte below 32; may also flag bytes after one (borrows), which the exact
    // test then sorts out.
    auto mayHaveControl = [](uint64_t v) { return (v - kOnes * 32) & ~v & kHighs; };
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        if (mayHaveControl(v) &&
            (hasByte(v, kOnes * '\n') | hasByte(v, kOnes * '\r') | hasByte(v, 0) | hasByte(v, kOnes * kCtrlZ)))
            break;
        p += 8;
    }
    for (; p < end; ++p)
        if (*p == '\n' || *p == '\r' || *p == 0 || *p == kCtrlZ) return p;
    return end;
}

}  // namespace

CTextFileLines::CTextFileLines(int maxLine) : m_maxLine(maxLine > 0 ? maxLine : kMaxLine) {}

CTextFileLines::~CTextFileLines() { Close(); }

int CTextFileLines::Open(const char* path, CTxt& msg) {
    Close();
    errno = 0;
    FILE* f = std::fopen(path ? path : "", "rb");
    int64_t size = -1;
    if (f && KlxFseek64(f, 0, SEEK_END) == 0) size = KlxFtell64(f);
    if (!f || size < 0 || size > kLargestFile || KlxFseek64(f, 0, SEEK_SET) != 0) {
        m_openError = errno ? errno : EFBIG;
        msg.Format("Cannot open %s (%s)", path ? path : "", std::strerror(m_openError));
        if (f) std::fclose(f);
        return -1;
    }
    m_file = f;
    m_openError = 0;
    m_size = size;
    // Room for a carried line ahead of a block read ahead, and one more byte for a terminator.
    m_block.resize(kCarry + kBlock + 1);
    if (size > static_cast<int64_t>(kBlock)) m_spare.resize(m_block.size());
    Rewind();
    return 0;
}

void CTextFileLines::Close() {
    StopReadingAhead();
    m_ahead.reset();
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_pos = m_end = 0;
    m_eof = m_ended = false;
}

void CTextFileLines::Rewind() {
    StopReadingAhead();
    m_readAhead = m_size > static_cast<int64_t>(kBlock);
    m_pos = m_end = 0;
    m_eof = m_ended = false;
    if (!m_file || KlxFseek64(m_file, 0, SEEK_SET) != 0) m_eof = true;
}

int CTextFileLines::CountLines() {
    if (!m_file) return -1;
    Rewind();
    int count = 0;
    while (Next()) ++count;
    Rewind();
    return count;
}

bool CTextFileLines::Refill() {
    if (m_eof || !m_file) return false;
    const size_t carry = m_end - m_pos;
    if (m_ahead && m_ahead->Busy()) {
        if (carry <= kCarry) {  // the bytes not handed out yet go ahead of the block read ahead
            const size_t got = m_ahead->Wait();
            if (got == 0) {
                m_eof = true;
                return false;
            }
            std::memcpy(m_spare.data() + kCarry - carry, m_block.data() + m_pos, carry);
            m_block.swap(m_spare);
            m_pos = kCarry - carry;
            m_end = kCarry + got;
            ReadAhead();
            return true;
        }
        StopReadingAhead();  // a line longer than the room for it: read on here
    }
    if (m_pos > 0) {  // the bytes not handed out yet move to the front
        std::memmove(m_block.data(), m_block.data() + m_pos, carry);
        m_end = carry;
        m_pos = 0;
    }
    if (m_end >= kBlock) return false;
    const size_t got = std::fread(m_block.data() + m_end, 1, kBlock - m_end, m_file);
    if (got == 0) m_eof = true;
    m_end += got;
    if (got > 0) ReadAhead();
    return got > 0;
}

void CTextFileLines::ReadAhead() {
    if (!m_readAhead) return;
    if (!m_ahead) m_ahead = std::make_unique<CReadAhead>();
    if (!m_ahead->Start(m_file, m_spare.data() + kCarry, kBlock)) m_readAhead = false;
}

void CTextFileLines::StopReadingAhead() {
    m_readAhead = false;
    if (!m_ahead || !m_ahead->Busy()) return;
    const size_t got = m_ahead->Wait();
    if (got > 0) KlxFseek64(m_file, -static_cast<int64_t>(got), SEEK_CUR);
}

const char* CTextFileLines::Next(int* length) {
    if (m_ended) return nullptr;
    if (m_pos >= m_end && !Refill()) return nullptr;
    if (m_block[m_pos] == kCtrlZ) {
        m_ended = true;
        return nullptr;
    }
    size_t scanned = m_pos;
    for (;;) {
        char* start = m_block.data() + m_pos;
        char* end = m_block.data() + m_end;
        char* stop = const_cast<char*>(FindStop(m_block.data() + scanned, end));
        const size_t lineLength = static_cast<size_t>(stop - start);
        if (lineLength > static_cast<size_t>(m_maxLine)) return SlowLine(length);
        if (stop == end) {  // no end of line in the block yet
            if (Refill()) {
                scanned = m_pos + lineLength;
                continue;
            }
            if (!m_eof) return SlowLine(length);  // a line longer than the block
            // The last line of the file, without an end of line.
            m_block[m_end] = 0;
            m_pos = m_end;
            if (length) *length = static_cast<int>(lineLength);
            return start;
        }
        if (*stop == '\r') {
            if (stop + 1 == end && !m_eof) {  // is a LF next? read on to see
                if (!Refill()) return SlowLine(length);
                scanned = m_pos + lineLength;
                continue;
            }
            if (stop + 1 == end || stop[1] != '\n') return SlowLine(length);
            *stop = 0;
            m_pos = static_cast<size_t>(stop - m_block.data()) + 2;
        } else {  // LF, a zero byte, or Ctrl-Z after the first byte: the line ends there
            *stop = 0;
            m_pos = static_cast<size_t>(stop - m_block.data()) + 1;
        }
        if (length) *length = static_cast<int>(lineLength);
        return start;
    }
}

bool CTextFileLines::Peek(const char** begin, const char** end) {
    if (m_ended) return false;
    if (m_pos >= m_end && !Refill()) return false;
    m_block[m_end] = 0;  // the block has room for it; the next Refill writes over it
    *begin = m_block.data() + m_pos;
    *end = m_block.data() + m_end;
    return true;
}

// A line that cannot be handed out in place (a CR inside it, or longer than the block or than
// the maximum): byte by byte into the line buffer, as the buffered line reader reads it.
const char* CTextFileLines::SlowLine(int* length) {
    if (m_line.empty()) m_line.resize(static_cast<size_t>(m_maxLine) + 1);
    int kept = 0;
    bool first = true;
    for (;;) {
        if (m_pos >= m_end && !Refill()) break;
        const char c = m_block[m_pos++];
        if (c == '\n' || c == 0) break;
        if (c == kCtrlZ) {
            if (first) {
                m_ended = true;
                return nullptr;
            }
            break;
        }
        first = false;
        if (c == '\r') continue;
        if (kept < m_maxLine) m_line[static_cast<size_t>(kept++)] = c;
    }
    m_line[static_cast<size_t>(kept)] = 0;
    if (length) *length = kept;
    return m_line.data();
}
