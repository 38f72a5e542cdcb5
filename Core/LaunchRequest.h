#pragma once
// A launch command taken apart into its prefix characters and the rest (shared by the portable
// launcher and its platform halves; tests read it too).
#include "Core/Txt.h"

struct CLaunchRequest {
    bool wait = false;         // '<': wait for the end and answer the exit code
    bool detached = true;      // '#' and '@' start the program attached
    bool showWindow = true;    // the show-window start-up flag
    bool fullScreen = false;   // '#': the run-full-screen start-up flag
    bool minimised = false;    // '~'
    bool commandLine = false;  // '!': text is a command line, else it names a file
    CTxt text;                 // the command after the prefixes
};

// Takes the prefixes of command apart (see LaunchProgram). '^' reads [SYS] EDITOR.
void ParseLaunchCommand(const char* command, CLaunchRequest& request);

// Appends arg to cmd as one command-line argument in double quotes, escaped so that the program's
// argument parser reads it back unchanged (backslashes before a quote doubled, quotes escaped).
void AppendQuotedArg(CTxt& cmd, const char* arg);
// Appends a program path: quoted when it names an existing file (so a path with blanks stays one
// program), else as it is (it may carry its own arguments or be found on the search path).
void AppendProgramPath(CTxt& cmd, const char* program);

// Platform halves (Launch_win.cpp, Launch_posix.cpp).
int LaunchStart(const CLaunchRequest& request, int showError);
bool LaunchFileExists(const char* path);  // a file or folder of that name exists
int LaunchCurrentFolder(CTxt& out);       // the current folder, '/' separators; its length

// The browser: the registered http handler's command without its placeholders and URL words
// ('\\' turned into '/', each kept word followed by a blank); the command line for a target.
void BrowserCommandFromHandler(const char* handler, CTxt& out);
void BuildBrowserCommand(const char* target, CTxt& cmd);
void ShowBrowserError(const char* cmd, int code);
