#pragma once
// A log line put together piece by piece, for the lines logged at every bar: appending a text or
// an integer costs a fraction of a formatted print. Integers come out as printf prints them with
// "%d", "%5d" or "%06d", so a line reads byte for byte as its format would write it. A line longer
// than the buffer is cut.
#include <cstddef>
#include <cstdint>

class CLogLine {
public:
    static constexpr size_t kCapacity = 1000;  // characters kept

    CLogLine() { m_text[0] = 0; }  // the rest is written as the line grows, not cleared first

    CLogLine& Text(const char* text);
    // value as "%<width>d" (blanks before it), or with zeros as "%0<width>d" (zeros after the sign).
    CLogLine& Int(int64_t value, int width = 0, bool zeros = false);

    const char* c_str() const { return m_text; }
    size_t Length() const { return m_length; }

    // Hands the line to the log as LOGTRACE does with a formatted text: the writer's answer.
    int Trace(const char* category, int level);

private:
    void Append(const char* text, size_t length);
    void Repeat(char c, int count);

    char m_text[kCapacity + 1];
    size_t m_length = 0;
};
