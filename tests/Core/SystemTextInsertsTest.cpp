// System message texts shown with their inserts filled, never with a bare "%1".
#include <gtest/gtest.h>
#include "Core/SystemTextInserts.h"

// Inserts of different numbers take the same text, so %2!s! and %12 both become D, and a closed
// format between exclamation marks goes with its number. Without text the insert takes one blank
// before it along: "for %1." becomes "for.". A leading %1 has no blank before it, so the blank
// after it stays.
TEST(SystemTextInserts, FilledOrLeftOutWithTheBlankBefore) {
    struct Case {
        const char* text;
        const char* insert;
        const char* expected;
    };
    const Case cases[] = {
        {"Bad EXE format for %1.", "C:\\r\\MonteCarlo.csv", "Bad EXE format for C:\\r\\MonteCarlo.csv."},
        {"Bad EXE format for %1.", nullptr, "Bad EXE format for."},
        {"Bad EXE format for %1.", "", "Bad EXE format for."},
        {"%1 is not a valid Win32 application.", "x.csv", "x.csv is not a valid Win32 application."},
        {"%1 is not a valid Win32 application.", nullptr, " is not a valid Win32 application."},
        {"Disk %2!s! of %12 is full", "D", "Disk D of D is full"},
        {"100% sure, %0 and %% stay, % too", "x", "100% sure, %0 and %% stay, % too"},
        {"open %1!unclosed", "f", "open f!unclosed"},
        {"ends in %", "f", "ends in %"},
        {"", "f", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FillSystemTextInserts(c.text, c.insert), c.expected) << c.text;
}
