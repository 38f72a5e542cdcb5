#pragma once
// The log of every component: LOGTRACE(category, level, format, ...) writes one line into the
// day's log file "<program folder>/logs/YYYYMMDD/<program>.log", opened by the first call of the
// process when [RELEASE] WriteLog is YES.
//
// A line: the category cut or padded to 16 characters and '|' (when a category is given), the date
// YYMMDD and '|' (when [SYS] LogShowDate is YES), the time HH:MM:SS.mmm (when [SYS] LogShowTime is
// YES) with the level letter (blank for level 0 or below, 'a' for 1, 'b' for 2 ...) and '|', then
// the text with every CR and LF turned into '+', ended by CR LF.
//
// Categories that are commands to the writer (compared ignoring case; the text is the argument):
//   "*OPENLOG" opens the file named by the text (level 1 empties it, others append): 1 opened,
//              -1 a log is open already, -2 it cannot be opened;
//   "*FLUSH"   flushes the log: 0;
//   "*CLOSE"   flushes and closes the log, later lines are dropped until an "*OPENLOG": 0;
//   "*COPY"    flushes the log and copies it to "LogCpy.tmp" in the current folder: 0.
// The lines go to the system after every line when [SYS] LogFileFlushOnEach is YES, otherwise after
// more than 20 lines or more than a second since the last flush (a thread of the writer sees to it
// when no next line comes), and at once after a line that tells of an error; "*FLUSH" and "*CLOSE"
// also commit the file to the disk (Core/LogFlush.h). Date and time come from Core/Clock.h; the
// writer's state is guarded by one lock.
#include <cstdarg>
#include <string>

struct KlxClockTime;

constexpr int LOG_TEXT_SIZE = 10000;  // bytes of the formatting buffer: texts keep 9999 characters

// Formats the text and hands it to the line writer (LogRoute, or a library's own writer). Returns
// the writer's answer: 0 for a line (also when no log is open), a control word's result; from
// LogRoute a negative answer while no log is open becomes 0. An empty text is not logged: 0.
int LOGTRACE(const char* category, int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Hands a text formatted already to the line writer, as LOGTRACE does after formatting (Core/LogLine.h
// builds the lines of every bar without a formatted print). text is changed in place.
int LogTraceText(const char* category, char* text, int level);
// Logs "<title>: <text>" under the category "MessageBox", then shows the text in a box with the
// title and an OK button (Core/MsgBox.h). An empty text shows nothing.
void LOGBOX(const char* title, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Opens the log at its first call in the process, then hands the line to LogWriteFile.
int LogRoute(const char* category, char* text, int level);
// The writer: a control word or one line. text is changed in place (line breaks become '+').
int LogWriteFile(const char* category, char* text, int level);

// Formats into out (LOG_TEXT_SIZE bytes). A text that does not fit is cut to its first 9999
// characters and shown in an error box titled overrunTitle. Returns the length of out.
int LogFormatV(char* out, const char* overrunTitle, const char* fmt, va_list args);

// One log line as the writer writes it, CR LF included; category null: no category column.
std::string LogBuildLine(const char* category, const char* text, int level, bool showDate, bool showTime,
                         const KlxClockTime& now);

// The libraries hand their lines to a writer of their own; null: LogRoute.
using LogLineWriter = int (*)(const char* category, char* text, int level);
void LogSetLineWriter(LogLineWriter writer);

// The path of the open log, empty while none is open.
std::string LogOpenPath();
// How often the log was committed to the disk since the process started (or LogResetState).
int LogDiskCommits();
// Closes the log and forgets every decision taken (opening, cached switches), as at process start.
void LogResetState();
