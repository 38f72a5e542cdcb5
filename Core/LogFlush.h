#pragma once
// When a log writer hands its lines on, shared by the program's log (Core/Log.h) and the libraries'
// daily logs. Lines wait in the writer's buffer and go to the system after more than 20 lines or
// more than 10 seconds since the last flush, or after every line with [SYS] LogFileFlushOnEach:
// a crash of the process then loses nothing the system has. Only an explicit request (the control
// words "*FLUSH" and "*CLOSE", a crash handler through them) also commits the file to the disk,
// so bulk work that logs a line per hundred records does not wait for the disk.
#include <cstdint>
#include <cstdio>

class CLogFlushRule {
public:
    static constexpr int kMaxLinesBetweenFlushes = 20;
    static constexpr int64_t kMaxMsBetweenFlushes = 10000;

    // The count and the time start again (an opening, a flush) at nowMs.
    void Restart(int64_t nowMs) {
        m_lines = 0;
        m_lastFlushMs = nowMs;
    }
    // One more line was written at nowMs: true when the lines are to go to the system now.
    bool LineWritten(int64_t nowMs, bool flushOnEach) {
        ++m_lines;
        return flushOnEach || m_lines > kMaxLinesBetweenFlushes || nowMs - m_lastFlushMs > kMaxMsBetweenFlushes;
    }

private:
    int m_lines = 0;
    int64_t m_lastFlushMs = 0;
};

// Hands the buffered lines to the system: 0, or -1.
int LogFlushToSystem(FILE* f);
// Hands them to the system and commits the file to the disk: 0, or -1.
int LogCommitToDisk(FILE* f);
