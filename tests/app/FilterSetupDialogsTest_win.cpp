// The filter and settings dialogs, driven through their controls as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "app/quonel/DlgFilter.h"
#include "app/quonel/DlgSettings.h"
#include "positions/PosSet.h"
#include "../ui/DialogDriver.h"
#include "win/WinTestSupport.h"

namespace {

using uitest::DialogDriver;
using FilterDialog = wintest::WindowTest;
using SettingsDialog = wintest::WindowTest;

// Sets the whole text at once. Windows applies an edit control's typing limit to keystrokes, not
// to text set this way, so this does not test the limits.
void SetText(DialogDriver& d, int id, const char* text) { SetWindowTextA(d.Control(id), text); }

// An absent key reads as "<missing>", which keeps it apart from a key with empty text.
std::string IniText(const char* section, const char* key) {
    CTxt out;
    IniReadTxt(section, key, "<missing>", out);
    return static_cast<const char*>(out);
}

// Another dialog of the thread than the one driven (the file dialog the driven one opened).
struct OtherDialog {
    // The dialog to leave out of the search; it belongs to the same thread and has the same window
    // class as the one looked for.
    HWND driven;
    HWND found = nullptr;
};
// Called by Windows for each top-level window of the thread. FALSE ends the enumeration at the
// first match, TRUE moves on to the next window.
BOOL CALLBACK FindOtherDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<OtherDialog*>(param);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    // "#32770" is the window class of standard Windows dialogs. Asking for a visible one skips a
    // dialog that has been created but not yet shown.
    if (window != search->driven && std::string(cls) == "#32770" && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
// Repeats the enumeration until a second dialog turns up. The result is null if the wait ends
// without one, so callers must check it before posting messages.
HWND WaitOtherDialog(DialogDriver& d, DWORD thread) {
    OtherDialog search{d.Dialog()};
    d.WaitUntil([&] {
        EnumThreadWindows(thread, FindOtherDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

}  // namespace

TEST_F(FilterDialog, CollectsTheCriteriaAndEndsWithApply) {
    CDlgFilter dialog;
    // Set up before Run, because Run returns only once the dialog has ended; the clicks have to
    // come from the driver meanwhile.
    DialogDriver driver("Position Filter", [](DialogDriver& d) {
        SetText(d, kFilterWeekdaysId, "Mon,Fri");
        SetText(d, kFilterIncludedId, "ES,NQ");
        d.Click(kFilterLongsId);
        d.Click(kFilterShortsId);
        // The box clicked last is awaited, so the ticks are in place before the screenshot and
        // before OK reads them. Both boxes may be ticked together.
        d.WaitUntil([&] { return SendMessageW(d.Control(kFilterShortsId), BM_GETCHECK, 0, 0) == BST_CHECKED; });
        wintest::SaveScreenshot("QuonelFilterDialog");
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, dialog.Run(nullptr));
    const auto& seen = driver.Seen();
    ASSERT_TRUE(seen.found);
    // The dialog must have ended through its own button and not because the driver had to close
    // it.
    EXPECT_FALSE(seen.closedByDriver);
    // The ampersands mark the keyboard shortcuts and are part of the compared text, so moving a
    // shortcut fails this test too.
    const std::pair<int, const char*> buttons[] = {{IDOK, "&Apply Filter"},
                                                   {IDCANCEL, "&Close"},
                                                   {kFilterUndoId, "&Undo Filter(Reload)"},
                                                   {kFilterOverlapId, "Filter out &Overlapping Positions"},
                                                   {kFilterLongsId, "&Longs only"},
                                                   {kFilterShortsId, "&Shorts only"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(seen.Find(id), nullptr) << id;
        EXPECT_EQ(text, seen.Find(id)->text);
    }
    // One edit control for each of the eight text criteria; the two sides are check boxes.
    EXPECT_EQ(8, seen.Count("Edit"));
    CTxt text, error;
    ASSERT_EQ(0, dialog.BuildFilterText(text, error));
    // Ten fields with nine bars between them: the symbols are third, the weekdays sixth, and the
    // last two are the ticks for longs and shorts. Fields left blank keep their place.
    EXPECT_STREQ("||ES,NQ|||Mon,Fri|||1|1", text);
}

TEST_F(FilterDialog, ASeparatorInAFieldIsRefusedAndTheDialogStaysOpen) {
    wintest::BoxRecorder boxes;
    CDlgFilter dialog;
    bool stayedOpen = false;
    DialogDriver driver("Position Filter", [&stayedOpen](DialogDriver& d) {
        // The bar parts the fields of the filter text, so one inside the times would push every
        // later field out of place.
        SetText(d, kFilterTimesId, "09:30-10:00|13:00-14:00");
        d.Click(IDOK);
        // A dialog that stays open gives no event to wait for. The pause leaves a wrongly accepted
        // OK time to close it before the check.
        Sleep(500);
        // Noted while the dialog is up, because its window no longer exists once Run has returned.
        stayedOpen = IsWindow(d.Dialog()) && IsWindowVisible(d.Dialog());
        SetText(d, kFilterTimesId, "09:30-10:00,13:00-14:00");
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, dialog.Run(nullptr));
    driver.Seen();
    EXPECT_TRUE(stayedOpen);
    // Exactly one box: the corrected times, parted by a comma, must be accepted without a second
    // one.
    ASSERT_EQ(1u, wintest::BoxRecorder::Texts().size());
    EXPECT_NE(std::string::npos, wintest::BoxRecorder::Texts()[0].find("field Time "));
    EXPECT_STREQ("09:30-10:00,13:00-14:00", dialog.timesOfDay);
}

TEST_F(FilterDialog, UndoAndCloseEndWithTheirResults) {
    const std::pair<int, INT_PTR> cases[] = {{kFilterUndoId, kFilterResultUndo}, {IDCANCEL, IDCANCEL}};
    for (const auto& [button, result] : cases) {
        CDlgFilter dialog;
        // The button is copied under its own name because, before C++20, a lambda cannot capture a
        // structured binding directly.
        DialogDriver driver("Position Filter", [button = button](DialogDriver& d) { d.Click(button); });
        EXPECT_EQ(result, dialog.Run(nullptr)) << button;
        EXPECT_FALSE(driver.Seen().closedByDriver);
    }
}

TEST_F(FilterDialog, TheOverlapFileIsPickedAndACancelledPickKeepsTheDialog) {
    AppIniSandbox sandbox;
    const std::string other = sandbox.File("Other.qonl");
    // A copy in the sandbox gives the picker a file to choose without touching the test data.
    std::filesystem::copy_file(std::string(KLX_TEST_DATA) + "/positions/HandWritten.qonl", other);
    // Taken on the thread that runs the dialog, since the picker it opens is searched for among
    // that thread's windows.
    const DWORD thread = GetCurrentThreadId();
    CDlgFilter dialog;
    bool keptAfterCancel = false, pickerShown = false;
    DialogDriver driver("Position Filter", [&, thread](DialogDriver& d) {
        d.Click(kFilterOverlapId);
        HWND picker = WaitOtherDialog(d, thread);
        // Leaving here keeps both flags false, so a picker that never appears is reported by the
        // checks after Run.
        if (!picker) return;
        // Posted rather than sent, so the driver does not wait inside the picker's own handling of
        // the button.
        PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
        d.WaitUntil([&] { return !IsWindow(picker); });
        // Once the picker is gone, the filter dialog still has to act on the cancelled pick; the
        // pause comes before the look at whether it survived.
        Sleep(200);
        keptAfterCancel = IsWindow(d.Dialog()) != FALSE;
        d.Click(kFilterOverlapId);
        picker = WaitOtherDialog(d, thread);
        if (!picker) return;
        pickerShown = true;
        // The picker starts in the program folder, where the file is.
        SetDlgItemTextA(picker, 0x47c, "Other.qonl");  // the file name box
        PostMessageW(picker, WM_COMMAND, IDOK, 0);
        // If the name is not accepted within five seconds, the picker is photographed and
        // cancelled, so it does not go on blocking the dialog beneath it.
        if (!d.WaitUntil([&] { return !IsWindow(picker); }, 5000)) {
            wintest::SaveScreenshot("QuonelFilterOverlapPickStuck");
            PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // A successful pick ends the filter dialog by itself, with its own result and without Apply.
    EXPECT_EQ(kFilterResultOverlap, dialog.Run(nullptr));
    driver.Seen();
    EXPECT_TRUE(keptAfterCancel);
    EXPECT_TRUE(pickerShown);
    CTxt expected = other.c_str();
    expected.MakeFn();
    // Case is ignored, as Windows file names are not case-sensitive.
    EXPECT_STRCASEEQ(expected, dialog.overlapFile);
}

TEST_F(SettingsDialog, ShowsTheSetAndAppliesTypedValues) {
    AppIniSandbox sandbox;
    wintest::BoxRecorder boxes;
    CPosSet set;
    CTxt error;
    ASSERT_GE(set.Open((std::string(KLX_TEST_DATA) + "/positions/PositionList.csv").c_str(), error, 0), 0) << error;
    CDlgSettings dialog;
    // The dialog holds a plain pointer, so the set must outlive it; declaring the set first
    // ensures that.
    dialog.set = &set;
    int limits[3] = {}, comboItems = 0;
    LRESULT selectedStat = -1;
    bool refusedKeptOpen = false;
    DialogDriver driver("Dialog", [&](DialogDriver& d) {
        limits[0] = static_cast<int>(SendMessageW(d.Control(kSetupDeviationId), EM_GETLIMITTEXT, 0, 0));
        limits[1] = static_cast<int>(SendMessageW(d.Control(kSetupLengthId), EM_GETLIMITTEXT, 0, 0));
        limits[2] = static_cast<int>(SendMessageW(d.Control(kSetupWidthId), EM_GETLIMITTEXT, 0, 0));
        HWND combo = d.Control(kSetupCompareId);
        comboItems = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // The item data holds the statistic's number, which need not equal its place in the list.
        // With nothing selected the index is negative and selectedStat stays -1.
        if (sel >= 0) selectedStat = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
        wintest::SaveScreenshot("QuonelSettingsDialog");
        // The thousands comma makes this no number, so the first OK must be refused.
        SetText(d, kSetupCapitalId, "25,000");
        d.Click(IDOK);
        Sleep(500);
        refusedKeptOpen = IsWindow(d.Dialog()) && IsWindowVisible(d.Dialog());
        SetText(d, kSetupCapitalId, "25000");
        SetText(d, kSetupTimeOfDayId, "30");
        SetText(d, kSetupWidthId, "3");
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, dialog.Run(nullptr));
    const auto& seen = driver.Seen();
    ASSERT_TRUE(seen.found);
    // These are the texts from before the driver typed: the interval reads 15 here, although 30
    // was entered later.
    EXPECT_EQ("15", seen.Find(kSetupTimeOfDayId)->text);
    EXPECT_EQ("2.0", seen.Find(kSetupDeviationId)->text);
    EXPECT_EQ("10", seen.Find(kSetupLengthId)->text);
    EXPECT_EQ("2", seen.Find(kSetupWidthId)->text);
    EXPECT_EQ("5000", seen.Find(kSetupCapitalId)->text);
    EXPECT_EQ("Detailed &Configuration", seen.Find(kSetupDetailedId)->text);
    // The most characters a user can type: four for the deviation, three for the length and two
    // for the width.
    EXPECT_EQ(4, limits[0]);
    EXPECT_EQ(3, limits[1]);
    EXPECT_EQ(2, limits[2]);
    EXPECT_GT(comboItems, 5);
    EXPECT_EQ(6, selectedStat);

    EXPECT_TRUE(refusedKeptOpen);
    ASSERT_EQ(1u, wintest::BoxRecorder::Texts().size());
    EXPECT_EQ(0u, wintest::BoxRecorder::Texts()[0].find("Startup Equity ($): '25,000' is not a number"));
    EXPECT_EQ(30, dialog.timeOfDayInterval);
    EXPECT_EQ(6, dialog.compareStat);
    // OK itself has written this key. The interval's key is looked at only after ApplySetupToSet.
    EXPECT_EQ("3", IniText("CHART", "BBWidth"));
    EXPECT_EQ("25000.0000", IniText("Vostrel", "StartingCapital"));
    // The interval went from 15 to 30 and the capital from 5000 to 25000; either change is enough
    // to ask for a reopen.
    EXPECT_EQ(SetupFollowUp::Reopen, ApplySetupToSet(dialog, set));
    EXPECT_EQ("30", IniText("Vostrel", "TOD_Incr"));
}

TEST_F(SettingsDialog, AMissingDefinitionIsNamedAndTheDialogStaysOpen) {
    AppIniSandbox sandbox;  // no Quonel.xml in the program folder
    wintest::BoxRecorder boxes;
    // An empty set will do, since only the definition file matters here.
    CPosSet set;
    CDlgSettings dialog;
    dialog.set = &set;
    bool stayedOpen = false;
    DialogDriver driver("Dialog", [&stayedOpen](DialogDriver& d) {
        d.Click(kSetupDetailedId);
        // Time for a wrong close to happen before the window is checked; Cancel then ends the
        // dialog in the normal way.
        Sleep(500);
        stayedOpen = IsWindow(d.Dialog()) != FALSE;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.Run(nullptr));
    driver.Seen();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(1u, wintest::BoxRecorder::Texts().size());
    EXPECT_NE(std::string::npos, wintest::BoxRecorder::Texts()[0].find("Quonel.xml"));
}
