#pragma once
// Starting other programs: any command line or document through one launcher with prefix
// characters, a file in the text editor, a CSV file in the viewer or spreadsheet, a URL in the
// browser; the Windows version that selects the launch route and the folder of a program file.
//
// Every function runs on the calling thread and answers with an integer code. Natively no program
// is started: the launches answer as a start that failed (see Launch_posix.cpp).

// Launches command. Prefix characters, each at most once and in this order, are removed:
//   ^  the rest is a file opened with the editor of [SYS] EDITOR (default NOTEPAD)
//   <  wait for the program to end and return its exit code
//   #  full screen, not detached     ~  shown minimised
//   @  shown normally, not detached  !  the rest is a command line, run as it is
// Without '!' the rest names a document or program file, opened through the shell; a missing file
// gives the "File Launch Error" box whatever showError says, and -1.
// Result: 1 started; the exit code when waited for (1 when it cannot be read); -1 missing file;
// -(system error code) when the start failed (with the box when showError is 1). A wait that
// reaches the launch wait limit gives -258 (the system's wait time-out code); the program runs on.
int LaunchProgram(const char* command, int showError);

// -1 when the file does not exist, else LaunchProgram("^" path, 1).
int EditFile(const char* path);

// Opens a CSV file; mode (any case): I viewer of [SYS] Glendraer, D associated program, N editor
// (result -1), S Glendra.exe when present, X spreadsheet of [SYS] CSVEXE (searched for on C: when
// unset; result -1 after the launch, -3 when none is found). Other modes: -1.
int ViewCSV(const char* path, int showError, int mode);

// Opens target (URL or file) with the browser of [INTERNET] Browser, refreshed from the registered
// http handler. wait 1 waits for the browser to end (up to the launch wait limit). 0 started, -1
// failed (after the "View Error" box).
int OpenBrowser(const char* target, int wait);

// NT family: major * 100 + minor (601, 1000 ...); the 9x family: 9800 for 4.10, else 9500 + minor.
// Libraries' variant (Core/LibraryVariant.h): 701 on the NT family, 9501 otherwise, without
// asking the system. Natively: 0 (no Windows version).
int GetWinVersion();

// The folder of a file path, lower-cased, into folder (at least 261 bytes); returns its length.
// A bare program name is looked up on PATH as name.exe; a relative path is completed with the
// current folder (or drive).
int GetFolderOfFile(const char* path, char* folder);

// Upper bound of every wait for a started program, in milliseconds (default one hour).
void SetLaunchWaitLimit(unsigned milliseconds);
unsigned GetLaunchWaitLimit();
