#include "backtest/LogWriteDaily.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "Core/Clock.h"
#include "Core/FileCommit.h"
#include "Core/StrUtil.h"
#include "backtest/BtServices.h"

namespace {

constexpr int kPathMax = 1000;
constexpr int kFlushLines = 20;
constexpr int64_t kFlushMs = 10000;

struct DailyLogState {
    std::string root = "C:/VNTRMgr";
    std::string name = "KLX_BT";
    FILE* file = nullptr;
    char path[kPathMax + 1] = "";
    bool firstCallDone = false;
    int lineCount = 0;
    bool timerStarted = false;
    int64_t timerMs = 0;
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

// The flush of the flush rule hands the lines to the system: they survive a crash of the process.
// Only the controls commit them to the disk as well: a commit per 20 lines cost twenty times the
// recording of a bar.
void Flush(DailyLogState& s, bool toDisk) {
    if (s.file) {
        fflush(s.file);
        ++s.flushes;
        if (toDisk) {
            FlushFileToDisk(s.file);
            ++s.diskCommits;
        }
    }
    s.lineCount = 0;
    s.timerStarted = true;
    s.timerMs = KlxTickMs();
}

void WriteLine(DailyLogState& s, const char* category, char* text, int level) {
    for (char* c = text; *c; ++c) {
        if (*c == '\r' || *c == '\n') *c = '+';
    }
    if (s.showTime < 0) s.showTime = IniGetBool("SYS", "LogShowTime", 1);
    char timeColumn[32] = "";
    if (s.showTime) {
        const KlxClockTime now = KlxLocalNow();
        const char letter = level <= 0 ? ' ' : static_cast<char>(0x60 + level);
        snprintf(timeColumn, sizeof timeColumn, "%02d:%02d:%02d.%03d%c|", now.hour, now.minute, now.second,
                 now.millisecond, letter);
    }
    std::string line;
    if (category) {
        char head[20];
        snprintf(head, sizeof head, "%-*.*s|", 16, 16, category);
        line = head;
    }
    line += timeColumn;
    line += text;
    line += "\r\n";
    fwrite(line.data(), 1, line.size(), s.file);

    ++s.lineCount;
    if (!s.timerStarted) {
        s.flushOnEach = IniGetBool("SYS", "LogFileFlushOnEach", 0);
        s.timerStarted = true;
        s.timerMs = KlxTickMs();
    }
    if (s.flushOnEach || KlxTickMs() - s.timerMs > kFlushMs || s.lineCount > kFlushLines) Flush(s, false);
}

int OpenLog(DailyLogState& s, const char* path, int level) {
    if (s.file) return -1;
    s.lineCount = 0;
    s.timerStarted = false;
    if (!path || !*path) return -2;
    FILE* f = fopen(path, level == 1 ? "wb" : "ab");
    if (!f) return -2;
    setvbuf(f, nullptr, _IONBF, 0);  // each line goes to the system at once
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

int LogWriteDaily(const char* category, char* text, int level) {
    std::lock_guard<std::mutex> hold(StateLock());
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

void LogWriteDailyReset() {
    std::lock_guard<std::mutex> hold(StateLock());
    DailyLogState& s = State();
    if (s.file) fclose(s.file);
    s.file = nullptr;
    s.path[0] = 0;
    s.firstCallDone = false;
    s.lineCount = 0;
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
