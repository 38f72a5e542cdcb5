// Keeps wine's desktop open for a whole test run; started once by the test scripts, ended by
// stopping the wine server.
//
// Wine closes the desktop one second after its last program ends and starts its desktop process
// (explorer.exe) again for the next program that needs a window, handing that program's error
// output on to it. Under ctest that output is the test's pipe: the test passed, but ctest waits
// for the pipe until the desktop has been idle for a second, which while other tests keep opening
// windows can be beyond the test's timeout. While this program lives the desktop is never idle, so
// its process is started once, here, with this program's output (the scripts give it none).
//
// Prints "ready" once the desktop is up, then waits until it is ended.
#include <windows.h>
#include <cstdio>

int main() {
    if (!GetDesktopWindow()) {
        std::printf("no desktop\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
