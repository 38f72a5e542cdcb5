#pragma once
// LOGTRACEDT: a LOGTRACE for code that walks long series of bars or ticks. A line that carries a
// date-time of the data is written only when that date-time lies in the window set by
// [SYS] LOGDateMin and LOGDateMax, so a trace can be narrowed to the days under study.
//
// The line goes straight to LogWriteFile: it appears only once an earlier LOGTRACE has opened
// the log, and is dropped while none is open. A null date-time always writes.
class CKLXDateTime;

int LOGTRACEDT(const CKLXDateTime* when, const char* category, int level, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Forgets the window, so that the next call reads the keys again (tests; a new INI file).
void LogDateWindowReset();
