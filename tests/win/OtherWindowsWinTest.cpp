// Window searches, actions, the window list and processes against the fake peer program
// (tests/fakes/fake_peer.cpp).
#include "WinTestSupport.h"
#include "Core/OtherWindows.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

using namespace wintest;

namespace {
// Searches for windows, acts on controls and lists windows by way of a peer process whose windows
// each test describes in a few strings. The peer writes the messages it receives to a log, and the
// tests compare that log with what the calls were asked to do. Because the log is written by
// another process, a test waits for an expected line or sleeps briefly before counting. Handles
// are compared by their low 16 bits, the form in which the search answers them. Two tests at the
// end use no peer and cover memory use and clipboard text.
uintptr_t Low16(HWND h) { return reinterpret_cast<uintptr_t>(h) & 0xFFFF; }

// The process id in the class name keeps windows of other runs out of a search by class.
std::string UniqueClass(const char* base) { return base + std::to_string(GetCurrentProcessId()); }

class PeerWindows : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    TempDir dir;
    std::string cls = UniqueClass("KlxPeer");
};

// The characters typed into a control, from the peer's record: digits as they come, '>' for a
// right-arrow key.
std::string Typed(const std::string& log, int id) {
    std::string typed;
    for (const std::string& line : ReadLines(log)) {
        // The blank after the id ends the match there, so 100 does not match lines of control
        // 1002. The number that follows is a decimal character code: "CHAR 1002 48" adds the digit
        // 0.
        std::string chr = "CHAR " + std::to_string(id) + " ", key = "KEYDOWN " + std::to_string(id) + " ";
        if (line.compare(0, chr.size(), chr) == 0)
            typed += static_cast<char>(std::stoi(line.substr(chr.size())));
        if (line == key + std::to_string(VK_RIGHT)) typed += '>';
    }
    return typed;
}
}  // namespace

TEST_F(PeerWindows, SearchTakesWindowsInRisingHandleOrder) {
    FakePeer peer(dir, {"top=" + cls + "|&File Manager", "btn=1001|Press me",
                        "top=" + cls + "|Report Two|hidden", "top=" + cls + "|Report Three"});
    ASSERT_TRUE(peer.Ready());
    std::vector<uintptr_t> tops = {Low16(peer.Handle("TOP0")), Low16(peer.Handle("TOP1")),
                                   Low16(peer.Handle("TOP2"))};
    std::vector<uintptr_t> sorted = tops;
    // Handles need not rise in the order of creation, so the expected order is sorted and not
    // taken from TOP0 to TOP2.
    std::sort(sorted.begin(), sorted.end());
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(sorted[n - 1], reinterpret_cast<uintptr_t>(FindWndByClass(cls.c_str(), nullptr, 4, n)));
    EXPECT_EQ(nullptr, FindWndByClass(cls.c_str(), nullptr, 4, 4));
    // The answer is the 16-bit handle, and it addresses the window.
    void* file = FindWndByClass(cls.c_str(), "File", 1, 1);
    EXPECT_EQ(tops[0], reinterpret_cast<uintptr_t>(file));
    char title[100] = "";
    GetWindowTextA(static_cast<HWND>(file), title, sizeof title);
    EXPECT_STREQ("&File Manager", title);
    // Mode 0 skips the hidden report, mode 3 counts it.
    EXPECT_EQ(tops[2], reinterpret_cast<uintptr_t>(FindWndByClass(cls.c_str(), "report", 0, 1)));
    EXPECT_EQ(nullptr, FindWndByClass(cls.c_str(), "report", 0, 2));
    EXPECT_NE(nullptr, FindWndByClass(cls.c_str(), "report", 3, 2));
    EXPECT_EQ(tops[1], reinterpret_cast<uintptr_t>(FindWndByClass(cls.c_str(), "Report Two", 2, 1)));
    // Child controls are windows of the search too.
    EXPECT_EQ(Low16(peer.Handle("1001")),
              reinterpret_cast<uintptr_t>(FindWndByClass("button", "Press me", 2, 1)));
}

TEST_F(PeerWindows, ClickFocusCheckAndTypedDates) {
    FakePeer peer(dir, {"top=" + cls + "|Order Entry", "btn=1001|Send", "edit=1002|", "chk=1003|Confirm",
                        "edit=1004|"});
    ASSERT_TRUE(peer.Ready());
    HWND button = peer.Handle("1001"), edit = peer.Handle("1002"), check = peer.Handle("1003");
    // Only the low 16 bits of the handle count.
    void* button16 = reinterpret_cast<void*>(Low16(button) | 0x50000);
    EXPECT_EQ(0, CtrlAction(button16, 1, 5, 0));
    // The button-up line comes after the button-down line, so once it is in the log both can be
    // counted.
    ASSERT_TRUE(WaitForLine(peer.Log(), "LUP 1001", 2000));
    EXPECT_EQ(1u, LinesStarting(peer.Log(), "LDOWN 1001 5 1 1").size());
    EXPECT_EQ(1u, LinesStarting(peer.Log(), "LUP 1001 5 1 1").size());

    EXPECT_EQ(0, CtrlAction(edit, 2, 0, 0));
    EXPECT_TRUE(WaitForLine(peer.Log(), "FOCUS 1002", 2000));

    // Action 7 sets the state given by the next argument, 1 for checked and 0 for unchecked, and
    // does not merely toggle it.
    EXPECT_EQ(0, CtrlAction(check, 7, 1, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(check, BM_GETCHECK, 0, 0));
    EXPECT_EQ(0, CtrlAction(check, 7, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(check, BM_GETCHECK, 0, 0));

    // 20240315 is typed as month, day and year, with a right arrow after each part: 03, 15, 2024.
    EXPECT_EQ(0, CtrlAction(edit, 5, 20240315, 1));
    Sleep(200);
    EXPECT_EQ("03>15>2024>", Typed(peer.Log(), 1002));
    EXPECT_EQ(1u, LinesStarting(peer.Log(), "LDOWN 1002 1 1 1").size());

    HWND other = peer.Handle("1004");
    // 30 February is no date, so the call answers -2. Its click is still logged, which accounts
    // for the LDOWN at 1 1 below.
    EXPECT_EQ(-2, CtrlAction(other, 5, 20230230, 1));  // clicked, nothing typed
    // 93005 is read as 9:30:05, and each part is padded to two digits: 09, 30, 05. The text
    // expected below holds only this call's keys.
    EXPECT_EQ(0, CtrlAction(other, 8, 20240315, 93005));
    Sleep(200);
    EXPECT_EQ("03>15>2024>09>30>05>", Typed(peer.Log(), 1004));
    EXPECT_EQ(1u, LinesStarting(peer.Log(), "LDOWN 1004 1 1 1").size());
    EXPECT_EQ(1u, LinesStarting(peer.Log(), "LDOWN 1004 10 20 1").size());
}

TEST_F(PeerWindows, PressedButtonStopsWhenTheDialogCloses) {
    // The closeon entry makes the peer close its dialog at the second press of button 1.
    FakePeer peer(dir, {"top=" + cls + "|Save Report", "btn=1|OK", "edit=2|name", "closeon=1|2"});
    ASSERT_TRUE(peer.Ready());
    HWND dialog = peer.Handle("TOP0");
    CTxt error;
    DWORD start = GetTickCount();
    EXPECT_EQ(0, PressDlgButton(dialog, 1, "ok", error, 2));  // up to four presses
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(2u, LinesStarting(peer.Log(), "COMMAND 1 0 1").size());
    // Two presses take at least 900 ms, so there is a pause between them, and the upper bound
    // shows that the remaining presses were not made.
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 3900u);  // fewer than the four presses it may make
}

TEST_F(PeerWindows, PressDlgButtonChecksTheControl) {
    FakePeer peer(dir, {"top=" + cls + "|Save Report", "btn=1|OK", "edit=2|name"});
    ASSERT_TRUE(peer.Ready());
    HWND dialog = peer.Handle("TOP0");
    CTxt error;
    EXPECT_EQ(-5, PressDlgButton(dialog, 77, "OK", error, 0));
    EXPECT_EQ(0, std::string(error).find("Internal Error: Cannot find OK Control (Dlg="));
    // -5 means there is no control with that id; -10 means the control is there but is not the
    // wanted button. Control 2 is an edit field, and control 1 has the title OK instead of Cancel.
    EXPECT_EQ(-10, PressDlgButton(dialog, 2, "OK", error, 0));
    EXPECT_EQ(0, std::string(error).find("Internal Error: Cannot find OK Button (Dlg="));
    EXPECT_EQ(-10, PressDlgButton(dialog, 1, "Cancel", error, 0));
    EXPECT_NE(std::string::npos, std::string(error).find("Title=OK)"));
    // Given -1, the press still reaches button 1, as the COMMAND line shows, and the null title
    // asks for no particular caption. A posted message is handled later, hence the wait.
    EXPECT_EQ(1, PressDlgButton(dialog, -1, nullptr, error, 0));  // posted: the answer of the post
    EXPECT_TRUE(WaitForLine(peer.Log(), "COMMAND 1 0 1", 2000));
}

TEST_F(PeerWindows, WindowListOfOneProcessAndItsId) {
    FakePeer peer(dir, {"top=" + cls + "|Chart Window", "btn=1001|Apply"});
    ASSERT_TRUE(peer.Ready());
    CTxtArray out;
    std::string filter = "!P!" + std::to_string(peer.Id());
    int n = DumpWindowList(out, 1, filter.c_str());
    // Two leading lines plus at least the top window and its button.
    ASSERT_GE(n, 4);
    EXPECT_STREQ(" HWND  THREAD    PID = CLASS:TITLE", out.GetAtTxt(0));
    char top[16], button[16];
    // Lines start with the low 16 bits of the handle as four hexadecimal digits. The closing blank
    // makes the match end with the number.
    std::snprintf(top, sizeof top, "0x%04X ", static_cast<unsigned>(Low16(peer.Handle("TOP0"))));
    std::snprintf(button, sizeof button, "0x%04X ", static_cast<unsigned>(Low16(peer.Handle("1001"))));
    // The blank before and the " = " after stop a process id such as 123 from matching 1234.
    std::string pid = " ";
    pid += std::to_string(peer.Id());
    pid += " = ";
    bool sawTop = false, sawButton = false;
    for (int i = 2; i < n; ++i) {
        std::string line = out.GetAtTxt(i);
        if (line.empty()) continue;
        EXPECT_NE(std::string::npos, line.find(pid)) << line;
        sawTop |= line.find(top) == 0 && line.find(cls + ":Chart Window") != std::string::npos;
        sawButton |= line.find(button) == 0 && line.find("Button:Apply") != std::string::npos;
    }
    EXPECT_TRUE(sawTop);
    EXPECT_TRUE(sawButton);
    EXPECT_EQ(peer.Id(), FindProcessId("FAKE_PEER"));
    EXPECT_EQ(0u, FindProcessId("no-such-program"));
}

TEST(Processes, OwnMemoryInMegabytes) {
    float mb = GetProcessMemMB(1);
    EXPECT_GT(mb, 0.5f);
    EXPECT_LT(mb, 4096.0f);
    EXPECT_EQ(0.0f, GetProcessMemMB(2));
}

TEST(Clipboard, TextOnTheClipboard) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard can be open for only one user at a time, so it is closed before
    // GetClipboardTxt needs it.
    CloseClipboard();
    CTxt text("stale");
    EXPECT_EQ(-2, GetClipboardTxt(nullptr, text));
    // The old text is cleared on failure too, so a caller cannot take stale for clipboard content.
    EXPECT_TRUE(text.IsEmpty());

    const char* trades = "IBM\t100\t101.5\r\nMSFT\t-50\t20.25";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // SetClipboardData needs a movable block, and CF_TEXT a terminated string, hence the extra
    // byte. Once the clipboard has accepted the block the system owns it, so it is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(trades) + 1);
    memcpy(GlobalLock(block), trades, strlen(trades) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    EXPECT_EQ(static_cast<int>(strlen(trades)), GetClipboardTxt(nullptr, text));
    EXPECT_STREQ(trades, text);
}
