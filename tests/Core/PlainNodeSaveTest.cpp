/*
 * Turns PlainNode trees into XML files and single values into text, then compares the results byte
 * for byte. The SaveXml fixture fixes what the output depends on, namely the current folder, the
 * clock, USERDOMAIN and the message box, and puts them back afterwards. Its tests build a tree
 * below the root node, call PlainNode::SaveXML, read the file as plain text and in places pass
 * that text to CXML, to show that the reader finds the same structure and values. The
 * PlainNodeText tests need no files: they run the escaping, unescaping and typed value converters
 * over tables of inputs and expected texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Core/Clock.h"
#include "Core/PlainNode.h"
#include "Core/XML.h"
#include "DateTimeTestSupport.h"
#include "ScratchFolder.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"
#include "XMLTestSupport.h"

namespace {
// The first line of a saved file under the fixture's clock and machine: 14:03:07 on 2026-12-15
// gives 20261215 and 140307. The reader reports this line as an element named !---, hence the
// first two events in the ReadBack results.
const char* const kHeader = "<!--- Date=\"20261215\" Time=\"140307\" Machine=\"TESTBOX\" -->\r\n";

// Saves run in a fresh current folder (the backup copy goes there) with a fixed clock and machine.
class SaveXml : public ::testing::Test {
protected:
    // The folder, USERDOMAIN and the message box function are kept before they are replaced, so
    // that TearDown can restore them. The clock needs no kept value, as it goes back to system
    // time.
    void SetUp() override {
        m_cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        KlxSetFixedClock(ClockAt(2026, 12, 15, 14, 3, 7));
        // The value is copied into m_domain before SetEnvVar runs, because a pointer from getenv
        // may go stale once the environment changes. m_hadDomain tells an unset variable from one
        // set to an empty text.
        const char* domain = std::getenv("USERDOMAIN");
        m_hadDomain = domain != nullptr;
        if (domain) m_domain = domain;
        SetEnvVar("USERDOMAIN", "TESTBOX");
        ShownBoxes().clear();
        m_box = KlxSetMsgBox(RecordingBox);
        // Needed before the first AddNode: without an owner AddNode returns null, and Add would
        // call SetTag on it.
        root.GetRootNode().SetRootPlain(&root);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time the folder member goes away.
    void TearDown() override {
        KlxSetMsgBox(m_box);
        SetEnvVar("USERDOMAIN", m_hadDomain ? m_domain.c_str() : nullptr);
        KlxUseSystemClock();
        std::filesystem::current_path(m_cwd);
    }
    // Appends, so the order of the calls is the order of the elements in the file. Without content
    // the node stays empty, which lets C be written as <C/>.
    PlainNode* Add(PlainNode* parent, const char* tag, const char* content = nullptr) {
        PlainNode* node = parent->AddNode();
        node->SetTag(tag);
        if (content) node->SetContent(content);
        return node;
    }
    // The top with A (x="1", content hi) and B holding an empty C.
    void BuildSample() {
        // This tag does not reach the file: the node the save starts from is written as ROOT, as
        // kSample shows.
        root.GetRootNode().SetTag("Cfg");
        PlainNode* a = Add(&root.GetRootNode(), "A", "hi");
        a->AddAttr("x", "1");
        PlainNode* b = Add(&root.GetRootNode(), "B");
        Add(b, "C");
    }
    // Parses the text from memory and gives the reader's events as one line. A failed load gives
    // "error" and its code instead, so that it shows up in the comparison of strings.
    static std::string ReadBack(const std::string& text) {
        CXML xml;
        xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES);
        XmlEventLog log;
        const int result = xml.LoadFile(text.c_str(), XmlEventLog::Callback, &log);
        return result == 0 ? log.line : "error " + std::to_string(result);
    }

    TempFolder folder;
    RootPlainNode root;

private:
    std::filesystem::path m_cwd;
    bool m_hadDomain = false;
    std::string m_domain;
    KlxMsgBoxFn m_box = nullptr;
};

// BuildSample saved in full: three blanks per level, CR LF line ends, content on the line of its
// tag, and the self-closing form for a node with neither content nor children.
const std::string kSample = std::string(kHeader) +
                            "<ROOT>\r\n"
                            "   <A x=\"1\">hi</A>\r\n"
                            "   <B>\r\n"
                            "      <C/>\r\n"
                            "   </B>\r\n"
                            "</ROOT>\r\n";
}  // namespace

TEST_F(SaveXml, IndentedTextReadBackByTheReader) {
    BuildSample();
    const std::string path = folder.File("Tree.xml");
    CTxt err;
    // The result counts the nodes written: the top, A, B and C.
    EXPECT_EQ(PlainNode::SaveXML(path.c_str(), err, &root.GetRootNode(), 0, nullptr), 4);
    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text, kSample);
    // The indentation comes back as content: the line break and blanks before the first child are
    // reported as the text of ROOT and of B. Those after a closed child are not reported.
    EXPECT_EQ(ReadBack(text),
              "open !---; end !---; open ROOT; end ROOT; text ROOT [\r\n   ]; open A; attr x=1; end A; text A [hi]; "
              "close A; open B; end B; text B [\r\n      ]; open C; close C; close B; close ROOT");
    // The current folder is the test's own, so a Backup folder here could only come from this
    // save.
    EXPECT_FALSE(std::filesystem::exists("Backup"));
}

TEST_F(SaveXml, EscapesFirstLineOnlyAndEmptyTags) {
    PlainNode* top = &root.GetRootNode();
    // Content is saved up to its first line break, so "second line" is missing from the file. The
    // line break in the attribute below is kept as &#x0A;.
    PlainNode* p = Add(top, "P", "x<y & \"z\"\r\nsecond line");
    p->AddAttr("v", "a\"b&c'd<e>f\tg\xe9\n");
    p->AddAttr("", "unnamed attributes are left out");
    Add(top, "");  // becomes NOTAG
    CTxt err;
    // A null path saves to Save.xml in the current folder. The three nodes are the top, P and the
    // one without a tag.
    EXPECT_EQ(PlainNode::SaveXML(nullptr, err, top, 0, nullptr), 3);
    const std::string text = ReadWholeFile(folder.File("Save.xml"));
    EXPECT_EQ(text, std::string(kHeader) +
                        "<ROOT>\r\n"
                        "   <P v=\"a&quot;b&amp;c&apos;d&lt;e&gt;f&#x09;g&#xE9;&#x0A;\">x&lt;y &amp; &quot;z&quot;</P>\r\n"
                        "   <NOTAG/>\r\n"
                        "</ROOT>\r\n");
    // The replacement tag is set on the node itself, so a save can change the tree.
    EXPECT_STREQ(top->GetChild(1)->GetTag(), "NOTAG");
    EXPECT_EQ(ReadBack(text),
              "open !---; end !---; open ROOT; end ROOT; text ROOT [\r\n   ]; open P; attr v=a\"b&c'd<e>f\tg\xe9\n; end P; "
              "text P [x<y & \"z\"]; close P; open NOTAG; close NOTAG; close ROOT");

    // A backslash in a value is written as its entity: the reader would take the closing quote
    // after a trailing one as an escaped character.
    RootPlainNode paths;
    paths.GetRootNode().AddAttr("Folder", "C:\\Data\\");
    paths.GetRootNode().AddAttr("Quoted", "say \\\"hi\\\"");
    // This top node has no owner: adding attributes and saving it alone work without one, unlike
    // AddNode.
    EXPECT_EQ(PlainNode::SaveXML("Paths.xml", err, &paths.GetRootNode(), 0, nullptr), 1);
    const std::string pathsText = ReadWholeFile(folder.File("Paths.xml"));
    EXPECT_EQ(pathsText, std::string(kHeader) +
                             "<ROOT Folder=\"C:&#x5C;Data&#x5C;\" Quoted=\"say &#x5C;&quot;hi&#x5C;&quot;\"/>\r\n");
    EXPECT_EQ(ReadBack(pathsText),
              "open !---; end !---; open ROOT; attr Folder=C:\\Data\\; attr Quoted=say \\\"hi\\\"; end ROOT; close ROOT");

    // A tree of the top node alone is still a readable file.
    RootPlainNode empty;
    EXPECT_EQ(PlainNode::SaveXML("Empty.xml", err, &empty.GetRootNode(), 0, nullptr), 1);
    const std::string alone = ReadWholeFile(folder.File("Empty.xml"));
    EXPECT_EQ(alone, std::string(kHeader) + "<ROOT/>\r\n");
    EXPECT_EQ(ReadBack(alone), "open !---; end !---; open ROOT; close ROOT");

    // The top node's content.
    empty.GetRootNode().SetContent("only");
    // The same file is written again and its old text replaced. With content, the top changes from
    // <ROOT/> to an opening and a closing tag on one line.
    EXPECT_EQ(PlainNode::SaveXML("Empty.xml", err, &empty.GetRootNode(), 0, nullptr), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("Empty.xml")), std::string(kHeader) + "<ROOT>only</ROOT>\r\n");
}

TEST_F(SaveXml, BackupCopyUnderATimestampedName) {
    BuildSample();
    const std::string path = folder.File("Tree.xml");
    CTxt err;
    // The backup save goes on with the same info record, so the count covers both saves.
    EXPECT_EQ(PlainNode::SaveXML(path.c_str(), err, &root.GetRootNode(), SAVE_BACKUP_COPY, nullptr), 8);
    EXPECT_EQ(ReadWholeFile(path), kSample);
    // The name is made of the date, the time and the file's own name, joined by underscores. The
    // copy holds the same bytes as the main file, header line included.
    EXPECT_EQ(ReadWholeFile(folder.File("Backup/20261215_140307_Tree.xml")), kSample);
}

TEST_F(SaveXml, InfoRecordLimitsAndLogs) {
    BuildSample();
    LogRecorder logged;
    SAVE_INFO info;
    // Depth 1 admits the children of the top and stops before C, one level further down. B still
    // has a child, so it is written as an opening and a closing tag with nothing between them, not
    // as <B/>.
    info.maxDepth = 1;
    info.flags = SAVE_LOG_NODES;
    // The save adds to the count it is given: 10 plus ROOT, A and B makes the 13 expected below.
    info.count = 10;
    CTxt err;
    EXPECT_EQ(PlainNode::SaveXML("Depth.xml", err, &root.GetRootNode(), 0, &info), 13);
    EXPECT_EQ(ReadWholeFile(folder.File("Depth.xml")), std::string(kHeader) +
                                                          "<ROOT>\r\n"
                                                          "   <A x=\"1\">hi</A>\r\n"
                                                          "   <B>\r\n"
                                                          "   </B>\r\n"
                                                          "</ROOT>\r\n");
    EXPECT_TRUE(logged.Contains("Persist|0|PersistSaveIt: [1] A"));

    SAVE_INFO skip;
    // Tags to skip are compared ignoring case, and a skipped node takes its children with it: B
    // and C are left out, which leaves ROOT and A.
    skip.skipTags.Add("b");
    EXPECT_EQ(PlainNode::SaveXML("Skip.xml", err, &root.GetRootNode(), 0, &skip), 2);
    EXPECT_EQ(ReadWholeFile(folder.File("Skip.xml")), std::string(kHeader) +
                                                         "<ROOT>\r\n"
                                                         "   <A x=\"1\">hi</A>\r\n"
                                                         "</ROOT>\r\n");
    // A child of the root node that was deleted keeps its id in the list; the save skips it.
    root.DeleteNode(root.GetChild(0));
    SAVE_INFO all;
    // With -1 the save goes on to C on the second level, so ROOT, B and C are counted now that A
    // is deleted.
    all.maxDepth = -1;
    EXPECT_EQ(PlainNode::SaveXML("Deleted.xml", err, &root.GetRootNode(), 0, &all), 3);
}

TEST_F(SaveXml, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    BuildSample();
    CTxt err;
    const std::string missing = folder.File("no/such/folder/Tree.xml");
    EXPECT_EQ(PlainNode::SaveXML(missing.c_str(), err, &root.GetRootNode(), 0, nullptr), SAVE_ERR_CANNOT_OPEN);
    // rfind from position 0 tests only the start of the message, so the reason in the brackets may
    // be anything.
    EXPECT_EQ(std::string(err).rfind("Save: Cannot open file '" + missing + "' (", 0), 0u);
    // Without SAVE_ERROR_BOXES the failure is told by the result and err alone. With the flag the
    // same text is shown in a box as well.
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(PlainNode::SaveXML(missing.c_str(), err, &root.GetRootNode(), SAVE_ERROR_BOXES, nullptr),
              SAVE_ERR_CANNOT_OPEN);
    // Must be an ASSERT, since the next lines read element 0.
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, "SaveXML");
    EXPECT_EQ(ShownBoxes()[0].text, std::string(err));

    // The backup folder cannot be made (a file has its name): the main file is saved, the copy
    // fails with its own error.
    WriteWholeFile(folder.File("Backup"), "a file");
    const std::string path = folder.File("Tree.xml");
    // The error of the copy becomes the result of the whole call, so this code does not mean that
    // the main file is missing.
    EXPECT_EQ(PlainNode::SaveXML(path.c_str(), err, &root.GetRootNode(), SAVE_BACKUP_COPY, nullptr), SAVE_ERR_CANNOT_OPEN);
    EXPECT_EQ(ReadWholeFile(path), kSample);
    EXPECT_NE(std::string(err).find("Backup/20261215_140307_Tree.xml"), std::string::npos);
}

TEST(PlainNodeText, Escapes) {
    // The two writers differ in the backslash. SaveTxt2XML copies it as it is, while Txt2XML takes
    // the pairs \t, \n, \r, \b and \f for control characters and writes those as entities; any
    // other pair stays.
    struct Case {
        const char* text;
        const char* save;    // SaveTxt2XML
        const char* txt2xml; // Txt2XML
    } cases[] = {
        {"plain text", "plain text", "plain text"},
        {"a\"b&c'd<e>f", "a&quot;b&amp;c&apos;d&lt;e&gt;f", "a&quot;b&amp;c&apos;d&lt;e&gt;f"},
        {"tab\there", "tab&#x09;here", "tab&#x09;here"},
        {"\x01\x1f\x7f\x80\xff", "&#x01;&#x1F;&#x7F;&#x80;&#xFF;", "&#x01;&#x1F;&#x7F;&#x80;&#xFF;"},
        {"a\\tb\\nc\\rd\\be\\ff", "a\\tb\\nc\\rd\\be\\ff", "a&#x09;b&#x0A;c&#x0D;d&#x08;e&#x0C;f"},
        {"back\\slash\\", "back\\slash\\", "back\\slash\\"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTxt out;
        // Both writers return the length of the escaped text, but the order of their arguments
        // differs: SaveTxt2XML takes the output first, Txt2XML the input.
        EXPECT_EQ(PlainNode::SaveTxt2XML(out, c.text), static_cast<int>(std::strlen(c.save)));
        EXPECT_STREQ(out, c.save);
        // out still holds the previous result here, so a match also shows that the text is
        // replaced and not appended to.
        EXPECT_EQ(PlainNode::Txt2XML(c.text, out), static_cast<int>(std::strlen(c.txt2xml)));
        EXPECT_STREQ(out, c.txt2xml);
    }
    // For XML2Txt: hexadecimal entities may have x or X and digits in either case, a decimal one
    // such as &#9; stays as text, and \n and \t are decoded too.
    struct Back {
        const char* xml;
        const char* text;
    } back[] = {
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"&#x09;&#X41;&#x4a;", "\tAJ"},
        {"a\\nb\\tc\\q", "a\nb\tc\\q"},
        // An '&' that begins no entity stays, also at the end of the text.
        {"AT&T &amp &bogus; &#9; &", "AT&T &amp &bogus; &#9; &"},
        {"cut &#x4", "cut &#x4"},
        {"cut &#x", "cut &#x"},
    };
    for (const Back& b : back) {
        SCOPED_TRACE(b.xml);
        CTxt out;
        EXPECT_EQ(PlainNode::XML2Txt(b.xml, out), static_cast<int>(std::strlen(b.text)));
        EXPECT_STREQ(out, b.text);
    }
    // XML2Txt reads back what the escapes write: every byte but the zero.
    std::string all;
    // The backslash is left out because SaveTxt2XML writes it unchanged while XML2Txt gives a
    // meaning to pairs such as \n. That leaves 254 bytes.
    for (int c = 1; c < 256; ++c)
        if (c != '\\') all += static_cast<char>(c);
    CTxt xml, text;
    PlainNode::SaveTxt2XML(xml, all.c_str());
    PlainNode::XML2Txt(xml, text);
    EXPECT_EQ(std::string(text), all);
    // Typed as two characters, the pair becomes &#x09; and comes back as a single tab, so this
    // round trip does not restore the original spelling.
    PlainNode::Txt2XML("tab\\t", xml);
    PlainNode::XML2Txt(xml, text);
    EXPECT_STREQ(text, "tab\t");

    PlainNode node;
    CTxt content("old");
    // Empty content clears the text passed in and does not leave "old" standing.
    EXPECT_EQ(node.GetContentBin(content), 0);
    EXPECT_STREQ(content, "");
    node.SetContent("Line1\\nLine2 &amp; more");
    // The length is that of the decoded text: \n and &amp; count as one character each, so 5 + 1 +
    // 12 = 18.
    EXPECT_EQ(node.GetContentBin(content), 18);
    EXPECT_STREQ(content, "Line1\nLine2 & more");
}

TEST(PlainNodeText, TypedValues) {
    // SaveBTOA gets an untyped pointer and relies on the type constant for the width, so each
    // variable must have exactly the size its constant names.
    const int8_t i8 = -5;
    const int16_t i16 = -300;
    const int32_t i32 = 123456, neg = -3, zero = 0, pos = 7;
    const int64_t i64 = -9000000000;
    // 4000000000 does not fit a signed 32-bit integer, nor does the 64-bit value below fit a
    // signed one, so a signed conversion would show up as a wrong number.
    const uint32_t hex = 0xBEEF, u32 = 4000000000u;
    const uint8_t u8 = 200, b8 = 0;
    const uint16_t u16 = 65535, b16 = 3;
    const uint64_t u64 = 18000000000000000000u;
    // These values are exact in binary, so no rounding digits can appear in the expected texts.
    const float f = 1.5f;
    const double d = 2.0, dn = -0.25, big = 1e15;
    const int16_t three[3] = {1, -2, 3};
    const unsigned char rgb[3] = {255, 128, 0};
    const CTxt ctxt("a<b");
    struct Case {
        // The address of a variable, except for XPD_TEXT, where it is the characters themselves.
        const void* value;
        XMLPersistDType type;
        // Some forms to know: HEX32 is padded to eight digits, a boolean is TRUE for a nonzero
        // value such as 3, XPD_SIGN gives "?" for zero, 1e15 is written without an exponent, and
        // both text types are escaped.
        std::string text;
    } cases[] = {
        {&i8, XPD_INT8, "-5"},           {&i16, XPD_INT16, "-300"},       {&i32, XPD_INT32, "123456"},
        {&i64, XPD_INT64, "-9000000000"}, {&hex, XPD_HEX32, "0000BEEF"},  {&u8, XPD_UINT8, "200"},
        {&u16, XPD_UINT16, "65535"},      {&u32, XPD_UINT32, "4000000000"},
        {&u64, XPD_UINT64, "18000000000000000000"},
        {&f, XPD_FLOAT, "1.5"},           {&d, XPD_DOUBLE, "2"},          {&dn, XPD_DOUBLE, "-0.25"},
        {&big, XPD_DOUBLE, "1000000000000000"},
        {&b8, XPD_BOOL8, "FALSE"},        {&b16, XPD_BOOL16, "TRUE"},     {&pos, XPD_BOOL32, "TRUE"},
        {&neg, XPD_SIGN, "-"},            {&zero, XPD_SIGN, "?"},         {&pos, XPD_SIGN, "+"},
        {three, XPD_SHORT3, "1,-2,3"},    {rgb, XPD_RGB, "255,128,0"},
        {&ctxt, XPD_CTXT, "a&lt;b"},      {"x&y", XPD_TEXT, "x&amp;y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTxt out;
        EXPECT_EQ(PlainNode::SaveBTOA(c.value, out, c.type, "v"), static_cast<int>(c.text.size()));
        EXPECT_EQ(std::string(out), c.text);
    }

    // The list of boxes is shared between tests and this one has no fixture, so it clears the list
    // and restores the box function itself.
    ShownBoxes().clear();
    const KlxMsgBoxFn previous = KlxSetMsgBox(RecordingBox);
    CTxt out("kept");
    EXPECT_EQ(PlainNode::SaveBTOA(&i32, out, static_cast<XMLPersistDType>(4), "Speed"), -1);
    // Restored before the ASSERT below, which would leave the test early on a failure.
    KlxSetMsgBox(previous);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, "Persist: Data Type 4 for Speed needs to be implemented!");

    // Leading blanks go, as do zeros at the end of the fraction, and then a point with nothing
    // after it: "2.000000" becomes "2". "100" has no point and keeps its zeros, and the sign of
    // "-0" stays.
    const struct {
        const char* in;
        const char* out;
    } squeeze[] = {{"1.500000", "1.5"}, {"2.000000", "2"}, {"  10.250", "10.25"}, {"3.", "3"}, {"100", "100"},
                   {"-0.000000", "-0"}};
    for (const auto& s : squeeze) {
        CTxt text;
        EXPECT_EQ(PlainNode::SaveBTOASqueeze(text, s.in), static_cast<int>(std::strlen(s.out)));
        EXPECT_STREQ(text, s.out);
    }
}
