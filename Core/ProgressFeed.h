#pragma once
// The feed to the progress-window program Tirvalo: finds its dialog among the top-level windows
// (class "#32770", title beginning with TIRVALO in any case), starts the program when it is not
// running, and hands it a caption and text, a one- or two-level progress, or the order to close.
//
// Process-wide state, unlocked (one calling thread): the feed switch (on at start; off for good
// after an update with a step below -100) and the progress window last found. A progress program
// that cannot be started, or whose window does not appear, turns the feed off for the running
// operation: later updates answer -1 at once until TirvaloClose ends the operation. A window found
// is kept for the operation (checked, not searched for again), and progress updates go out at most
// a few times a second: the first and the last step of an operation always, the others when due.
// Natively there are no windows: the updates answer -1 (the window does not appear).
#include <cstdint>

class CTxt;

// Shows "caption\ttext" in the progress window; nothing when the feed is off or no window appears.
void TirvaloText(const char* caption, const char* text);
// One-level progress of step (0-based) of steps; message may be null.
// 0 shown; 1 the windows were closed (a negative percentage); 99 feed off (now or before);
// -1 the window did not appear.
int TirvaloUpdate(const char* message, int step, int steps);
// Two-level progress: inner step of innerSteps within outer step of outerSteps. 0, 99 or -1.
int TirvaloUpdate2(const char* message, int innerStep, int innerSteps, int outerStep, int outerSteps);
// Closes every progress window (command 1003, up to three times per window, 300 ms apart) and
// ends the operation. 1 when the window enumeration ran through.
int TirvaloClose();

// The window-enumeration callbacks (window handle; the second parameter is not read): find stops
// at the first progress window (answer 0), close handles each (answer 1 to go on).
int TirvaloFindProc(void* window, intptr_t unused);
int TirvaloCloseProc(void* window, intptr_t unused);

// Texts and percentages of the updates (shared by the platform halves and the tests).
float TirvaloPercent(int step, int steps);
float TirvaloPercent2(int innerStep, int innerSteps, int outerStep, int outerSteps);
void TirvaloUpdateText(CTxt& out, const char* message, int step, int steps);
void TirvaloUpdate2Text(CTxt& out, const char* message, int innerStep, int innerSteps, int outerStep,
                        int outerSteps);

// The progress program: "Tirvalo.exe" in the folder of the module that holds this code (the
// program, or the library inside a trading platform). Tests name another program (null: default).
void TirvaloSetProgram(const char* path);
int TirvaloGetProgram(CTxt& out);
// Tests only: the switch back on and the operation ended, as at process start.
void TirvaloResetForTests();
