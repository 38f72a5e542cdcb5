#include "Core/LogDateWindow.h"
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include <cstdarg>

namespace {
// The window's bounds live for the process and are never written back to the INI file.
CKLXDateTime g_lower;
CKLXDateTime g_upper;

// While the lower bound is empty the keys are read again on every call, so a window set while
// the program runs takes effect; an unset window costs two INI reads per line, as it always has.
void LoadWindow() {
    if (!g_lower.IsEmpty()) return;
    char text[100];
    IniReadBuf("SYS", "LOGDateMin", "", text, sizeof text);
    if (text[0]) g_lower.SetDT(text);
    IniReadBuf("SYS", "LOGDateMax", "", text, sizeof text);
    if (text[0]) g_upper.SetDT(text);
}
}  // namespace

int LOGTRACEDT(const CKLXDateTime* when, const char* category, int level, const char* fmt, ...) {
    LoadWindow();
    if (when && (!when->IsValid() || !when->IsDTRange(&g_lower, &g_upper))) return 0;
    char text[LOG_TEXT_SIZE];
    va_list args;
    va_start(args, fmt);
    LogFormatV(text, "LOGTRACEDT Buffer overrun!", fmt, args);
    va_end(args);
    if (!text[0]) return 0;
    return LogWriteFile(category, text, level);
}

void LogDateWindowReset() {
    g_lower = CKLXDateTime();
    g_upper = CKLXDateTime();
}
