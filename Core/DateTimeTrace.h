#pragma once
// Log lines of the date and time value ("Invalid Date: %d" and the like).
// They are handed to the sink set here; the application connects the sink to its log writer,
// and tests watch the lines through it. Without a sink the lines are dropped.

using KlxDateTimeTraceSink = void (*)(const char* category, int level, const char* text);

void KlxSetDateTimeTraceSink(KlxDateTimeTraceSink sink);  // null: lines are dropped
void KlxDateTimeTrace(const char* category, int level, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
