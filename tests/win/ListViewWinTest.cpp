// Reading (and updating) the list view of another process: the fake peer program's.
#include "WinTestSupport.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include <commctrl.h>

using namespace wintest;

namespace {
// Reads the list view of a separate peer process into a CTxtArray by two routes, LoadFromLC_PID
// and LoadFromLC_Mem. The strings given to FakePeer describe its window: list 2001 with three
// columns and three rows, button 2002 and the empty list 2003. The first route answers the number
// of rows, the second the number of values it rewrote in the control, and both answer a negative
// code on failure. The message argument carries text out, and for LoadFromLC_PID it can also carry
// a row number in.
class PeerListView : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(peer.Ready());
        list = peer.Handle("2001");
        ASSERT_NE(nullptr, list);
    }
    std::vector<std::string> Rows(const CTxtArray& rows) {
        std::vector<std::string> out;
        // A std::string cannot be built from a null pointer, so a null row is shown as a marker in
        // the comparison.
        for (int i = 0; i < rows.GetSize(); ++i)
            out.push_back(rows.GetAtTxt(i) ? rows.GetAtTxt(i) : "(null)");
        return out;
    }
    TempDir dir;
    FakePeer peer{dir,
                  {"top=KlxListPeer" + std::to_string(GetCurrentProcessId()) + "|Strategy Performance",
                   "lv=2001|Symbol;Qty;Price|IBM;100;101.50|MSFT;;20.25|" + std::string(300, 'x') + ";1;2",
                   "btn=2002|Close", "lv=2003|Empty"}};
    HWND list = nullptr;
};
}  // namespace

TEST_F(PeerListView, RowsWithASeparatorAfterEachColumn) {
    CTxtArray rows;
    CTxt msg;
    EXPECT_EQ(3, rows.LoadFromLC_PID(list, msg, 3));
    // The empty quantity of MSFT keeps its separator, so later columns do not shift. With one
    // column, as read below, no separator is added.
    std::vector<std::string> expected = {"IBM|100|101.50|", "MSFT||20.25|", std::string(300, 'x') + "|1|2|"};
    EXPECT_EQ(expected, Rows(rows));
    rows.SetProcessId(peer.Id());
    EXPECT_EQ(3, rows.LoadFromLC_PID(list, msg, 1));
    expected = {"IBM", "MSFT", std::string(300, 'x')};
    EXPECT_EQ(expected, Rows(rows));
}

TEST_F(PeerListView, NumberInTheMessageSelectsThatRow) {
    CTxtArray rows;
    CTxt msg("2");
    EXPECT_EQ(3, rows.LoadFromLC_PID(list, msg, 2));
    // The message counts rows from 1 and the control from 0, so "2" selects item 1. Starting the
    // search at -1 includes item 0.
    EXPECT_EQ(1, SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    msg = "1";
    rows.LoadFromLC_PID(list, msg, 2);
    EXPECT_EQ(0, SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    EXPECT_EQ(-1, SendMessageA(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED));  // the others cleared
}

TEST_F(PeerListView, SharedBlockReadsAndRewritesValues) {
    CTxtArray rows, updates;
    CTxt msg;
    EXPECT_EQ(0, rows.LoadFromLC_Mem(list, msg, 3, nullptr));
    EXPECT_STREQ("Updated 0 Values", msg);
    // Between the columns only, and at most 254 characters a cell.
    std::vector<std::string> expected = {"IBM|100|101.50", "MSFT||20.25", std::string(254, 'x') + "|1|2"};
    EXPECT_EQ(expected, Rows(rows));

    updates.Add("msft|-50");
    updates.Add("AAPL|7");
    // msft matches the row MSFT whatever the case, and its second column becomes -50. AAPL has no
    // row and adds nothing, so the count is 1.
    EXPECT_EQ(1, rows.LoadFromLC_Mem(list, msg, 3, &updates));
    EXPECT_STREQ("Updated 1 Values", msg);
    EXPECT_STREQ("MSFT|-50|20.25", rows.GetAtTxt(1));
    CTxt again;
    rows.LoadFromLC_PID(list, again, 2);
    EXPECT_STREQ("MSFT|-50|", rows.GetAtTxt(1));  // the control holds the new value
}

TEST_F(PeerListView, WrongWindowOrProcess) {
    CTxtArray rows;
    rows.Add("old");
    CTxt msg;
    HWND button = peer.Handle("2002");
    EXPECT_EQ(-1, rows.LoadFromLC_PID(button, msg, 2));
    // The row added beforehand shows that a failed load still empties the array.
    EXPECT_EQ(0, rows.GetSize());
    CTxt expected;
    expected.Format("HWND %p not SysListView32", static_cast<void*>(button));
    EXPECT_STREQ(expected, msg);
    EXPECT_EQ(-1, rows.LoadFromLC_Mem(button, msg, 2, nullptr));
    rows.SetProcessId(0xFFFFFFF0u);  // no such process
    EXPECT_EQ(-3, rows.LoadFromLC_PID(list, msg, 2));
    EXPECT_EQ(0, std::string(msg).find("Cannot access PID "));
    EXPECT_EQ(-3, rows.LoadFromLC_Mem(list, msg, 2, nullptr));
    EXPECT_EQ(0, std::string(msg).find("Cannot access Process (PID="));
}

TEST_F(PeerListView, ControlWithoutItemsIsReadAsAThousandRows) {
    CTxtArray rows;
    CTxt msg;
    // A thousand blank rows come back, so a positive count does not prove that the control has
    // items.
    EXPECT_EQ(1000, rows.LoadFromLC_PID(peer.Handle("2003"), msg, 1));
    EXPECT_STREQ("", rows.GetAtTxt(999));
}
