// The configuration dialog's definition without windows: loading, parameter records, value
// normalisation, value lists, storing and help texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Graph/DlgStyles.h"
#include "Core/Ini.h"
#include "Core/IniStore.h"
#include "Core/MsgBox.h"
#include "Core/ProgramFolder.h"
#include "Core/SysValues.h"
#include "Core/TempFolder.h"
#include "ui/DlgCfgDef.h"

#ifdef _WIN32
namespace wintest {
void UseSandbox();
}
#endif

namespace {

// The box replacement is a plain function without state of its own, so the texts live in this
// function's static vector. It outlasts a test, which is why SetUp clears it.
std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Keeps the text and answers OK at once, so that no test stops at a real box. A null text is kept
// as an empty one.
int RecordBox(void*, const char* text, const char*, unsigned) {
    Boxes().push_back(text ? text : "");
    return KLX_IDOK;
}

// A machine-wide key of these tests only.
constexpr const char* kRegKey = "KlxCfgDefTest";

// The tests reach parameters by position: in the first section 0 to 4 are the usable ones, 5 has
// no Name and 6 has no type. Inserting a parameter before these shifts the indexes used below.
const char* const kDefinition = R"(<Config>
  <SysDef><Title>  Test Settings  </Title><AppName>Cfg Test</AppName></SysDef>
  <CfgDef SectionName="Main" Intro="Pick one" TreeWidth="30" Size="50,0">
    <Sec Name="Analysis">
      <P Name="Len" Type="Int" Dflt="5">Length in bars.</P>
      <P Name="Gain" Type="Float/2" Dflt="1.5"/>
      <P Name="Show" Sect="Other" Type="Bool" Dflt="YES"/>
      <P Name="Drive" Reg="KlxCfgDefTest" Type="Text/3" Dflt="C:"/>
      <P Name="Rate" Reg="KlxCfgDefTest" Type="Float/2" Dflt="2"/>
      <P Type="Int" Dflt="1"/>
      <P Name="Odd" Type="Number"/>
    </Sec>
    <Sec><P Name="Lost"/></Sec>
  </CfgDef>
</Config>)";

class CfgDef : public ::testing::Test {
protected:
    // The program path and the machine-wide store are moved into the temporary folder before
    // anything is deleted or read, so each test starts from an empty state.
    void SetUp() override {
        KlxSetProgramPath(m_folder.File("CfgTest.exe").c_str());
        KlxSetMachineValueStore(m_folder.File("machine").c_str());
        DeleteGlobalAppKey(kRegKey);
        Boxes().clear();
        m_previousBox = KlxSetMsgBox(RecordBox);
    }
    void TearDown() override {
        KlxSetMsgBox(m_previousBox);
        DeleteGlobalAppKey(kRegKey);
        // The INI file name is asked for while the program path is still the test's own; after the
        // lines below it could name another file.
        IniStoreForget(KlxIniFileName().c_str());
#ifdef _WIN32
        wintest::UseSandbox();
#else
        KlxSetProgramPath(nullptr);
        KlxSetMachineValueStore(nullptr);
#endif
    }
    // Binary mode keeps the line ends as given. The stream is a temporary that closes at the end
    // of its statement, so the file is complete before its path is returned.
    std::string Write(const char* name, const std::string& text) {
        const std::string path = m_folder.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The fallback "(none)" tells a key that is missing from one that is stored with an empty
    // value.
    std::string Ini(const char* section, const char* key) {
        CTxt out;
        IniReadTxt(section, key, "(none)", out);
        return static_cast<const char*>(out);
    }
    // Loads kDefinition and builds the records of the section "Analysis".
    void LoadItems(CDlgCfgDef& def) {
        CTxt err;
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(0, def.LoadSysDef(Write("def.xml", kDefinition).c_str(), err)) << err.GetData();
        PlainNode* section = def.GetCfgDefNode()->GetChild(0);
        // The result is ignored on purpose: the two parameters that cannot be built return null,
        // and the tests count what remains.
        for (int i = 0; i < section->GetNumChildren(); ++i) def.CreateItem(section->GetChild(i), nullptr, err);
    }

    TempFolder m_folder;
    KlxMsgBoxFn m_previousBox = nullptr;
};

TEST_F(CfgDef, LoadGivesEachResultWithItsMessage) {
    // The smallest definition that loads. The cases before it each leave out or spoil one part of
    // it, so that each result has a single cause.
    const std::string good = "<X><SysDef><Title>T</Title></SysDef><CfgDef SectionName=\"S\"/></X>";
    struct Case {
        const char* name;
        std::string text;  // empty: the file is missing
        int result;
        const char* message;
    } cases[] = {
        {"missing.xml", "", kCfgErrFile, "Cannot open"},
        {"broken.xml", "<X><SysDef></X>", kCfgErrParse, "Parse Erorr in '"},
        {"nosys.xml", "<X><CfgDef SectionName=\"S\"/></X>", kCfgErrNoSysDef,
         "Incomplete System Definition file - SysDef missing ("},
        {"notitle.xml", "<X><SysDef/><CfgDef SectionName=\"S\"/></X>", kCfgErrNoTitle,
         "Incomplete System Definition file - Title missing in SysDef ("},
        {"nocfg.xml", "<X><SysDef><Title>T</Title></SysDef></X>", kCfgErrNoCfgDef,
         "Incomplete System Definition file - CfgDef Section missing ("},
        {"base.xml", "<X><SysDef><Title>T</Title><BaseDir>/no/such/folder</BaseDir></SysDef><CfgDef SectionName=\"S\"/></X>",
         kCfgErrAttribute, "Invalid Base Foldder /no/such/folder\r\n("},
        {"nosect.xml", "<X><SysDef><Title>T</Title></SysDef><CfgDef Intro=\"i\"/></X>", kCfgErrAttribute,
         "Missing SectionName attribute "},
        {"good.xml", good, 0, ""},
    };
    for (const Case& c : cases) {
        CDlgCfgDef def;
        // A case without text gets a path in the temporary folder at which no file was written.
        const std::string path = c.text.empty() ? m_folder.File(c.name) : Write(c.name, c.text);
        CTxt err;
        EXPECT_EQ(c.result, def.LoadSysDef(path.c_str(), err)) << c.name;
        // The buffer may be null when there is no message, and a std::string must not be built
        // from null.
        const std::string message = err.GetData() ? err.GetData() : "";
        // Only the start is compared, because the path or further detail may follow.
        EXPECT_EQ(0u, message.find(c.message)) << c.name << ": " << message;
        // Results below kCfgErrFile must also name the definition file. The missing file has
        // exactly that value, so it is not held to this.
        if (c.result < kCfgErrFile) {
            EXPECT_NE(std::string::npos, message.find(path)) << c.name;
        }
    }
    EXPECT_FALSE(Boxes().empty());  // the reader showed its syntax error
}

TEST_F(CfgDef, LoadTakesTheDefinitionsSettings) {
    CDlgCfgDef def;
    CTxt err;
    ASSERT_EQ(0, def.LoadSysDef(Write("def.xml", kDefinition).c_str(), err));
    // The definition has two blanks on either side of the title, so this also checks that they are
    // trimmed.
    EXPECT_STREQ("Test Settings", def.m_title);
    EXPECT_STREQ("Cfg Test", def.m_appName);
    EXPECT_STREQ("Main", def.m_sectionName);
    EXPECT_STREQ("Pick one", def.m_intro);
    EXPECT_EQ(30, def.m_treePercent);
    EXPECT_EQ(120, def.m_treeWidth);
    EXPECT_EQ(50, def.m_widthPercent);
    EXPECT_EQ(80, def.m_heightPercent);  // a size field of 0 keeps the default

    // Without TreeWidth the tree keeps the share it starts with; a base folder set by the caller wins.
    CDlgCfgDef plain;
    // Set before loading. The definition's own BaseDir does not exist, which the case "base.xml"
    // above shows to be an error, so a successful load proves that it is not even checked when the
    // caller has chosen a folder.
    plain.m_baseDir = "C:/Help";
    ASSERT_EQ(0, plain.LoadSysDef(Write("plain.xml", "<X><SysDef><Title>T</Title><BaseDir>/no/such</BaseDir>"
                                                     "</SysDef><CfgDef SectionName=\"S\"/></X>")
                                      .c_str(),
                                  err));
    EXPECT_EQ(kCfgDefaultTreePercent, plain.m_treePercent);
    EXPECT_EQ(100, plain.m_treeWidth);
    EXPECT_STREQ("C:/Help", plain.m_baseDir);

    // The outermost element's content is not kept: SysDef on top loads with an empty title.
    CDlgCfgDef top;
    EXPECT_EQ(0, top.LoadSysDef(Write("top.xml", "<SysDef><Title>Lost</Title><CfgDef SectionName=\"S\"/></SysDef>").c_str(),
                                err));
    EXPECT_STREQ("", top.m_title);
}

TEST_F(CfgDef, RecordsReadTheirPlaceAndSkipWhatTheyCannotBuild) {
    CDlgCfgDef def;
    LoadItems(def);
    ASSERT_EQ(5, def.GetItemCount());  // no Name: skipped; Type "Number" alone: no type
    // The definition spells it "Len": names are found whatever their case.
    CDlgCfgItem* len = def.FindItem("len");
    ASSERT_NE(nullptr, len);
    EXPECT_STREQ("Main", len->m_sect);  // CfgDef's SectionName
    EXPECT_STREQ("Analysis", len->m_sectTitle);
    EXPECT_STREQ("5", len->m_currTxt);
    // A Sect attribute on the parameter takes the place of the SectionName that "Len" falls back
    // to.
    EXPECT_STREQ("Other", def.FindItem("Show")->m_sect);
    EXPECT_STREQ("YES", def.FindItem("Show")->m_currTxt);

    CTxt err;
    PlainNode* section = def.GetCfgDefNode()->GetChild(0);
    EXPECT_EQ(nullptr, def.CreateItem(section->GetChild(5), nullptr, err));
    // Both failures return null and differ in the message alone: a parameter without a name is
    // passed over silently, an unknown type is reported. The nameless one must come first, while
    // the text is still empty.
    EXPECT_TRUE(err.IsEmpty());
    EXPECT_EQ(nullptr, def.CreateItem(section->GetChild(6), nullptr, err));
    EXPECT_STREQ("Unknown Type in Number", err);

    // Opening reads but does not write, except the float read that writes its normal form.
    EXPECT_EQ("(none)", Ini("Main", "Len"));
    // The stored form has four decimals although the type asks for two; the two apply to the shown
    // text.
    EXPECT_EQ("1.5000", Ini("Main", "Gain"));
}

TEST_F(CfgDef, MachineWideValuesNeverTouchTheIniFile) {
    CDlgCfgDef def;
    LoadItems(def);
    CTxt stored;
    // Read without a default, so the value can only come from the store itself.
    EXPECT_EQ(0, GetGlobalAppValue("Drive", stored, nullptr, kRegKey, 0));
    EXPECT_STREQ("C:", stored);  // created with the default on first read
    EXPECT_EQ("(none)", Ini("Main", "Rate"));  // a float too

    def.SetCurrent(def.FindItem("Drive"));
    CTxt msg;
    ASSERT_EQ(0, def.ChgData(" D:\\data ", msg));
    EXPECT_STREQ("D:\\", def.GetCurrent()->m_enteredTxt);  // trimmed, cut to 3
    EXPECT_EQ(1, def.StoreEntered(msg));
    // The message takes the old text from before the store and the new one after normalising, so
    // the typed "data" does not appear.
    EXPECT_STREQ("Updated Analysis Parameter Drive:\r\nC: -> D:\\", msg);
    GetGlobalAppValue("Drive", stored, nullptr, kRegKey, 0);
    EXPECT_STREQ("D:\\", stored);
    EXPECT_EQ("(none)", Ini("Main", "Drive"));
}

// Each row stores a raw text and expects its normal form. In "5,1,3>4/0.5" the span 3>4 with step
// 0.5 gives 3, 3.5 and 4, which are then sorted in with 5 and 1. In the ParFlt row 0.333 becomes
// 0.33, and in the Color row 300 and -2 are held to 255 and 0. For ParSrc the number in the last
// brackets is what counts.
TEST_F(CfgDef, StoredValuesAreNormalisedByType) {
    struct Case {
        const char* type;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Int", "12abc", "12"},
        {"IntNeg", "-7", "-7"},
        {"Float/3", "2.5", "2.500"},
        {"Flt/Upper", "2.6", "3"},  // Upper is taken as the decimals
        {"Text/8", "ABCDEFGHIJK", "ABCDEFGH"},
        {"Txt/0", "gone", ""},
        {"Bool", "on", "YES"},
        {"Bool", "0", "NO"},
        {"ParInt", "5,1,3>4/0.5", "1,3,3.5,4,5"},
        {"ParFlt", "0.25, 0.5,0.333", "0.25,0.33,0.5"},
        {"ParTxt", "  fast slow ", "fast slow"},
        {"ParSrc", "(H+L)/2(6)", "6"},
        {"Date", "20240315", "3/15/2024"},
        {"Color", "300,-2,7", "255,0,7"},
    };
    for (const Case& c : cases) {
        CDlgCfgDef def;
        const std::string text = std::string("<X><SysDef><Title>T</Title></SysDef><CfgDef SectionName=\"S\"><A Name=\"A\">"
                                             "<P Name=\"K\" Type=\"") +
                                 c.type + "\" Dflt=\"1\"/></A></CfgDef></X>";
        CTxt err;
        ASSERT_EQ(0, def.LoadSysDef(Write("t.xml", text).c_str(), err));
        // Has to come before CreateItem, because a record reads its stored value when it is
        // created. A default of 1 would show up if the stored text were missed.
        IniWriteString("S", "K", c.stored);
        CDlgCfgItem* item = def.CreateItem(def.GetCfgDefNode()->GetChild(0)->GetChild(0), nullptr, err);
        ASSERT_NE(nullptr, item) << c.type;
        EXPECT_STREQ(c.shown, item->m_currTxt) << c.type << " " << c.stored;
        // A new record starts with the entered text equal to the current one, so nothing counts as
        // changed yet.
        EXPECT_STREQ(c.shown, item->m_enteredTxt) << c.type;
    }
}

// Tokens are applied from left to right and add up. In "Int/Bool" the later type sets kind and
// width 4, while the number style set by Int stays.
TEST_F(CfgDef, TypeTokensSetTheValueField) {
    struct Case {
        const char* type;
        int kind, width, decimals;
        uint32_t styles;  // that must be set
    } cases[] = {
        {"Int", kCfgInt, 10, 2, KLX_ES_NUMBER},
        {"Text/Upper", kCfgText, 0, 2, 0},  // the width token is read as a number
        {"Txt/12/Upper/pwd", kCfgText, 12, 2, KLX_ES_UPPERCASE | KLX_ES_PASSWORD},
        {" float / 4 ", kCfgFloat, 10, 4, 0},
        {"Int/Bool", kCfgBool, 4, 2, KLX_ES_NUMBER},  // a later type replaces an earlier one
        {"ParInt/Lower", kCfgParInt, 30, 2, KLX_ES_AUTOHSCROLL | KLX_ES_LOWERCASE},
        {"ParTxt", kCfgParTxt, 45, 2, KLX_ES_AUTOHSCROLL},
        {"ParSrc/Number", kCfgParSrc, 16, 2, KLX_ES_NUMBER},
        {"Color", kCfgColor, 12, 2, 0},
        {"Number/Upper", kCfgNone, 10, 2, 0},
    };
    for (const Case& c : cases) {
        CDlgCfgItem item;
        EXPECT_EQ(c.kind, item.ApplyTypeTokens(c.type)) << c.type;
        EXPECT_EQ(c.width, item.m_width) << c.type;
        EXPECT_EQ(c.decimals, item.m_decimals) << c.type;
        // Masked with the expected bits, so a missing style fails but an additional one goes
        // unnoticed. A row with 0 therefore checks no style at all.
        EXPECT_EQ(c.styles, item.m_style & c.styles) << c.type;
        EXPECT_TRUE(item.m_style & KLX_WS_TABSTOP);
    }
}

// A count of -1 means the result holds a message instead of a list. Spans may run downwards:
// 20>5/5 gives the same values as 5>20/5, and without a step 1 is used. Blank entries and repeats
// are dropped, so "1,1, ,1" is a single value.
TEST_F(CfgDef, ValueListsExpandSortAndStayBounded) {
    struct Case {
        const char* list;
        int count;
        const char* result;
    } cases[] = {
        {"5,1,3>4/0.5", 5, "1,3,3.5,4,5"},
        {"20>5/5", 4, "5,10,15,20"},
        {"2>2", 1, "2"},
        {"3>1", 3, "1,2,3"},
        {"1,1, ,1", 1, "1"},
        {"", -1, "Missing Strategy Input Value(s) in "},
        {" , ", -1, "Missing Strategy Input Value(s) in  , "},
        // Outside input: a tiny step over a wide span is refused instead of filling memory, and a
        // step below the float spacing cannot loop for ever.
        {"0>100000/0.001", -1, "Too many values (more than 10000) in 0>100000/0.001"},
        {"16777216>16777300/0.5", 1, "16777216"},
    };
    for (const Case& c : cases) {
        CTxt result;
        EXPECT_EQ(c.count, CDlgCfgDef::ExpandValueList(kCfgParInt, c.list, result)) << c.list;
        EXPECT_STREQ(c.result, result) << c.list;
    }
}

TEST_F(CfgDef, EnteredValuesChangeStoreAndRestore) {
    IniWriteString("Main", "Len", "5");
    CDlgCfgDef def;
    LoadItems(def);
    CTxt msg;
    // No parameter has been made current yet, so there is nothing to change.
    EXPECT_EQ(-1, def.ChgData("7", msg));
    EXPECT_STREQ("ChgData: Missing current Item", msg);

    def.SetCurrent(def.FindItem("Len"));
    // The leading number is taken and the rest of the text dropped.
    ASSERT_EQ(0, def.ChgData("7 bars", msg));
    EXPECT_STREQ("7", def.GetCurrent()->m_enteredTxt);
    EXPECT_EQ(1, def.CountChanged());
    EXPECT_EQ(1, def.StoreEntered(msg));
    EXPECT_STREQ("Updated Analysis Parameter Len:\r\n5 -> 7", msg);
    EXPECT_EQ("7", Ini("Main", "Len"));
    EXPECT_EQ(0, def.StoreEntered(msg));  // the same text again: stored, nothing to report

    // Back to the value at opening: not changed any more.
    ASSERT_EQ(0, def.ChgData(def.GetCurrent()->m_currTxt, msg));
    // Two comparisons are at work. CountChanged compares with the value at opening, 5, and finds
    // no difference, while StoreEntered compares with what was last stored, 7, and so still has
    // something to write and report.
    EXPECT_EQ(0, def.CountChanged());
    EXPECT_EQ(1, def.StoreEntered(msg));
    EXPECT_EQ("5", Ini("Main", "Len"));

    // A value list that stands for no value changes nothing.
    def.SetCurrent(def.FindItem("Gain"));
    ASSERT_EQ(0, def.ChgData("1.239", msg));
    // Rounded to the two decimals of Float/2, not cut to 1.23.
    EXPECT_STREQ("1.24", def.GetCurrent()->m_enteredTxt);
    // A record outside any definition is enough here, since Normalise needs nothing but the type.
    CDlgCfgItem list;
    list.ApplyTypeTokens("ParInt");
    CDataValue value;
    CTxt out;
    EXPECT_EQ(-1, list.Normalise("", out, value, msg));
}

TEST_F(CfgDef, StoredValueListsAreShownNotTheDefault) {
    const std::string text = "<X><SysDef><Title>T</Title></SysDef><CfgDef SectionName=\"S\"><A Name=\"A\">"
                             "<P Name=\"L\" Type=\"ParInt\" Dflt=\"5\"/><P Name=\"Src\" Type=\"ParSrc\" Dflt=\"Close(1)\"/>"
                             "</A></CfgDef></X>";
    // Stored before the records are built and different from both defaults, so a record that fell
    // back to its default would be noticed.
    IniWriteString("S", "L", "3,1,2");
    IniWriteString("S", "Src", "4");
    CDlgCfgDef def;
    CTxt err;
    ASSERT_EQ(0, def.LoadSysDef(Write("l.xml", text).c_str(), err));
    PlainNode* section = def.GetCfgDefNode()->GetChild(0);
    CDlgCfgItem* list = def.CreateItem(section->GetChild(0), nullptr, err);
    CDlgCfgItem* source = def.CreateItem(section->GetChild(1), nullptr, err);
    ASSERT_TRUE(list && source);
    EXPECT_STREQ("1,2,3", list->m_currTxt);
    EXPECT_STREQ("4", source->m_currTxt);
    // The default "Close(1)" is normalised like a stored value, down to the number in its
    // brackets.
    EXPECT_STREQ("1", source->m_dfltVal.GetValTxtPtr());
    // Restoring writes back what was stored, not the default.
    def.SetCurrent(list);
    ASSERT_EQ(0, def.ChgData(list->m_currTxt, err));
    def.StoreEntered(err);
    // The file held "3,1,2". Storing writes the normal form, so the order changes while the values
    // stay the same.
    EXPECT_EQ("1,2,3", Ini("S", "L"));
}

TEST_F(CfgDef, AValueThatCannotBeWrittenIsReported) {
    CDlgCfgDef def;
    LoadItems(def);
    // The INI file's name is taken by a folder: nothing can be written there.
    IniStoreForget(KlxIniFileName().c_str());
    std::filesystem::remove(KlxIniFileName());
    std::filesystem::create_directory(KlxIniFileName());
    def.SetCurrent(def.FindItem("Len"));
    CTxt msg;
    ASSERT_EQ(0, def.ChgData("9", msg));
    EXPECT_EQ(-1, def.StoreEntered(msg));
    EXPECT_EQ(0u, std::string(msg).find("Cannot write Parameter Len to [Main] in ")) << msg.GetData();
    // Here the call removes the empty folder, which leaves the name free again for the clean-up in
    // TearDown.
    std::filesystem::remove(KlxIniFileName());
}

TEST_F(CfgDef, HelpTextWrapsAndNamesRulesAndPictures) {
    std::string longLine;
    // 30 times five characters make 150, which cannot fit on one line of 80. With the three lines
    // before it that gives the five or more asked for below.
    for (int i = 0; i < 30; ++i) longLine += "word ";
    std::vector<CCfgHelpLine> lines;
    CDlgCfgDef::LayoutHelpText(("First\r\n{Line}\n{pic:2}\n" + longLine).c_str(), lines);
    ASSERT_GE(lines.size(), 5u);
    // The text ends in a carriage return and a line feed, which count as one break and leave no
    // trace in the line.
    EXPECT_STREQ("First", lines[0].text);
    EXPECT_EQ(CCfgHelpLine::kRule, lines[1].kind);
    EXPECT_EQ(CCfgHelpLine::kPicture, lines[2].kind);
    EXPECT_STREQ("2", lines[2].text);
    for (size_t i = 3; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].text.GetLength(), 80) << i;
        // A wrapped line must not begin with the blank it was broken at. The 'x' stands in for an
        // empty line, which has no first character to look at.
        EXPECT_NE(' ', lines[i].text.GetLength() ? lines[i].text[0] : 'x') << i;
    }

    // Help files and pictures beside the definition.
    CDlgCfgDef def;
    LoadItems(def);
    def.m_baseDir = m_folder.Path().generic_string().c_str();
    def.SetCurrent(def.FindItem("Gain"));
    // Gain has no text of its own in the definition, so its help has to come from this file.
    Write("Gain.txt", "From the file.\n{Pic:B}");
    Write("GainB.jpg", "not really a picture");
    CTxt name;
    EXPECT_GT(def.GetHelpFileName(nullptr, name, 1), 0);
    EXPECT_EQ(m_folder.File("Gain.txt"), std::string(name));
    // The picture's name is put after the parameter's: "Gain" and "B" lead to GainB.jpg. No file
    // exists for "C", which gives -1 below.
    EXPECT_GT(def.GetHelpFileName("B", name, 2), 0);
    EXPECT_EQ(m_folder.File("GainB.jpg"), std::string(name));
    EXPECT_EQ(-1, def.GetHelpFileName("C", name, 2));
    ASSERT_EQ(2, def.LoadHelpText(lines));
    EXPECT_STREQ("From the file.", lines[0].text);
    EXPECT_EQ(CCfgHelpLine::kPicture, lines[1].kind);
    // The element's own text comes first.
    def.SetCurrent(def.FindItem("Len"));
    def.LoadHelpText(lines);
    EXPECT_STREQ("Length in bars.", lines[0].text);
}

}  // namespace
