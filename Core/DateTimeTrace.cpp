#include "Core/DateTimeTrace.h"
#include "Core/Log.h"
#include <cstdarg>
#include <cstdio>

static KlxDateTimeTraceSink g_sink = nullptr;

// Without a sink of its own the line goes to the log like every other component's.
static void ToLog(const char* category, int level, const char* text) { LOGTRACE(category, level, "%s", text); }

void KlxSetDateTimeTraceSink(KlxDateTimeTraceSink sink) { g_sink = sink; }

void KlxDateTimeTrace(const char* category, int level, const char* fmt, ...) {
    char text[10000];  // the log's own line limit
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (text[0]) (g_sink ? g_sink : ToLog)(category, level, text);
}
