#pragma once
// When a log writer hands its lines on, shared by the program's log (Core/Log.h) and the libraries'
// daily logs. Lines wait in the writer's buffer and go to the system after more than 20 lines (or
// the writer's own count; the libraries' logs count none and leave it to their block) or more than
// the writer's time since the last flush (10 seconds unless it sets another), or after
// every line with [SYS] LogFileFlushOnEach: a crash of the process then loses nothing the system has. Only an explicit request (the control
// words "*FLUSH" and "*CLOSE", a crash handler through them) also commits the file to the disk,
// so bulk work that logs a line per hundred records does not wait for the disk.
#include <cstdint>
#include <cstdio>

class CLogFlushRule {
public:
    static constexpr int kMaxLinesBetweenFlushes = 20;
    static constexpr int64_t kMaxMsBetweenFlushes = 10000;

    // maxMs: the longest time between flushes while lines wait; maxLines: the most lines that wait,
    // 0 for no count (a writer whose stream hands full blocks on by itself).
    explicit CLogFlushRule(int64_t maxMs = kMaxMsBetweenFlushes, int maxLines = kMaxLinesBetweenFlushes)
        : m_maxMs(maxMs), m_maxLines(maxLines) {}

    // The count and the time start again (an opening, a flush) at nowMs.
    void Restart(int64_t nowMs) {
        m_lines = 0;
        m_lastFlushMs = nowMs;
    }
    // One more line was written at nowMs: true when the lines are to go to the system now.
    bool LineWritten(int64_t nowMs, bool flushOnEach) {
        ++m_lines;
        return flushOnEach || (m_maxLines > 0 && m_lines > m_maxLines) || nowMs - m_lastFlushMs > m_maxMs;
    }
    // For a writer that looks on its own: true when lines wait and the time since the last flush is
    // up at nowMs.
    bool Due(int64_t nowMs) const { return m_lines > 0 && nowMs - m_lastFlushMs >= m_maxMs; }

    // A line that tells of a failure (its text names an error, exception, crash or failure, or it
    // logs a message box): it goes to the system at once, so a crash right after it leaves its
    // cause in the log.
    static bool IsErrorLine(const char* category, const char* text);

private:
    int64_t m_maxMs;
    int m_maxLines;
    int m_lines = 0;
    int64_t m_lastFlushMs = 0;
};

// Hands the buffered lines to the system: 0, or -1.
int LogFlushToSystem(FILE* f);
// Hands them to the system and commits the file to the disk: 0, or -1.
int LogCommitToDisk(FILE* f);
