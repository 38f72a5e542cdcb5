/*
 * Builds window records by hand and checks how they are matched and listed, so neither test
 * depends on what is open on the desktop. WindowMatches judges one record by class, title and
 * mode, and FormatWindowList sorts, filters and prints a whole set into a text array. CtrlAction
 * takes a raw handle instead, and its checks cover the codes it returns for unusable handles and
 * dates.
 */
#include <gtest/gtest.h>
#include "Core/OtherWindows.h"
#include "Core/TxtArray.h"
#include "Core/WindowRecords.h"

namespace {
// Thread and process have defaults because the matching rules do not look at them; the list test
// passes its own, as they decide order and grouping.
CWindowRecord Window(uint32_t h16, const char* cls, const char* title, bool visible = true,
                     uint32_t thread = 0x10, uint32_t process = 100) {
    CWindowRecord w;
    w.handle16 = h16;
    w.className = cls;
    w.title = title;
    w.visible = visible;
    w.threadId = thread;
    w.processId = process;
    return w;
}
}  // namespace

TEST(FindWindow, ClassAndTitleRulesByMode) {
    CWindowRecord file = Window(0x40, "TMainForm", "&File Manager");
    CWindowRecord hidden = Window(0x42, "TMainForm", "Report Window", false);
    // The rows fix the title rule of each mode: 0 finds the text anywhere in a visible window's
    // title, 1 wants it at the start, 2 wants the whole title. Mode 3 drops the demand for
    // visibility, so "Report" finds the hidden "Report Window".
    struct Case {
        const CWindowRecord* w;
        const char* cls;
        const char* title;
        unsigned mode;
        bool match;
    } cases[] = {
        {&file, "tmainform", nullptr, 0, true},  // class any case, no title: every window
        {&file, "TMainFormX", nullptr, 0, false},
        {&file, "TMainForm", "File", 1, true},  // '&' removed before comparing
        {&file, "TMainForm", "file manager", 2, true},
        {&file, "TMainForm", "File", 2, false},
        {&file, "TMainForm", "MANAGER", 0, true},
        {&file, "TMainForm", "Manager", 1, false},
        {&hidden, "TMainForm", "Report", 0, false},  // mode 0 wants a visible window
        {&hidden, "TMainForm", "Report", 3, true},
        {&hidden, "TMainForm", "nothing like it", 4, true},  // modes above 3 ignore the title
        {&hidden, "TMainForm", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "/" + (c.title ? c.title : "(null)") + "/" +
                     std::to_string(c.mode));
        EXPECT_EQ(c.match, WindowMatches(*c.w, c.cls, c.title, c.mode));
    }
    // Mode 4 leaves the title out, so the class alone decides; a record without a class is refused
    // even then.
    CWindowRecord noClass = Window(0x44, "", "");
    EXPECT_FALSE(WindowMatches(noClass, "", nullptr, 4));
}

TEST(CtrlAction, RefusesAZeroHandleAndInvalidDates) {
    // The pointer is not null, but its low 16 bits are zero, and that counts as no handle: the
    // answer is -1, as for nullptr.
    void* zeroLow = reinterpret_cast<void*>(static_cast<uintptr_t>(0x30000));
    EXPECT_EQ(-1, CtrlAction(zeroLow, 1, 0, 0));
    EXPECT_EQ(-1, CtrlAction(nullptr, 7, 1, 0));
    void* nowhere = reinterpret_cast<void*>(static_cast<uintptr_t>(0xFFF0));  // no window has it
    EXPECT_EQ(-2, CtrlAction(nowhere, 5, 20230230, 1));                       // 30 February
    EXPECT_EQ(-2, CtrlAction(nowhere, 8, 20240102, 96000));                   // minute 60
    EXPECT_EQ(-2, CtrlAction(nowhere, 8, 18991231, 0));
    // Without a date to reject, the same unused handle gives 0.
    EXPECT_EQ(0, CtrlAction(nowhere, 6, 0, 0));
}

TEST(WindowList, LinesGroupedByThreadWithFilters) {
    std::vector<CWindowRecord> windows = {
        Window(0x0102, "Shell_TrayWnd", "", true, 0x2A, 7),
        Window(0x0044, "TMainForm", "Trade\x01Station", true, 0x1B0C, 1234),
        Window(0x0046, "Button", "OK", true, 0x1B0C, 1234),
        Window(0x8000, "Beyond", "the listed range", true, 0x2A, 7),
    };
    windows[2].parent16 = 0x44;
    windows[2].controlId = 1;
    windows[2].style = 0x50010000;
    windows[2].width = 75;
    windows[2].height = 23;
    CTxtArray out;
    // Seven lines: two of heading, three windows and two blanks. A blank follows the first window
    // of a new thread, so one stands between 0x0044 and 0x0046 although they share a thread.
    ASSERT_EQ(7, FormatWindowList(windows, out, 0, nullptr));
    EXPECT_STREQ(" HWND  PARENT THREAD    PID = CLASS:TITLE", out.GetAtTxt(0));
    EXPECT_STREQ(std::string(62, '=').c_str(), out.GetAtTxt(1));
    // Sorted by thread, then process, then handle; an empty line after each change of thread.
    EXPECT_STREQ("0x0102 0x0000 0x002A      7 = Shell_TrayWnd:", out.GetAtTxt(2));
    EXPECT_STREQ("", out.GetAtTxt(3));
    EXPECT_STREQ("0x0044 0x0000 0x1B0C   1234 = TMainForm:Trade+Station", out.GetAtTxt(4));
    EXPECT_STREQ("", out.GetAtTxt(5));
    EXPECT_STREQ("0x0046 0x0044 0x1B0C   1234 = Button:OK", out.GetAtTxt(6));

    // The array is used again and starts afresh with the new heading. Process 1234 leaves two
    // windows: 2 heading lines + 2 windows + 1 blank = 5.
    EXPECT_EQ(5, FormatWindowList(windows, out, 1 | 2 | 4, "!P!1234"));
    EXPECT_STREQ("   WNDPROC  HWND  THREAD    PID = CLASS:TITLE", out.GetAtTxt(0));
    EXPECT_STREQ(
        "0x00000000 0x0046 0x1B0C   1234 = Button:OK (50010000 00000000 Top=0x0000 ID=1 x0=0, y0=0, "
        "cx=75, cy=23)",
        out.GetAtTxt(4));

    struct Filter {
        const char* filter;
        int lines;
    } filters[] = {
        {"!C!!TMainForm:station", 5}, {"!cXXbutton:O", 5}, {"!W!46", 5}, {"!W!0102", 4}, {"trade", 5},
        {"no such title", 2},         {"!P!99", 2},        {"", 7},
    };
    // Heading and blanks count too: 2 means that no window passed, and 4 for handle 0102 is the
    // heading, its window and one blank.
    for (const Filter& f : filters)
        EXPECT_EQ(f.lines, FormatWindowList(windows, out, 0, f.filter)) << f.filter;
}
