#include "backtest/LogWriteDaily.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "Core/Clock.h"
#include "Core/LogFlush.h"
#include "Core/StrUtil.h"
#include "backtest/BtServices.h"

namespace {

constexpr int kPathMax = 1000;

// Lines are not counted: the block decides, so that the trace lines of a bar cost no system call.
CLogFlushRule DailyFlushRule() { return CLogFlushRule(CLogFlushRule::kMaxMsBetweenFlushes, 0); }

struct DailyLogState {
    std::string root = "C:/VNTRMgr";
    std::string name = "KLX_BT";
    FILE* file = nullptr;
    char path[kPathMax + 1] = "";
    bool firstCallDone = false;
    CLogFlushRule flushRule = DailyFlushRule();
    bool timerStarted = false;
    int flushOnEach = 0;
    int showTime = -1;  // -1: not read yet
    int flushes = 0;      // flushes by the flush rule and the controls
    int diskCommits = 0;  // commits to the disk ("*FLUSH", "*CLOSE")
};

DailyLogState& State() {
    static DailyLogState state;
    return state;
}

// Platform threads log at the same time: one line (or control) at a time.
std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

std::atomic<bool> g_processEnding{false};

// The flush of the flush rule hands the lines to the system: from then on they survive a crash of
// the process. Only the controls commit them to the disk as well: a commit per 20 lines cost
// twenty times the recording of a bar, and a system call per line (the verbose recorders log
// five lines a bar) ten times.
void Flush(DailyLogState& s, bool toDisk) {
    if (s.file) {
        if (toDisk) {
            LogCommitToDisk(s.file);
            ++s.diskCommits;
        } else {
            LogFlushToSystem(s.file);
        }
        ++s.flushes;
    }
    s.timerStarted = true;
    s.flushRule.Restart(KlxTickMs());
}

// Appends text to the line being built at out[at], cut at the line's end: the new length.
size_t Append(char* out, size_t at, size_t capacity, const char* text, size_t length) {
    const size_t n = length < capacity - at ? length : capacity - at;
    std::memcpy(out + at, text, n);
    return at + n;
}

void WriteLine(DailyLogState& s, const char* category, char* text, int level) {
    size_t textLength = strcspn(text, "\r\n");  // the C library looks at many characters a step
    while (text[textLength]) {
        text[textLength] = '+';
        textLength += 1 + strcspn(text + textLength + 1, "\r\n");
    }
    if (s.showTime < 0) s.showTime = IniGetBool("SYS", "LogShowTime", 1);
    // Category column, time column, text and CR LF, in one write to the stream (a line longer than
    // the stack buffer in three). The columns are written by hand: two formatted prints a line
    // cost more than the rest of it.
    char head[64];
    size_t headLength = 0;
    if (category) {  // "%-16.16s|"
        while (headLength < 16 && category[headLength]) {
            head[headLength] = category[headLength];
            ++headLength;
        }
        while (headLength < 16) head[headLength++] = ' ';
        head[headLength++] = '|';
    }
    if (s.showTime) {  // "%02d:%02d:%02d.%03d%c|"
        const KlxClockTime now = KlxLocalNow();
        if (now.hour >= 0 && now.hour < 100 && now.minute >= 0 && now.minute < 100 && now.second >= 0 &&
            now.second < 100 && now.millisecond >= 0 && now.millisecond < 1000) {
            const char letter = level <= 0 ? ' ' : static_cast<char>(0x60 + level);
            const int fields[4] = {now.hour, now.minute, now.second, now.millisecond};
            const char after[4] = {':', ':', '.', letter};
            for (int i = 0; i < 4; ++i) {
                const int v = fields[i];
                if (i == 3) head[headLength++] = static_cast<char>('0' + v / 100);
                head[headLength++] = static_cast<char>('0' + v / 10 % 10);
                head[headLength++] = static_cast<char>('0' + v % 10);
                head[headLength++] = after[i];
            }
            head[headLength++] = '|';
        } else {
            const char letter = level <= 0 ? ' ' : static_cast<char>(0x60 + level);
            headLength += static_cast<size_t>(snprintf(head + headLength, sizeof head - headLength,
                                                       "%02d:%02d:%02d.%03d%c|", now.hour, now.minute,
                                                       now.second, now.millisecond, letter));
        }
    }
    char line[1024];
    size_t at = Append(line, 0, sizeof line, head, headLength);
    if (at + textLength + 2 <= sizeof line) {
        at = Append(line, at, sizeof line, text, textLength);
        at = Append(line, at, sizeof line, "\r\n", 2);
        fwrite(line, 1, at, s.file);
    } else {
        fwrite(line, 1, at, s.file);
        fwrite(text, 1, textLength, s.file);
        fwrite("\r\n", 1, 2, s.file);
    }

    if (!s.timerStarted) {
        s.flushOnEach = IniGetBool("SYS", "LogFileFlushOnEach", 0);
        s.timerStarted = true;
        s.flushRule.Restart(KlxTickMs());
    }
    // A line of level 0 (errors, runs and permutations begun and ended, message boxes) goes to the
    // system at once with those before it: a platform killed right after it leaves it in the log.
    if (s.flushRule.LineWritten(KlxTickMs(), s.flushOnEach != 0 || level <= 0)) Flush(s, false);
}

int OpenLog(DailyLogState& s, const char* path, int level) {
    if (s.file) return -1;
    s.flushRule.Restart(KlxTickMs());
    s.timerStarted = false;
    if (!path || !*path) return -2;
    FILE* f = fopen(path, level == 1 ? "wb" : "ab");
    if (!f) return -2;
    setvbuf(f, nullptr, _IOFBF, kLogWriteDailyBlock);  // a full block goes on by itself
    s.file = f;
    snprintf(s.path, sizeof s.path, "%s", path);
    char line[kPathMax + 40];
    snprintf(line, sizeof line, "====== Opening %s ======", s.path);
    WriteLine(s, "INIT", line, 0);
    Flush(s, false);
    return 1;
}

void FirstCall(DailyLogState& s) {
    s.firstCallDone = true;
    if (!IniGetBool("RELEASE", "WriteLog", 1)) return;
    std::string root = s.root;
    root.push_back(0);
    PathToSlash(root.data());
    root.resize(strlen(root.c_str()));
    const KlxClockTime now = KlxLocalNow();
    char day[16];
    snprintf(day, sizeof day, "%04d%02d%02d", now.year, now.month, now.day);
    const std::string logs = root + "/logs";
    const std::string folder = logs + "/" + day;
    MakeDirs(logs.c_str(), 0);
    MakeDirs(folder.c_str(), 0);
    const std::string path = folder + "/" + s.name + ".log";
    OpenLog(s, path.c_str(), IniGetBool("SYS", "LogFileAppend", 1) ? 0 : 1);
}

bool IsControl(const char* category, const char* control) { return StrCmpNoCase(category, control, 1) == 0; }

}  // namespace

void LogWriteDailySetup(const char* rootFolder, const char* logName) {
    std::lock_guard<std::mutex> hold(StateLock());
    DailyLogState& s = State();
    if (rootFolder) s.root = rootFolder;
    if (logName) s.name = logName;
}

void LogWriteDailyProcessEnding() { g_processEnding = true; }

int LogWriteDaily(const char* category, char* text, int level) {
    std::unique_lock<std::mutex> hold(StateLock(), std::defer_lock);
    if (!g_processEnding.load(std::memory_order_relaxed))
        hold.lock();
    else if (!hold.try_lock())
        return 0;  // held by a thread the system stopped: it is never given back
    DailyLogState& s = State();
    if (!s.firstCallDone) FirstCall(s);
    if (category && category[0] == '*') {
        if (IsControl(category, "*OPENLOG")) return OpenLog(s, text, level);
        if (IsControl(category, "*FLUSH")) {
            Flush(s, true);
            return 0;
        }
        if (IsControl(category, "*CLOSE")) {
            if (s.file) {
                Flush(s, true);
                fclose(s.file);
                s.file = nullptr;
                s.path[0] = 0;
            }
            return 0;
        }
    }
    if (!s.file) return 0;
    char empty[1] = "";
    WriteLine(s, category, text ? text : empty, level);
    return 0;
}

void LogWriteDailyHandOver() {
    std::lock_guard<std::mutex> hold(StateLock());
    LogFlushToSystem(State().file);
}

void LogWriteDailyReset() {
    std::lock_guard<std::mutex> hold(StateLock());
    DailyLogState& s = State();
    g_processEnding = false;
    if (s.file) fclose(s.file);
    s.file = nullptr;
    s.path[0] = 0;
    s.firstCallDone = false;
    s.flushRule = DailyFlushRule();
    s.timerStarted = false;
    s.flushOnEach = 0;
    s.showTime = -1;
    s.flushes = 0;
    s.diskCommits = 0;
}

const char* LogWriteDailyPath() {
    std::lock_guard<std::mutex> hold(StateLock());
    return State().path;
}

int LogWriteDailyFlushes() {
    std::lock_guard<std::mutex> hold(StateLock());
    return State().flushes;
}

int LogWriteDailyDiskCommits() {
    std::lock_guard<std::mutex> hold(StateLock());
    return State().diskCommits;
}
