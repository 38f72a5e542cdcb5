#pragma once
// Log lines of the date and time value ("Invalid Date: %d" and the like).
// They go to LOGTRACE, or to the sink set here (tests watch the lines through it).

using KlxDateTimeTraceSink = void (*)(const char* category, int level, const char* text);

void KlxSetDateTimeTraceSink(KlxDateTimeTraceSink sink);  // null: LOGTRACE
void KlxDateTimeTrace(const char* category, int level, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
