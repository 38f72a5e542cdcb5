// The progress feed's switch, texts and percentages; the windows are the platform half's.
#include "Core/ProgressFeed.h"
#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/ProgressFeedWindow.h"
#include "Core/Txt.h"

namespace {
const TirvaloWindowCalls kPlatformCalls = {TirvaloFindWindow,   TirvaloWindowAlive, TirvaloWindowReady,
                                           TirvaloStartProgram, TirvaloSend,        TirvaloCloseWindows,
                                           TirvaloPause};
// Loops call the updates thousands of times (every hundred lines of a file, every group): a window
// message costs far more than the step it reports, so progress goes out a few times a second.
const int64_t kUpdateEveryMs = 250;

const TirvaloWindowCalls* g_calls = &kPlatformCalls;
int g_enabled = 1;
bool g_unavailable = false;  // the program could not be brought up in the running operation
bool g_found = false;        // the platform half keeps a progress window found in this operation
int64_t g_lastProgressMs = -1;  // when the last progress of this operation went out (-1: none yet)
CTxt g_program;

// The progress window, started when missing. The window found is kept for the operation and only
// checked, not searched again among all the windows (a search reads the title of every top-level
// window). A program that cannot be started or shows no window is tried once per operation, so
// that a missing program costs one attempt and not five seconds or a search on every update.
bool FindOrStart() {
    if (g_unavailable) return false;
    if (g_found && g_calls->windowAlive()) return true;
    g_found = g_calls->findWindow();
    if (g_found) return true;
    CTxt program;
    TirvaloGetProgram(program);
    if (g_calls->startProgram(program)) {
        // A dialog that is just being created is found before its items exist: the first text
        // would be lost.
        for (int i = 0; i < 100; ++i) {
            if (g_calls->findWindow() && g_calls->windowReady()) return g_found = true;
            g_calls->pause(50);
        }
    }
    g_unavailable = true;
    LOGTRACE("Tirvalo", 0, "No progress window from %s: progress not shown for this operation",
             static_cast<const char*>(program));
    return false;
}

// Whether a progress update is worth a message now: the first of an operation and the last step
// always go out, the ones in between at most every kUpdateEveryMs. A skipped update counts as shown.
bool ProgressDue(bool lastStep) {
    int64_t now = KlxTickMs();
    if (!lastStep && g_lastProgressMs >= 0 && now - g_lastProgressMs < kUpdateEveryMs) return false;
    g_lastProgressMs = now;
    return true;
}

void EndOperation() {
    g_unavailable = false;
    g_found = false;
    g_lastProgressMs = -1;
}
}  // namespace

float TirvaloPercent(int step, int steps) {
    int n = step + 1;
    return steps <= 1 ? 50.0f : static_cast<float>(n) * 100.0f / static_cast<float>(steps + 1);
}

float TirvaloPercent2(int innerStep, int innerSteps, int outerStep, int outerSteps) {
    float p =
        innerSteps <= 1 ? 50.0f : static_cast<float>(innerStep) * 100.0f / static_cast<float>(innerSteps + 1);
    if (innerSteps > 1 && outerSteps > 1) {
        float share = 100.0f / static_cast<float>(outerSteps);
        p = share * p * 0.01f + static_cast<float>(outerStep) * 100.0f / static_cast<float>(outerSteps);
    }
    return p < 0 ? 0.0f : p;
}

void TirvaloUpdateText(CTxt& out, const char* message, int step, int steps) {
    double percent = TirvaloPercent(step, steps);
    if (message)
        out.Format("%.1f\t%d of %d - %s", percent, step + 1, steps, message);
    else
        out.Format("%.1f\t%d of %d", percent, step + 1, steps);
}

void TirvaloUpdate2Text(CTxt& out, const char* message, int innerStep, int innerSteps, int outerStep,
                        int outerSteps) {
    double percent = TirvaloPercent2(innerStep, innerSteps, outerStep, outerSteps);
    if (message)
        out.Format("%.1f\t%d of %d: %d of %d - %s", percent, outerStep + 1, outerSteps, innerStep + 1,
                   innerSteps, message);
    else
        out.Format("%.1f\t%d of %d: %d of %d", percent, outerStep + 1, outerSteps, innerStep + 1, innerSteps);
}

void TirvaloText(const char* caption, const char* text) {
    if (!g_enabled || !FindOrStart()) return;
    CTxt line;
    line.Format("%s\t%s", caption ? caption : "", text ? text : "");
    g_calls->send(line, 1004);
}

int TirvaloUpdate(const char* message, int step, int steps) {
    float percent = TirvaloPercent(step, steps);
    if (percent < -100.0f) {
        g_enabled = 0;
        return 99;
    }
    if (!g_enabled) return 99;
    if (percent < 0) {
        if (!FindOrStart()) return -1;
        TirvaloClose();
        return 1;
    }
    // An update that is not due yet touches no window: even checking the one found costs more
    // than most steps it would report.
    if (g_unavailable) return -1;
    if (!ProgressDue(step + 1 >= steps)) return 0;
    if (!FindOrStart()) return -1;
    CTxt line;
    TirvaloUpdateText(line, message, step, steps);
    g_calls->send(line, 1002);
    return 0;
}

int TirvaloUpdate2(const char* message, int innerStep, int innerSteps, int outerStep, int outerSteps) {
    if (!g_enabled) return 99;
    if (g_unavailable) return -1;
    if (!ProgressDue(innerStep + 1 >= innerSteps)) return 0;
    if (!FindOrStart()) return -1;
    CTxt line;
    TirvaloUpdate2Text(line, message, innerStep, innerSteps, outerStep, outerSteps);
    g_calls->send(line, 1002);
    return 0;
}

int TirvaloClose() {
    EndOperation();
    return g_calls->closeWindows();
}

void TirvaloSetProgram(const char* path) { g_program = path; }

int TirvaloGetProgram(CTxt& out) {
    if (g_program.IsFilled()) {
        out = g_program;
    } else {
        TirvaloModuleFolder(out);
        out += "/Tirvalo.exe";
    }
    return out.GetLength();
}

void TirvaloResetForTests() {
    g_enabled = 1;
    EndOperation();
}

void TirvaloSetWindowCallsForTests(const TirvaloWindowCalls* calls) {
    g_calls = calls ? calls : &kPlatformCalls;
    EndOperation();
}
