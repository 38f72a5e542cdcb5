/*
 * Builds a log line in a fixed buffer: each piece goes behind the last one, and what passes the
 * capacity is dropped.
 */
#include "Core/LogLine.h"

#include <cstring>

#include "Core/Log.h"

// m_length never exceeds kCapacity, so the subtraction cannot wrap, and the array's extra byte
// takes the terminator.
void CLogLine::Append(const char* text, size_t length) {
    const size_t n = length < kCapacity - m_length ? length : kCapacity - m_length;
    std::memcpy(m_text + m_length, text, n);
    m_length += n;
    m_text[m_length] = 0;
}

void CLogLine::Repeat(char c, int count) {
    for (; count > 0 && m_length < kCapacity; --count) m_text[m_length++] = c;
    m_text[m_length] = 0;
}

CLogLine& CLogLine::Text(const char* text) {
    if (text) Append(text, std::strlen(text));
    return *this;
}

CLogLine& CLogLine::Int(int64_t value, int width, bool zeros) {
    // The digits from the last, of the magnitude as unsigned: the lowest value has no positive twin.
    char digits[20];
    size_t count = 0;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[sizeof digits - ++count] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Int(-42, 6, true): two digits and the sign use 3, so pad is 3 and the result is "-00042";
    // with zeros false the blanks precede the sign, "   -42".
    const int used = static_cast<int>(count) + (value < 0 ? 1 : 0);
    const int pad = width > used ? width - used : 0;
    if (!zeros) Repeat(' ', pad);
    if (value < 0) Repeat('-', 1);
    if (zeros) Repeat('0', pad);
    Append(digits + sizeof digits - count, count);
    return *this;
}

// The line is not emptied afterwards: a later append goes on behind it.
int CLogLine::Trace(const char* category, int level) { return LogTraceText(category, m_text, level); }
