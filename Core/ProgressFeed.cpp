// The progress feed's switch, texts and percentages; the windows are the platform half's.
#include "Core/ProgressFeed.h"
#include "Core/Log.h"
#include "Core/ProgressFeedWindow.h"
#include "Core/Txt.h"

namespace {
int g_enabled = 1;
bool g_unavailable = false;  // the program could not be brought up in the running operation
CTxt g_program;

// The progress window, started when missing. A program that cannot be started or shows no window
// is tried once per operation, so that a missing program costs one attempt and not five seconds
// on every update.
bool FindOrStart() {
    if (TirvaloFindWindow()) return true;
    if (g_unavailable) return false;
    CTxt program;
    TirvaloGetProgram(program);
    if (TirvaloStartProgram(program)) {
        // A dialog that is just being created is found before its items exist: the first text
        // would be lost.
        for (int i = 0; i < 100; ++i) {
            if (TirvaloFindWindow() && TirvaloWindowReady()) return true;
            TirvaloPause(50);
        }
    }
    g_unavailable = true;
    LOGTRACE("Tirvalo", 0, "No progress window from %s: progress not shown for this operation",
             static_cast<const char*>(program));
    return false;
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
    TirvaloSend(line, 1004);
}

int TirvaloUpdate(const char* message, int step, int steps) {
    float percent = TirvaloPercent(step, steps);
    if (percent < -100.0f) {
        g_enabled = 0;
        return 99;
    }
    if (!g_enabled) return 99;
    if (!FindOrStart()) return -1;
    if (percent < 0) {
        TirvaloClose();
        return 1;
    }
    CTxt line;
    TirvaloUpdateText(line, message, step, steps);
    TirvaloSend(line, 1002);
    return 0;
}

int TirvaloUpdate2(const char* message, int innerStep, int innerSteps, int outerStep, int outerSteps) {
    if (!g_enabled) return 99;
    if (!FindOrStart()) return -1;
    CTxt line;
    TirvaloUpdate2Text(line, message, innerStep, innerSteps, outerStep, outerSteps);
    TirvaloSend(line, 1002);
    return 0;
}

int TirvaloClose() {
    g_unavailable = false;
    return TirvaloCloseWindows();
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
    g_unavailable = false;
}
