#include "Core/DateTimeTrace.h"
#include <cstdarg>
#include <cstdio>

static KlxDateTimeTraceSink g_sink = nullptr;

void KlxSetDateTimeTraceSink(KlxDateTimeTraceSink sink) { g_sink = sink; }

void KlxDateTimeTrace(const char* category, int level, const char* fmt, ...) {
    if (!g_sink) return;
    char text[10000];  // the log's own line limit
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (text[0]) g_sink(category, level, text);
}
