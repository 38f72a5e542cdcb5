#pragma once
// LogWriteDaily: the trace-line writer of the trading-platform libraries. LOGTRACE hands each
// formatted line to it (the library installs it as the line writer when it loads).
//
// The file is "<root>/logs/YYYYMMDD/<name>.log" (the local date of the first call), opened at the
// first call of the process when [RELEASE] WriteLog is YES (default YES), emptied first when
// [SYS] LogFileAppend is NO (default YES). A line: the category cut or padded to 16 characters and
// '|' (when a category is given), the time column "HH:MM:SS.mmm" with the level letter and '|'
// (when [SYS] LogShowTime is YES, the default), the text with CR and LF turned into '+', CR LF.
// Lines reach the system (from then on they survive a crash of the process) at each flush: after
// every line when [SYS] LogFileFlushOnEach is YES, otherwise after a line of level 0 or below (errors,
// runs begun and ended, message boxes), at the first line more than 10 seconds after the last flush
// (the flush rule of Core/LogFlush.h), at "*FLUSH" and "*CLOSE" (also at the unload, and at the end
// of the process when no stopped thread holds the writer). The trace lines of levels 1 and up wait
// in a block of kLogWriteDailyBlock bytes that goes to the system whenever it is full: a process
// killed without unloading the library loses at most that much of them. Only "*FLUSH" and "*CLOSE"
// (which every crash line is followed by) commit the file to the disk.
//
// Controls (category compared ignoring case; other categories starting with '*' are ordinary):
//   "*OPENLOG" text = path, level 1 empties the file: 1 opened, -1 a log is open, -2 cannot open;
//   "*FLUSH" commits the file: 0; "*CLOSE" commits and closes it: 0.
// Threads may call at the same time: one lock keeps each line and control whole.

#include <cstddef>

constexpr size_t kLogWriteDailyBlock = 16 * 1024;  // bytes of trace lines that wait at most

// Root folder and log name of this library: "C:/VNTRMgr" and "KLX_BT" for the backtest library,
// "C:/Database/ZUNDA" and "KLX_F1" for the indicator library. Set once when the library loads.
void LogWriteDailySetup(const char* rootFolder, const char* logName);

// One line or a control; text is changed in place (line breaks become '+'). 0 for lines.
int LogWriteDaily(const char* category, char* text, int level);

// Hands the buffered lines to the system now, outside the flush rule and uncounted (for readers of
// the open log: tests).
void LogWriteDailyHandOver();

// The process ends with the other threads stopped wherever they were, one perhaps inside a line:
// from now on a line or control is written only when the writer's lock is free, else dropped.
void LogWriteDailyProcessEnding();

// Closes the file and forgets the first call and the kept switches, as at process start.
void LogWriteDailyReset();
// The path of the open log, "" while none is open.
const char* LogWriteDailyPath();
// How often the file was flushed, and how often committed to the disk, since the last reset (tests
// of the flush rules).
int LogWriteDailyFlushes();
int LogWriteDailyDiskCommits();
