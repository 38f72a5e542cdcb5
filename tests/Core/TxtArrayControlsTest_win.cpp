/*
 * Fills real combo box, list box and header controls through window messages and checks the lines
 * an array reads from them. The fixture makes one message-only parent for each test, and the tests
 * create their controls under it, so destroying the parent also removes the controls. A test runs
 * only after SetUp has shown that such controls can be created.
 */
#include <gtest/gtest.h>
#include "Core/WinPrelude.h"
#include <commctrl.h>
#include <string>
#include "Core/TxtArray.h"

namespace {

// Controls live as children of a message-only window, so nothing is shown. Under wine, child
// controls still need a display (scripts/test provides one); without it the tests are skipped.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 100, 100, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // A parent alone does not prove that child controls can be made, so a throwaway list box
        // is tried first.
        HWND probe = parent ? Child("LISTBOX", 0) : nullptr;
        if (!probe) GTEST_SKIP() << "no window can be created here (no display)";
        DestroyWindow(probe);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there may be no parent.
        if (parent) DestroyWindow(parent);
    }
    HWND Child(const char* cls, DWORD style) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 200, 200, parent, nullptr, nullptr,
                               nullptr);
    }
    HWND parent = nullptr;
};

}  // namespace

TEST_F(Controls, ComboItemsWithDataAndSelection) {
    HWND combo = Child("COMBOBOX", CBS_DROPDOWNLIST);
    ASSERT_NE(combo, nullptr);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
    SendMessageA(combo, CB_SETITEMDATA, 1, 0xABCD12);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    CTxtArray a;
    CTxt msg;
    ASSERT_EQ(a.LoadFromCB(combo, msg), 2);
    // A line holds the text, the item data as eight hex digits (0xABCD12 becomes 00ABCD12) and a
    // star if the item is selected. An unselected item has no field for the star at all.
    EXPECT_STREQ(a.GetAtTxt(0), "first\t00000000\t");
    EXPECT_STREQ(a.GetAtTxt(1), "second\t00ABCD12\t*\t");
}

TEST_F(Controls, ListBoxItemsAndWrongClass) {
    HWND list = Child("LISTBOX", LBS_NOTIFY);
    ASSERT_NE(list, nullptr);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendMessageA(list, LB_SETITEMDATA, 0, 7);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // The height depends on the system's font, so the expected lines take it from the control.
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    CTxtArray a;
    CTxt msg;
    ASSERT_EQ(a.LoadFromLB(list, msg), 2);
    EXPECT_EQ(std::string(a.GetAtTxt(0)), "one\t00000007\t" + std::to_string(height) + "\t*\t");
    // Unlike in the combo box lines, the star's field stays as an empty one, so the line ends in
    // two tabs.
    EXPECT_EQ(std::string(a.GetAtTxt(1)), "two\t00000000\t" + std::to_string(height) + "\t\t");

    // An edit control is a real window of the wrong class: the load must fail with a message about
    // it and still drop the two entries read before.
    HWND edit = Child("EDIT", 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(a.LoadFromLB(edit, msg), -1);
    EXPECT_EQ(std::string(msg).rfind("HWND ", 0), 0u);
    EXPECT_NE(std::string(msg).find(" not ListBox"), std::string::npos);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST_F(Controls, HeaderColumnTitles) {
    // This group of classes includes the header control, whose class must be registered before
    // Child can create one.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    typedef BOOL(WINAPI * InitFn)(const INITCOMMONCONTROLSEX*);
    HMODULE comctl = LoadLibraryA("comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    // The function is looked up at run time, so the test program needs no import library for it;
    // the step through void* avoids compiler warnings about casting between unlike function types.
    auto init =
        reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
    ASSERT_NE(init, nullptr);
    init(&icc);
    HWND header = Child(WC_HEADERA, 0);
    ASSERT_NE(header, nullptr);
    const std::string longTitle(300, 'T');
    const char* titles[] = {"Symbol", "", longTitle.c_str()};
    for (int i = 0; i < 3; ++i) {
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.cxy = 50;
        // The field is not const because the same structure can also receive text; an insert just
        // reads it.
        item.pszText = const_cast<char*>(titles[i]);
        SendMessageA(header, HDM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    CTxtArray a;
    ASSERT_EQ(a.LoadLCHeader(header), 3);
    EXPECT_STREQ(a.GetAtTxt(0), "Symbol");
    EXPECT_STREQ(a.GetAtTxt(1), "");
    // A title of 300 characters comes back as its first 259, and the empty title above keeps its
    // place as an entry.
    EXPECT_EQ(std::string(a.GetAtTxt(2)), longTitle.substr(0, 259));
}
