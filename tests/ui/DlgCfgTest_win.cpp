// The configuration dialog on the screen, driven by posted keys and clicks: the parameter it opens
// on, values typed and applied into the INI file and the machine-wide store, Restore, Default and
// the count it returns.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Ini.h"
#include "Core/IniStore.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "DialogDriver.h"
#include "GifFixture.h"
#include "ui/DlgCfg.h"
#include "ui/MemoryBitmap.h"

using namespace uitest;

namespace {

constexpr const char* kRegKey = "KlxCfgDlgTest";
constexpr const char* kCaption = "Cfg Test Settings";

// In a raw string the \n of the help texts stays a backslash and an n, so the definition file
// contains these two characters and turning them into line breaks is left to the dialog. There is
// no Size attribute, which the window position checked further down depends on.
const char* const kDefinition = R"(<Config>
  <SysDef><Title>Cfg Test Settings</Title><AppName>Cfg Test</AppName></SysDef>
  <CfgDef SectionName="Main" Intro="Choose a setting." TreeWidth="30">
    <Sec Name="Analysis">
      <P Name="Len" Type="Int" Dflt="3">Length in bars.\n{Line}\nAt least 1.</P>
      <P Name="Flag" Type="Bool" Dflt="NO">Switch.</P>
      <P Name="Drive" Reg="KlxCfgDlgTest" Type="Text/3" Dflt="C:">Drive of the data.</P>
      <P Name="Pic" Type="Int" Dflt="0">Before.\n{Pic:1}\n{Pic:9}\nAfter.</P>
    </Sec>
    <Sec Name="Closed" Open="0">
      <P Name="Hidden" Type="Int" Dflt="1"/>
    </Sec>
  </CfgDef>
</Config>)";

// The texts of all items of a tree, in order (the test thread's tree, read from the driver).
std::vector<std::string> TreeTexts(HWND tree) {
    // Walks the tree without recursion. The stack holds the siblings still to be visited, and
    // children go first, so that the order is that of the tree read from top to bottom.
    std::vector<std::string> texts;
    std::vector<HTREEITEM> stack;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    while (item) {
        char buffer[256] = "";
        TVITEMA data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        // The tree writes into this local buffer from the test thread. That works because both
        // threads share one process and SendMessage returns only when the tree has answered. Texts
        // over 255 characters are cut.
        data.pszText = buffer;
        data.cchTextMax = sizeof buffer;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        texts.push_back(buffer);
        HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        HTREEITEM next = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
        // Kept before going down to the child. At "Analysis" this puts "Closed" aside, which comes
        // up again only after the four parameters are done.
        if (next) stack.push_back(next);
        if (child) {
            item = child;
        } else if (!stack.empty()) {
            item = stack.back();
            stack.pop_back();
        } else {
            item = nullptr;
        }
    }
    return texts;
}

// Compares the whole text of an item, so the star behind a changed value has to be given as well.
bool TreeHas(DialogDriver& d, const std::string& text) {
    const std::vector<std::string> texts = TreeTexts(d.Control(kCfgIdTree));
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Replaces the value field's text by typing, then presses enter.
void Enter(DialogDriver& d, const std::string& value) {
    // Type sends to whatever window has the focus, so this has to be waited for first.
    d.Focus(kCfgIdValue);
    // Selects everything, so that the first typed character replaces the old value. It is posted
    // like the characters, which keeps it ahead of them in the queue.
    PostMessageW(d.Control(kCfgIdValue), EM_SETSEL, 0, -1);
    d.Type(value + "\r");
}

class CfgDialog : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Skipping in the base class ends only the base function, so without this return the rest
        // would still run for a skipped test.
        if (IsSkipped()) return;
        KlxSetProgramPath(dir.File("CfgDlg.exe").c_str());
        DeleteGlobalAppKey(kRegKey);
        path = dir.File("Cfg.xml");
        std::ofstream(path, std::ios::binary) << kDefinition;
        // Differs from the default of 3, so the tests can tell a restored value from a default
        // one.
        IniWriteString("Main", "Len", "5");
    }
    void TearDown() override {
        WindowTest::TearDown();
        DeleteGlobalAppKey(kRegKey);
        // Done before UseSandbox, while the INI file name still belongs to this test.
        IniStoreForget(KlxIniFileName().c_str());
        wintest::UseSandbox();
    }
    // Has to be called before Run, because the dialog looks the name up when it opens.
    void OpenOn(const char* name) { IniWriteString("CFGDLG", "LastItemName", name); }
    std::string Ini(const char* section, const char* key) {
        CTxt out;
        IniReadTxt(section, key, "(none)", out);
        return static_cast<const char*>(out);
    }
    // Gives the count that DoConfig returns, or -100 if the definition does not load, a value no
    // test expects. Each call loads the definition anew, so a second one starts from what the
    // first has stored.
    int Run(DialogDriver::Script script) {
        CDlgCfg config;
        config.m_baseDir = dir.Path().c_str();
        CTxt err;
        if (config.LoadSysDef(path.c_str(), err) != 0) return -100;
        // Built after loading has succeeded, as its thread would otherwise search ten seconds for
        // a dialog that never comes. It has to exist before DoConfig, which does not return until
        // the dialog is closed.
        DialogDriver driver(kCaption, std::move(script));
        const int result = config.DoConfig(nullptr, nullptr);
        // Waits for the script to finish, so the variables it sets through references can be read
        // once Run returns.
        seen = driver.Seen();
        return result;
    }

    wintest::TempDir dir;
    std::string path;
    wintest::BoxRecorder boxes;
    DialogSeen seen;
};

// Pixels of a row that are drawn in the text colour.
int DarkPixels(const CMemoryBitmap& bitmap, int y) {
    // Counts exact matches with the text colour; the blended edge pixels of smoothed letters are
    // left out.
    int dark = 0;
    for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.Pixel(x, y) == GetSysColor(COLOR_BTNTEXT)) ++dark;
    return dark;
}

}  // namespace

TEST_F(CfgDialog, OpensOnTheLastParameterAndAppliesATypedValue) {
    OpenOn("Len");
    std::string shown, header;
    bool focused = false, applied = false, ruleDrawn = false, underlined = false;
    const int result = Run([&](DialogDriver& d) {
        d.WaitUntil([&] { return d.Control(kCfgIdValue) != nullptr; });
        shown = d.Text(kCfgIdValue);
        focused = d.FocusedWindow() == d.Control(kCfgIdValue);
        wintest::SaveScreenshot("DlgCfg");
        // The help area: introduction, help text and the rule across it.
        RECT help = {};
        GetClientRect(d.Control(kCfgIdHelp), &help);
        CMemoryBitmap helpPixels(help.right, help.bottom);
        // Has the area paint itself into a memory bitmap, so windows lying over the dialog on the
        // screen cannot disturb the result.
        SendMessageW(d.Control(kCfgIdHelp), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(helpPixels.GetHdc()), PRF_CLIENT);
        // Only a line across the area can fill a row almost completely; four pixels may be
        // missing. Rows are read from the top until one qualifies.
        for (int y = 0; y < help.bottom && !ruleDrawn; ++y) ruleDrawn = DarkPixels(helpPixels, y) >= help.right - 4;
        RECT top = {};
        GetClientRect(d.Control(kCfgIdHeader), &top);
        CMemoryBitmap headerPixels(top.right, top.bottom);
        SendMessageW(d.Control(kCfgIdHeader), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(headerPixels.GetHdc()), PRF_CLIENT);
        underlined = DarkPixels(headerPixels, top.bottom - 1) > 40;  // the line under the name

        Enter(d, "7");
        // Typing is merely posted, so the tree is watched until the new value appears with the
        // star of a changed one. Closing comes after that.
        applied = d.WaitUntil([&] { return TreeHas(d, "Len=7*"); });
        d.Click(kCfgIdClose);
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ("5", shown);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(ruleDrawn);
    EXPECT_TRUE(underlined);
    EXPECT_FALSE(seen.closedByDriver);
    EXPECT_EQ("7", Ini("Main", "Len"));
    EXPECT_EQ("Len", Ini("CFGDLG", "LastItemName"));
    EXPECT_EQ("Courier New|16", Ini("CFGDLG", "EditFont"));
    // Exactly one box: storing reports itself once, and neither opening nor closing adds another.
    ASSERT_EQ(1u, wintest::BoxRecorder::Texts().size());
    EXPECT_EQ("Updated Analysis Parameter Len:\r\n5 -> 7", wintest::BoxRecorder::Texts()[0]);
    ASSERT_NE(nullptr, seen.Find(kCfgIdApply));
    // The record was made before the script ran, so the captions are those of the freshly opened
    // dialog. This one shows the default, 3, and not the stored 5.
    EXPECT_EQ("&Default (3)", seen.Find(kCfgIdDefault)->text);
    EXPECT_EQ("(&Apply)", seen.Find(kCfgIdApply)->text);  // nothing entered yet when the dialog showed
}

TEST_F(CfgDialog, RestoreGoesBackToTheOpeningValueAndDefaultToTheDefault) {
    OpenOn("Len");
    bool restored = false;
    EXPECT_EQ(0, Run([&](DialogDriver& d) {
                  d.WaitUntil([&] { return d.Control(kCfgIdValue) != nullptr; });
                  Enter(d, "7");
                  d.WaitUntil([&] { return TreeHas(d, "Len=7*"); });
                  Enter(d, "9");
                  d.WaitUntil([&] { return TreeHas(d, "Len=9*"); });
                  d.Click(kCfgIdRestore);
                  // After storing 7 and then 9, Restore goes back to the 5 from opening and not to
                  // the 7 before. The star stays although the value is the old one again, while
                  // the returned count is 0.
                  restored = d.WaitUntil([&] { return TreeHas(d, "Len=5*"); });
                  d.Click(kCfgIdClose);
              }));
    EXPECT_TRUE(restored);
    EXPECT_EQ("5", Ini("Main", "Len"));

    bool reset = false;
    // A second dialog, which opens with the 5 just written back. The default of 3 differs from it,
    // so this time one change is counted.
    EXPECT_EQ(1, Run([&](DialogDriver& d) {
                  d.WaitUntil([&] { return d.Control(kCfgIdValue) != nullptr; });
                  d.Click(kCfgIdDefault);
                  reset = d.WaitUntil([&] { return TreeHas(d, "Len=3*"); });
                  d.Click(kCfgIdClose);
              }));
    EXPECT_TRUE(reset);
    EXPECT_EQ("3", Ini("Main", "Len"));
}

TEST_F(CfgDialog, MachineWideValueIsWrittenThereAndEscapeCloses) {
    OpenOn("Drive");
    EXPECT_EQ(1, Run([&](DialogDriver& d) {
                  d.WaitUntil([&] { return d.Control(kCfgIdValue) != nullptr; });
                  Enter(d, "e:\\x");
                  // The type Text/3 keeps three characters, so the typed "x" is lost.
                  d.WaitUntil([&] { return TreeHas(d, "Drive=e:\\*"); });
                  // Escape goes to the focused window as a character. Nothing else here closes the
                  // dialog, so closedByDriver being false below shows that the key did it.
                  d.Type("\x1b");
              }));
    EXPECT_FALSE(seen.closedByDriver);
    CTxt stored;
    GetGlobalAppValue("Drive", stored, nullptr, kRegKey, 0);
    EXPECT_STREQ("e:\\", stored);
    EXPECT_EQ("(none)", Ini("Main", "Drive"));
}

TEST_F(CfgDialog, SwitchIsChosenFromItsList) {
    OpenOn("Flag");
    std::string kind;
    EXPECT_EQ(1, Run([&](DialogDriver& d) {
                  d.WaitUntil([&] { return d.Control(kCfgIdValue) != nullptr; });
                  char name[64] = "";
                  GetClassNameA(d.Control(kCfgIdValue), name, sizeof name);
                  kind = name;
                  // Setting the selection from code sends no notification to the dialog, so the
                  // next line posts the one a user's choice would cause.
                  SendMessageW(d.Control(kCfgIdValue), CB_SETCURSEL, 1, 0);
                  PostMessageW(d.Dialog(), WM_COMMAND, MAKEWPARAM(kCfgIdValue, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(d.Control(kCfgIdValue)));
                  // The caption in capitals shows that the dialog has taken in the new choice;
                  // before that a click on Apply would come too early.
                  d.WaitUntil([&] { return d.Text(kCfgIdApply) == "&APPLY"; });
                  d.Click(kCfgIdApply);
                  d.WaitUntil([&] { return TreeHas(d, "Flag=YES*"); });
                  d.Click(kCfgIdClose);
              }));
    EXPECT_STREQ("ComboBox", kind.c_str());
    EXPECT_EQ("YES", Ini("Main", "Flag"));
}

// Apply refuses what Enter refuses: a date that is none, a list over its cap. The box names the
// value, the field is focused for correction and nothing is stored.
TEST_F(CfgDialog, ApplyRefusesAValueAsEnterDoes) {
    // Replaces the definition written by SetUp. Run reads the file at each call, so the cases
    // below get this one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << R"(<Config>
  <SysDef><Title>Cfg Test Settings</Title><AppName>Cfg Test</AppName></SysDef>
  <CfgDef SectionName="Main" Intro="Choose a setting." TreeWidth="30">
    <Sec Name="Analysis">
      <P Name="Since" Type="Date" Dflt="">First day.</P>
      <P Name="Lens" Type="ParInt" Dflt="5">Lengths.</P>
    </Sec>
  </CfgDef>
</Config>)";
    const struct {
        const char* name;
        const char* typed;
        const char* box;  // the start of the box's text
    } cases[] = {{"Since", "garbage", "Invalid Date garbage"},
                 {"Since", "13/45/2025", "Invalid Date 13/45/2025"},
                 {"Lens", "1>20000", "Too many values"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorded texts are shared between the cases, so they are emptied for the count of
        // exactly one box to hold for each.
        wintest::BoxRecorder::Texts().clear();
        OpenOn(c.name);
        bool focused = false;
        EXPECT_EQ(0, Run([&](DialogDriver& d) {
                      d.WaitUntil([&] { return d.Control(kCfgIdValue) != nullptr; });
                      // Set directly and without an enter character, so the value is judged by the
                      // click on Apply alone.
                      SetWindowTextA(d.Control(kCfgIdValue), c.typed);
                      d.Click(kCfgIdApply);
                      d.WaitUntil([&] { return !wintest::BoxRecorder::Texts().empty(); });
                      // Waited for separately, because a recorded box does not yet mean that the
                      // focus is back in the field.
                      focused = d.WaitUntil([&] { return d.FocusedWindow() == d.Control(kCfgIdValue); });
                      d.Click(kCfgIdClose);
                  }));
        ASSERT_EQ(1u, wintest::BoxRecorder::Texts().size());
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the beginning of the text.
        EXPECT_EQ(0u, wintest::BoxRecorder::Texts()[0].rfind(c.box, 0)) << wintest::BoxRecorder::Texts()[0];
        EXPECT_TRUE(focused);
        EXPECT_EQ("(none)", Ini("Main", c.name));
    }
}

TEST_F(CfgDialog, UnknownLastParameterShowsTheTreeAlone) {
    OpenOn("Nope");
    bool topSelected = false, hiddenCollapsed = false;
    std::vector<std::string> texts;
    EXPECT_EQ(0, Run([&](DialogDriver& d) {
                  // The script cannot wait for a value field here, because none is created when no
                  // parameter matches.
                  HWND tree = d.Control(kCfgIdTree);
                  HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
                  // The caret item is the selected one, so this says that the selection rests on
                  // the root.
                  topSelected = root == reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
                  HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
                  HTREEITEM closed = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(first)));
                  // "Closed" has Open="0" and is the sibling after "Analysis". Its child still
                  // appears in the list below, since the items exist whether they are shown or
                  // not.
                  hiddenCollapsed = (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(closed), TVIS_EXPANDED) & TVIS_EXPANDED) == 0;
                  texts = TreeTexts(tree);
                  d.Click(kCfgIdClose);
              }));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(nullptr, seen.Find(kCfgIdValue));
    EXPECT_TRUE(topSelected);
    EXPECT_TRUE(hiddenCollapsed);
    const std::vector<std::string> expected = {"Main", "Analysis", "Len=5", "Flag=NO", "Drive=C:", "Pic=0", "Closed", "Hidden=1"};
    EXPECT_EQ(expected, texts);
    // Without Size: at the top left corner of the screen.
    EXPECT_EQ(0, seen.window.left);
    EXPECT_EQ(0, seen.window.top);
    // Closing without having chosen a parameter leaves the remembered name as it was, even an
    // unknown one.
    EXPECT_EQ("Nope", Ini("CFGDLG", "LastItemName"));
}

TEST_F(CfgDialog, HelpPicturesShowFromTheBaseFolder) {
    OpenOn("Pic");
    // The size of 20 by 10 is unequal on purpose for the check below: it would show exchanged
    // sides as well as a wrong scale.
    const std::vector<unsigned char> gif = giftest::Make(20, 10, {{0, 0, 20, 10, 1, -1, 0}});
    // The name is made of the parameter "Pic" and the 1 from {Pic:1}. The file has to be complete
    // before Run opens the dialog, which the temporary stream ensures by closing at the end of the
    // statement.
    std::ofstream(dir.File("Pic1.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    int pictures = 0;
    RECT shown = {};
    EXPECT_EQ(0, Run([&](DialogDriver& d) {
                  HWND help = d.Control(kCfgIdHelp);
                  // Pictures are child windows of the help area, so the first child means that
                  // they have been set up.
                  d.WaitUntil([&] { return FindWindowExW(help, nullptr, nullptr, nullptr) != nullptr; });
                  // Passing the last child found makes the search go on behind it, until null ends
                  // the loop.
                  for (HWND child = FindWindowExW(help, nullptr, nullptr, nullptr); child;
                       child = FindWindowExW(help, child, nullptr, nullptr)) {
                      ++pictures;
                      GetClientRect(child, &shown);
                  }
                  d.Click(kCfgIdClose);
              }));
    EXPECT_EQ(1, pictures);  // the missing second picture is a question mark
    EXPECT_EQ(20, shown.right);
    EXPECT_EQ(10, shown.bottom);
}
