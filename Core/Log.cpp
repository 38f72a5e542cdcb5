/*
 * Formats log lines and writes them to one buffered file, or hands them to a replacement writer
 * when one is set. LOGTRACE and LOGBOX format first; without such a writer the text goes through
 * LogRoute, which tries to open the day's log once, to LogWriteFile, which carries out "*"
 * commands or writes a line. Buffered lines leave by a flush that g_log.flushRule calls for,
 * checked after each line and by a background thread. g_lock guards the file state in g_log.
 */
#include "Core/Log.h"
#include "Core/Clock.h"
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/LogFlush.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/StrUtil.h"
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {
constexpr size_t kStreamBuffer = 64 * 1024;  // lines reach the system at the flushes, not before
// The longest a line waits in the buffer: a process killed a second after its last lines still
// leaves them in the file.
constexpr int64_t kMaxMsToTheSystem = 1000;
constexpr int kFlusherLookMs = 250;  // how often the flusher looks at the clock

struct LogState {
    bool routeDecided = false;  // the first LogRoute call has taken the opening decision
    FILE* file = nullptr;
    std::string path;
    int showDate = -1;  // cached [SYS] switches, -1 until read
    int showTime = -1;
    bool firstLineAfterOpen = false;
    bool flushOnEach = false;
    CLogFlushRule flushRule{kMaxMsToTheSystem};
    int diskCommits = 0;
};

// The writer's state; recursive, as an opening writes its own first line.
std::recursive_mutex g_lock;
LogState g_log;
// When set, LOGTRACE and LOGBOX lines go to it alone and no daily log is opened for them.
LogLineWriter g_writer = nullptr;

void Flush(bool toDisk);

// Hands waiting lines to the system once their second is up, also when no next line comes. The
// thread starts with the first log opened and ends with the process (its static destructor).
class CLogFlusher {
public:
    ~CLogFlusher() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Set under m_lock so that the thread cannot miss it between its test of m_stop and
            // its wait. The join must follow, since destroying a running std::thread ends the
            // program.
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    void Start() {
        std::lock_guard<std::mutex> hold(m_lock);
        // Safe to repeat for each opened log: a running thread is kept, and none starts after the
        // stop.
        if (!m_thread.joinable() && !m_stop) m_thread = std::thread([this] { Run(); });
    }

private:
    void Run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(m_lock);
                // m_stop is tested before waiting, because a notification sent before the wait
                // began would be lost.
                if (!m_stop) m_wake.wait_for(hold, std::chrono::milliseconds(kFlusherLookMs));
                if (m_stop) return;
            }
            // The writer's lock only without the flusher's own: an opening starts the flusher while
            // it holds the writer's lock.
            std::lock_guard<std::recursive_mutex> log(g_lock);
            if (g_log.file && g_log.flushRule.Due(KlxTickMs())) Flush(false);
        }
    }
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Defined after g_lock and g_log, so it is destroyed before them and its thread ends while both
// still exist.
CLogFlusher g_flusher;

bool IsCommand(const char* category, const char* word) {
    return category && StrCmpNoCase(category, word, 1) == 0;
}

// The lines to the system; toDisk: committed to the disk as well.
void Flush(bool toDisk) {
    if (!g_log.file) return;
    if (toDisk) {
        LogCommitToDisk(g_log.file);
        ++g_log.diskCommits;
    } else {
        LogFlushToSystem(g_log.file);
    }
    // Both kinds of flush empty the buffer, so the waiting time starts again from here.
    g_log.flushRule.Restart(KlxTickMs());
}

// FileCopy replaces the copy only when complete, so a failed copy keeps the last good LogCpy.tmp.
void CopyLog(const std::string& from, const char* to) { FileCopy(from.c_str(), to); }

// Level 1 starts the file anew, any other level appends. Returns 1 when opened, -1 when a log is
// already open (it stays open) and -2 when the path is empty or cannot be opened.
int OpenLog(const char* path, int level) {
    if (g_log.file) return -1;
    FILE* f = path && *path ? std::fopen(path, level == 1 ? "wb" : "ab") : nullptr;
    g_log.flushRule.Restart(KlxTickMs());
    if (!f) return -2;
    // Must come before the first write to the stream; the C library allows no later change of the
    // buffer.
    std::setvbuf(f, nullptr, _IOFBF, kStreamBuffer);
    g_log.file = f;
    g_flusher.Start();
    g_log.path.assign(path, std::min<size_t>(std::strlen(path), 1000));
    // Set before the opening line is written, so that this line makes WriteLine read the flush
    // switch for the new file.
    g_log.firstLineAfterOpen = true;
    std::string opening = "====== Opening " + g_log.path + " ======";
    LogWriteFile("ACTION-INIT", opening.data(), 0);
    Flush(false);
    return 1;
}

void WriteLine(const char* category, char* text, int level) {
    // Keeps one entry on one line by changing the caller's text in place: "a\r\nb" becomes "a++b".
    for (char* p = text; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = '+';
    KlxClockTime now = KlxLocalNow();
    // Read from the INI once and then kept; a change there takes effect only after LogResetState.
    if (g_log.showDate < 0) g_log.showDate = IniGetBool("SYS", "LogShowDate", 1);
    if (g_log.showTime < 0) g_log.showTime = IniGetBool("SYS", "LogShowTime", 1);
    std::string line = LogBuildLine(category, text, level, g_log.showDate != 0, g_log.showTime != 0, now);
    std::fwrite(line.data(), 1, line.size(), g_log.file);
    if (g_log.firstLineAfterOpen) {
        g_log.firstLineAfterOpen = false;
        g_log.flushOnEach = IniGetBool("SYS", "LogFileFlushOnEach", 0) != 0;
        g_log.flushRule.Restart(KlxTickMs());
    }
    // Error lines do not wait in the buffer, even when the switch for flushing each line is off.
    const bool atOnce = g_log.flushOnEach || CLogFlushRule::IsErrorLine(category, text);
    if (g_log.flushRule.LineWritten(KlxTickMs(), atOnce)) Flush(false);
}

// The day's log under the program folder, when [RELEASE] WriteLog allows one.
void OpenDailyLog() {
    if (!IniGetBool("RELEASE", "WriteLog", 1)) return;
    KlxClockTime today = KlxLocalNow();
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", today.year, today.month, today.day);
    std::string folder = KlxExeDir() + "/logs/" + day;
    MakeDirs(folder.c_str(), 0);
    std::string name = KlxProgramName();
    StrToLower(name.data());
    std::string path = folder + "/" + name + ".log";
    // Appending maps to level 0 and starting over to level 1, the values OpenLog expects.
    int level = IniGetBool("SYS", "LogFileAppend", 1) ? 0 : 1;
    LogWriteFile("*OPENLOG", path.data(), level);
}

}  // namespace

std::string LogBuildLine(const char* category, const char* text, int level, bool showDate, bool showTime,
                         const KlxClockTime& now) {
    // Level 1 gives 'a', 3 gives 'c', and 0 or less a blank.
    char letter = level <= 0 ? ' ' : static_cast<char>('a' + level - 1);
    char date[16] = "";
    char time[32];
    if (category && showDate)
        std::snprintf(date, sizeof date, "%02d%02d%02d|", now.year % 100, now.month, now.day);
    // At 9:05:03.007 with level 2 this gives "09:05:03.007b|"; with the time switched off only
    // "b|" is left.
    if (showTime)
        std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d%c|", now.hour, now.minute, now.second,
                      now.millisecond, letter);
    else
        std::snprintf(time, sizeof time, "%c|", letter);
    std::string line;
    if (category) {
        char column[20];
        // Pads or cuts the category to 16 characters so the columns line up: "ACTION-INIT" gets 5
        // blanks.
        std::snprintf(column, sizeof column, "%-*.*s|", 16, 16, category);
        line = column;
        line += date;
    }
    line += time;
    line += text;
    line += "\r\n";
    return line;
}

// Commands are recognised before anything is written, so a command category never appears as a
// line. Only "*OPENLOG" can answer other than 0; lines that come while no file is open are
// dropped.
int LogWriteFile(const char* category, char* text, int level) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    char none[1] = "";
    if (!text) text = none;
    if (IsCommand(category, "*OPENLOG")) return OpenLog(text, level);
    if (IsCommand(category, "*FLUSH")) {
        Flush(true);
        return 0;
    }
    if (IsCommand(category, "*CLOSE")) {
        if (g_log.file) {
            Flush(true);
            std::fclose(g_log.file);
            g_log.file = nullptr;
            g_log.path.clear();
        }
        return 0;
    }
    if (IsCommand(category, "*COPY")) {
        if (g_log.file) {
            // The copy is made from the file by its path, so lines still in the buffer must reach
            // it first.
            Flush(false);
            CopyLog(g_log.path, "LogCpy.tmp");
        }
        return 0;
    }
    if (g_log.file) WriteLine(category, text, level);
    return 0;
}

int LogRoute(const char* category, char* text, int level) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!g_log.routeDecided) {
        // Set before the attempt, so a nested call cannot start a second one, and a failed or
        // forbidden opening is not repeated for each line. When the attempt succeeds, an
        // "*OPENLOG" as first call finds a log open and gets -1.
        g_log.routeDecided = true;
        OpenDailyLog();
    }
    return LogWriteFile(category, text, level);
}

// out must hold LOG_TEXT_SIZE bytes. A longer text is cut, shown in an error box and reported as
// LOG_TEXT_SIZE - 1 characters; a format error gives an empty text and 0.
int LogFormatV(char* out, const char* overrunTitle, const char* fmt, va_list args) {
    int needed = std::vsnprintf(out, LOG_TEXT_SIZE, fmt ? fmt : "", args);
    if (needed < 0) {
        out[0] = 0;
        return 0;
    }
    if (needed >= LOG_TEXT_SIZE) {
        KlxMsgBox(nullptr, out, overrunTitle, KLX_MB_OK | KLX_MB_ICONERROR);
        return LOG_TEXT_SIZE - 1;
    }
    return needed;
}

int LOGTRACE(const char* category, int level, const char* fmt, ...) {
    char text[LOG_TEXT_SIZE];
    va_list args;
    va_start(args, fmt);
    int n = LogFormatV(text, "LOGTRACE Buffer overrun!", fmt, args);
    va_end(args);
    if (n <= 0) return 0;
    return LogTraceText(category, text, level);
}

int LogTraceText(const char* category, char* text, int level) {
    if (!text || !*text) return 0;
    if (g_writer) return g_writer(category, text, level);
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    int answer = LogRoute(category, text, level);
    // A failed opening is no error for the tracing caller, so it becomes 0; with a file open the
    // negative answer passes through.
    if (answer < 0 && !g_log.file) return 0;
    return answer;
}

void LOGBOX(const char* title, const char* fmt, ...) {
    char text[LOG_TEXT_SIZE];
    va_list args;
    va_start(args, fmt);
    int n = LogFormatV(text, "LOGBOX Buffer overrun!", fmt, args);
    va_end(args);
    if (n <= 0) return;
    // Logged before the box is shown, so the line does not wait for the user to close it. The
    // title and ": " can push it past LOG_TEXT_SIZE, hence the cut.
    std::string logged = std::string(title ? title : "") + ": " + text;
    if (logged.size() >= static_cast<size_t>(LOG_TEXT_SIZE)) logged.resize(LOG_TEXT_SIZE - 1);
    if (g_writer)
        g_writer("MessageBox", logged.data(), 0);
    else
        LogRoute("MessageBox", logged.data(), 0);
    KlxMsgBox(nullptr, text, title, KLX_MB_OK);
}

void LogSetLineWriter(LogLineWriter writer) { g_writer = writer; }

std::string LogOpenPath() {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_log.path;
}

int LogDiskCommits() {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_log.diskCommits;
}

// Returns to the state before the first call, so the next LogRoute decides on the daily log again
// and the INI switches are reread. The replacement writer is kept.
void LogResetState() {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (g_log.file) std::fclose(g_log.file);
    g_log = LogState();
}
