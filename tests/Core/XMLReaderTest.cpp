/*
 * Feeds short documents to CXML and compares the callbacks it makes, the result of LoadFile and
 * the messages it records. XmlEventLog writes each callback into one line of text, so the order of
 * events can be compared as a string. The table tests go through ExpectParse, which reads from
 * memory with the message boxes off; the later ones set up their own reader to test callback
 * results, boxes, progress and files. Those that watch boxes install RecordingBox and must put the
 * previous function back, since it and the list of shown boxes outlive a single test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/MsgBox.h"
#include "Core/XML.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"
#include "XMLTestSupport.h"

namespace {
// One expected message without its heading, and the position the reader should report for it, with
// lines and columns counted from 1.
struct ErrorAt {
    std::string text;
    long line, col;
};

// Rebuilds the complete message as the reader stores it: the heading with a number counted from 1,
// the text, a blank line, the position and the file. Comparing whole messages also checks that
// they are numbered in order.
std::string ErrorMessage(int number, const ErrorAt& e, const char* file) {
    char head[64];
    snprintf(head, sizeof head, "ERROR#%d:\n", number);
    return head + e.text + "\n\nLine " + std::to_string(e.line) + ", Column " + std::to_string(e.col) + "\nFile " +
           file;
}

// One row of a table. The errors are listed in the order they are recorded, and an empty list
// means that none may be recorded at all.
struct ParseCase {
    const char* name;
    std::string text;
    std::string events;  // "*": not checked
    int result;
    std::vector<ErrorAt> errors;
};

// Parses text in memory without boxes and checks events, result and the recorded errors. The text
// lies in an allocation of exactly its size, so a read past its end is caught by the sanitizer.
void ExpectParse(const ParseCase& c) {
    // A failure inside this helper is reported with the helper's own line, so the trace is what
    // tells which row it came from.
    SCOPED_TRACE(c.name);
    std::unique_ptr<char[]> exact(new char[c.text.size() + 1]);
    std::memcpy(exact.get(), c.text.c_str(), c.text.size() + 1);
    CXML xml;
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES);
    XmlEventLog log;
    EXPECT_EQ(xml.LoadFile(exact.get(), XmlEventLog::Callback, &log), c.result);
    if (c.events != "*") {
        EXPECT_EQ(log.line, c.events);
    }
    // This has to end the helper when the counts differ, because the loop below reads one recorded
    // message for each expected one.
    ASSERT_EQ(xml.GetErrors().GetSize(), static_cast<int>(c.errors.size()));
    for (size_t i = 0; i < c.errors.size(); ++i)
        EXPECT_EQ(xml.GetErrors().GetAtTxt(static_cast<int>(i)),
                  ErrorMessage(static_cast<int>(i) + 1, c.errors[i], xml.GetFileName()));
}
}  // namespace

// A tag gives "open", its attributes, then "end", and its content follows as "text" once the next
// tag begins, even if that content is empty. A self-closing tag written as <b/> has no "end", but
// one with a blank or attributes before the slash has.
TEST(XmlReader, EventSequencesOfWellFormedDocuments) {
    // Some rows fix behaviour that a general XML reader would not share. Content after a plain
    // <b/> or after a closing tag is not reported, while content after <a x="1"/> goes to the
    // parent. A comment is read as a tag named "!--", which needs a blank after it, ends its
    // opening at the first '>' and disappears without a "close". The declaration likewise opens
    // and ends but never closes.
    const ParseCase cases[] = {
        {"nested tags", "<a><b>x</b></a>",
         "open a; end a; text a []; open b; end b; text b [x]; close b; close a", 0, {}},
        {"self-closing tag without attributes", "<a>\n  <b/>rest</a>",
         "open a; end a; text a [\n  ]; open b; close b; close a", 0, {}},
        {"self-closing tag with attributes collects content after it", "<r><a x=\"1\" y='2'/>tail</r>",
         "open r; end r; text r []; open a; attr x=1; attr y=2; end a; close a; text r [tail]; close r", 0, {}},
        {"blank before the self-closing slash", "<r><a />t</r>",
         "open r; end r; text r []; open a; end a; close a; text r [t]; close r", 0, {}},
        {"slash after a line break in the tag", "<r><a\n/>t</r>",
         "open r; end r; text r []; open a; end a; close a; close r", 0, {}},
        {"second attribute without a blank is skipped", "<a x=\"1\"y=\"2\">t</a>",
         "open a; attr x=1; end a; text a [t]; close a", 0, {}},
        {"attribute on the next line after a blank", "<a\n x=\"1\"\n\ty='2'>t</a>",
         "open a; attr x=1; attr y=2; end a; text a [t]; close a", 0, {}},
        {"declaration is skipped and popped", "<?xml version=\"1.0\"?>\r\n<a/>", "open ?xml; end ?xml; open a; close a",
         0, {}},
        {"comment inside a tag", "<r><!-- a > b --></r>",
         "open r; end r; text r []; open !--; end !--; text r [ b -->]; close r", 0, {}},
        {"closing tag differing in case", "<Td>1</TD>", "open Td; end Td; text Td [1]; close Td", 0, {}},
        {"entities in content", "<a>&lt;&#x41;&amp;&gt;&apos;&quot;</a>", "open a; end a; text a [<A&>'\"]; close a", 0,
         {}},
        {"entities and escapes in attribute values", "<a v=\"&lt;\\\"&#x20;q\\n\"/>",
         "open a; attr v=<\\\" q\\n; end a; close a", 0, {}},
        {"an '&' that begins no entity stays", "<a>AT&T &amp &foo; &#9;</a>",
         "open a; end a; text a [AT&T &amp &foo; &#9;]; close a", 0, {}},
        {"text outside the tags is skipped", "lead <a>x</a> trail", "open a; end a; text a [x]; close a", 0, {}},
        {"text after a closing tag is not collected", "<a><b/>one<c>two</c>three</a>",
         "open a; end a; text a []; open b; close b; open c; end c; text c [two]; close c; close a", 0, {}},
        {"empty text", "", "", 0, {}},
    };
    for (const ParseCase& c : cases) ExpectParse(c);
}

// The first error ends the parse, and a second message then names the tags still open at that
// point. It is absent when nothing is open, as for "</a>" at the top or a tag whose name was
// refused.
TEST(XmlReader, SyntaxErrorsEndTheParseWithLineAndColumn) {
    const ParseCase cases[] = {
        {"blank before '='", "<a x =\"1\">", "open a", XML_ERR_SYNTAX,
         {{"Attribute contains invalid character ' ' in ' x =\"1\">'", 1, 5}, {"Tag not closed: a", 1, 5}}},
        // An attribute begins only at a blank or tab: "x=1" after the line break is skipped.
        {"unquoted values", "<a\nx=1 y=2>", "open a", XML_ERR_SYNTAX,
         {{"Value is missing opening quote, found '2' in ' y=2>'", 2, 7}, {"Tag not closed: a", 2, 7}}},
        {"blank after '='", "<a x= \"1\">", "open a", XML_ERR_SYNTAX,
         {{"Value is missing opening quote, found ' ' in ' x= \"1\">'", 1, 6}, {"Tag not closed: a", 1, 6}}},
        {"value without quotes after a blank", "<a x=1>", "open a", XML_ERR_SYNTAX,
         {{"Value is missing opening quote, found '1' in ' x=1>'", 1, 6}, {"Tag not closed: a", 1, 6}}},
        {"attribute without a value", "<a checked>", "open a", XML_ERR_SYNTAX,
         {{"Attribute contains invalid character '>' in ' checked>'", 1, 11}, {"Tag not closed: a", 1, 11}}},
        {"mismatched closing tag", "<a>\n</b>", "open a; end a; text a [\n]", XML_ERR_SYNTAX,
         {{"Closing Tag mismatch, expected 'a' in '</b>'", 2, 4}, {"Tag not closed: a", 2, 4}}},
        {"closing tag at depth 0", "</a>", "", XML_ERR_SYNTAX, {{"Closing Tag has no parent in '</a>'", 1, 4}}},
        {"comment without a blank stays open", "<r><!--x--></r>",
         "open r; end r; text r []; open !--x--; end !--x--; text !--x-- []", XML_ERR_SYNTAX,
         {{"Closing Tag mismatch, expected '!--x--' in '</r>'", 1, 15}, {"2 Tag(s) not closed:\nr, !--x--", 1, 15}}},
        {"two tags left open", "<a><b>", "open a; end a; text a []; open b; end b", XML_ERR_SYNTAX,
         {{"2 Tag(s) not closed:\na, b", 1, 6}}},
        {"empty tag name", "<a>< b>", "open a; end a; text a []", XML_ERR_SYNTAX,
         {{"Missing tag in '< b>'", 1, 4}, {"Tag not closed: a", 1, 4}}},
        {"tag beginning with '-'", "<-a>", "", XML_ERR_SYNTAX, {{"Tag contains invalid character '-' in '<-a>'", 1, 3}}},
        {"slash inside a tag name", "<a/b>", "", XML_ERR_SYNTAX,
         {{"Invalid character 'b' after tag closing slash in '<a/b>'", 1, 4}}},
        {"slash token not followed by '>'", "<a\n/x>", "open a; end a", XML_ERR_SYNTAX,
         {{"Invalid character 'x' after tag closing slash in '<a\n/x>'", 2, 2}, {"Tag not closed: a", 2, 2}}},
    };
    for (const ParseCase& c : cases) ExpectParse(c);
}

// Each document breaks off in the middle of something, and the reader must notice the closing zero
// rather than run past it. The exact allocation in ExpectParse is what makes such a read visible.
TEST(XmlReader, TruncatedTextsEndWithAnErrorAtTheEnd) {
    // The position is usually the last character, as in "<a b='x\", where the eighth is the
    // backslash. For an entity cut short it is the '&' where it began: column 4 in "<a>&#x41". A
    // lone '&' is ordinary text, so there only the open tag is reported.
    const ParseCase cases[] = {
        {"hexadecimal entity cut short", "<a>&#x4", "open a; end a", XML_ERR_SYNTAX,
         {{"Unexpected end of text in '&#x4'", 1, 4}, {"Tag not closed: a", 1, 4}}},
        {"hexadecimal entity without its ';'", "<a>&#x41", "open a; end a", XML_ERR_SYNTAX,
         {{"Unexpected end of text in '&#x41'", 1, 4}, {"Tag not closed: a", 1, 4}}},
        {"closing tag without '>'", "</a", "", XML_ERR_SYNTAX, {{"Unexpected end of text in '</a'", 1, 3}}},
        {"closing tag of an open tag without '>'", "<a></a", "open a; end a; text a []", XML_ERR_SYNTAX,
         {{"Unexpected end of text in '</a'", 1, 6}, {"Tag not closed: a", 1, 6}}},
        {"attribute value without its closing quote", "<a b=\"", "open a", XML_ERR_SYNTAX,
         {{"Value for attribute 'b' is  missing closing quote", 1, 6}, {"Tag not closed: a", 1, 6}}},
        {"text ends after '='", "<a b=", "open a", XML_ERR_SYNTAX,
         {{"Value for attribute 'b' is  missing closing quote", 1, 5}, {"Tag not closed: a", 1, 5}}},
        {"text ends inside an attribute name", "<a bc", "open a", XML_ERR_SYNTAX,
         {{"Value for attribute 'bc' is  missing closing quote", 1, 5}, {"Tag not closed: a", 1, 5}}},
        {"backslash at the end of a value", "<a b='x\\", "open a", XML_ERR_SYNTAX,
         {{"Value for attribute 'b' is  missing closing quote", 1, 8}, {"Tag not closed: a", 1, 8}}},
        {"entity cut short in a value", "<a b='&#x", "open a", XML_ERR_SYNTAX,
         {{"Value for attribute 'b' is  missing closing quote", 1, 7}, {"Tag not closed: a", 1, 7}}},
        {"self-closing name at the end", "<a/", "", XML_ERR_SYNTAX, {{"Unexpected end of text in '<a/'", 1, 3}}},
        {"self-closing slash after an attribute", "<a b='1'/", "open a; attr b=1", XML_ERR_SYNTAX,
         {{"Unexpected end of text in '<a b='1'/'", 1, 9}, {"Tag not closed: a", 1, 9}}},
        {"slash token at the end", "<a\n/", "open a; end a", XML_ERR_SYNTAX,
         {{"Unexpected end of text in '<a\n/'", 2, 1}, {"Tag not closed: a", 2, 1}}},
        {"declaration without its '>'", "<?xml v", "open ?xml", XML_ERR_SYNTAX, {{"Tag not closed: ?xml", 1, 7}}},
        {"lone '&' at the end", "<a>x&", "open a; end a", XML_ERR_SYNTAX, {{"Tag not closed: a", 1, 5}}},
    };
    for (const ParseCase& c : cases) ExpectParse(c);
}

// Tag names may have 64 characters, attribute names 63, and tags may be nested 20 deep. Each limit
// is tried with one more than it allows, and the tag name also with exactly 64.
TEST(XmlReader, FixedBuffersRefuseWhatDoesNotFit) {
    const std::string name65(65, 'n');
    const std::string name64(64, 'n');
    const std::string attr64(64, 'v');
    std::string nested;
    // The twenty-first tag begins after 60 characters, and the error is reported at its name,
    // column 62.
    for (int i = 0; i < 21; ++i) nested += "<t>";
    // Only twenty tags are listed as open, because the one too many never got onto the stack.
    std::string twenty = "20 Tag(s) not closed:\nt";
    for (int i = 1; i < 20; ++i) twenty += ", t";
    const ParseCase cases[] = {
        {"65-character tag name", "<" + name65 + ">", "", XML_ERR_SYNTAX,
         {{"Tagname '" + name65 + "' is too long (max 64)", 1, 66}}},
        {"64-character tag name", "<" + name64 + "/>", "open " + name64 + "; close " + name64, 0, {}},
        {"64-character attribute name", "<a " + attr64 + "='1'>", "open a", XML_ERR_SYNTAX,
         {{"Attribute name is too long (max 63) in ' " + attr64.substr(0, 49) + "'", 1, 67}, {"Tag not closed: a", 1, 67}}},
        {"21st nested tag", nested, "*", XML_ERR_SYNTAX,
         {{"Too many nested tags in 't' (max depth 20)", 1, 62}, {twenty, 1, 62}}},
    };
    for (const ParseCase& c : cases) ExpectParse(c);
    // Content and attribute values have no fixed limit.
    const std::string longText(250000, 'x');
    CXML xml;
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES);
    XmlEventLog log;
    // The same long text serves as attribute value and as content, so both have to grow far beyond
    // the limits for names.
    const std::string doc = "<a v='" + longText + "'>" + longText + "</a>";
    EXPECT_EQ(xml.LoadFile(doc.c_str(), XmlEventLog::Callback, &log), 0);
    EXPECT_EQ(log.line, "open a; attr v=" + longText + "; end a; text a [" + longText + "]; close a");
}

// Each row names the event at which the callback returns -7, and the log must end with exactly
// that event. Normally the check for open tags runs afterwards and its syntax error takes the
// place of -7. With XML_FLG_STOP_AT_NODE_TOP that check is left out, so -7 reaches the caller.
TEST(XmlReader, NegativeCallbackResultsEndTheParse) {
    struct Case {
        int event;
        long flags;
        int result;
        const char* events;
    } cases[] = {
        {XML_EV_TAG_OPEN, 0, XML_ERR_SYNTAX, "open a"},
        {XML_EV_ATTR, 0, XML_ERR_SYNTAX, "open a; end a; text a []; open b; attr x=1"},
        // At the content event too: the parse ends at once, and the tags left open are reported.
        {XML_EV_CONTENT, 0, XML_ERR_SYNTAX, "open a; end a; text a []"},
        {XML_EV_TAG_CLOSE, 0, XML_ERR_SYNTAX,
         "open a; end a; text a []; open b; attr x=1; end b; text b [t]; close b"},
        // Without the "not closed" check the callback's own result comes back.
        {XML_EV_CONTENT, XML_FLG_STOP_AT_NODE_TOP, -7, "open a; end a; text a []"},
        {XML_EV_TAG_END, XML_FLG_STOP_AT_NODE_TOP, -7, "open a; end a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        CXML xml;
        xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES | c.flags);
        XmlEventLog log;
        log.failAt = c.event;
        log.failWith = -7;
        EXPECT_EQ(xml.LoadFile("<a><b x='1'>t</b></a>", XmlEventLog::Callback, &log), c.result);
        EXPECT_EQ(log.line, c.events);
        // The one message is that of the open tags; the callback's refusal adds none of its own.
        EXPECT_EQ(xml.GetErrors().GetSize(), c.result == XML_ERR_SYNTAX ? 1 : 0);
    }
}

// With the flag set, the parse ends as soon as a callback has set a node top, and this counts as
// success although two tags are still open. The depth of 2 shows that they stay on the stack.
TEST(XmlReader, NodeTopStopsTheParseWithoutTheOpenTagCheck) {
    struct Hook {
        static int Callback(CXML* xml, void* user) {
            // The event is logged before the node top is set, so "open b" still appears as the
            // last entry.
            XmlEventLog::Callback(xml, user);
            if (xml->GetXMLEvent() == XML_EV_TAG_OPEN && std::string(xml->GetCurrTag()->name) == "b") xml->SetNodeTop(xml);
            return 0;
        }
    };
    // The recorder has to exist before the parse, or the line written on leaving would be missed.
    LogRecorder logged;
    CXML xml;
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES | XML_FLG_STOP_AT_NODE_TOP);
    XmlEventLog log;
    EXPECT_EQ(xml.LoadFile("<a><b>x</b><c/></a>", Hook::Callback, &log), 0);
    EXPECT_EQ(log.line, "open a; end a; text a []; open b");
    EXPECT_EQ(xml.GetDepth(), 2);
    EXPECT_EQ(xml.GetErrors().GetSize(), 0);
    EXPECT_TRUE(logged.Contains("XML|0|Exit after creating requested hook node"));

    // Without the flag the node top is only a pointer of the callback's.
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES);
    // The log adds to its line, so the events of the first parse must go before the second one.
    log.line.clear();
    // The stopped parse left two tags on the stack. A new parse has to start with none, or the
    // check at the end would report them as not closed.
    EXPECT_EQ(xml.LoadFile("<a><b>x</b><c/></a>", Hook::Callback, &log), 0);
    EXPECT_EQ(log.line, "open a; end a; text a []; open b; end b; text b [x]; close b; open c; close c; close a");
}

TEST(XmlReader, ErrorsAreLoggedNumberedAndShownUpToTwelve) {
    struct Noisy {
        static int Callback(CXML* xml, void*) {
            // "<a/>" opens just one tag, so the 14 errors and the warning are added once per
            // parse. The callback returns 0, and recorded errors alone do not change the result:
            // LoadFile still gives 0.
            if (xml->GetXMLEvent() == XML_EV_TAG_OPEN) {
                for (int i = 0; i < 14; ++i) xml->AddErr("callback error");
                xml->AddWarn("callback warning");
            }
            return 0;
        }
    };
    ShownBoxes().clear();
    const KlxMsgBoxFn previous = KlxSetMsgBox(RecordingBox);
    LogRecorder logged;
    CXML xml;
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_WARNING_BOXES);
    EXPECT_EQ(xml.LoadFile("<a/>", Noisy::Callback, nullptr), 0);
    // The previous function goes back before the first ASSERT, which would otherwise leave the
    // test with the recorder still installed.
    KlxSetMsgBox(previous);
    ASSERT_EQ(xml.GetErrors().GetSize(), 14);
    // Index 13 holds message 14, since the list counts from 0 and the headings from 1. The event
    // comes when the '>' has been read, which is column 4.
    EXPECT_EQ(xml.GetErrors().GetAtTxt(13), ErrorMessage(14, {"callback error", 1, 4}, xml.GetFileName()));
    EXPECT_EQ(std::string(xml.GetWarnings().GetAtTxt(0)),
              std::string("WARNING#1:\ncallback warning\n\nLine 1, Column 4\nFile ") + xml.GetFileName());
    // The limit of twelve applies to the boxes only: all 14 errors are in the list, and the
    // warning is shown although the limit for errors has been reached.
    ASSERT_EQ(ShownBoxes().size(), 13u);  // twelve errors, then the warning
    EXPECT_EQ(ShownBoxes()[0].text, xml.GetErrors().GetAtTxt(0));
    EXPECT_EQ(ShownBoxes()[12].text, xml.GetWarnings().GetAtTxt(0));
    EXPECT_EQ(logged.Get().front(), std::string("XML|0|") + xml.GetErrors().GetAtTxt(0));

    // Warnings switched off record nothing; errors without boxes are still listed.
    ShownBoxes().clear();
    KlxSetMsgBox(RecordingBox);
    // XML_FLG_NO_WARNINGS wins over XML_FLG_WARNING_BOXES: a warning that is not recorded is not
    // shown either.
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES | XML_FLG_NO_WARNINGS | XML_FLG_WARNING_BOXES);
    EXPECT_EQ(xml.LoadFile("<a/>", Noisy::Callback, nullptr), 0);
    KlxSetMsgBox(previous);
    // There are 14 and not 28, because the new parse cleared the list first.
    EXPECT_EQ(xml.GetErrors().GetSize(), 14);
    EXPECT_EQ(xml.GetWarnings().GetSize(), 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST(XmlReader, ProgressIsReportedInSteps) {
    // The progress function receives no user pointer, and a local struct cannot reach the test's
    // ordinary variables, so the list has to be static. It therefore keeps its content if the test
    // runs again in the same process and is cleared before use.
    static std::vector<float> reported;
    struct Progress {
        static int Fn(float percent, char*) {
            reported.push_back(percent);
            return 0;
        }
    };
    reported.clear();
    const std::string doc = "<a/>" + std::string(996, ' ');  // 1000 characters: a step of 100
    CXML xml;
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES);
    xml.SetProgressFunc(Progress::Fn);
    EXPECT_EQ(xml.LoadFile(doc.c_str(), nullptr, nullptr), 0);
    // -1 announces the start and 200 the end. Between them comes one call per 100 of the 1000
    // characters, from 10 to 100 percent.
    const std::vector<float> expected = {-1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200};
    EXPECT_EQ(reported, expected);

    // Clear keeps the flags and the progress function.
    xml.Clear();
    EXPECT_EQ(xml.GetFlg(), XML_FLG_TEXT_IN_MEMORY | XML_FLG_NO_ERROR_BOXES);
    reported.clear();
    EXPECT_EQ(xml.LoadFile("<a/>", nullptr, nullptr), 0);
    // Four characters are too few for a step, so only the start and the end are reported.
    EXPECT_EQ(reported, (std::vector<float>{-1, 200}));
}

TEST(XmlReader, TagStackMembers) {
    CXML xml;
    EXPECT_EQ(xml.GetCurrTag(), nullptr);
    EXPECT_EQ(xml.GetTag(0), nullptr);
    XML_TAGITEM* outer = xml.AddTag("outer");
    XML_TAGITEM* inner = xml.AddTag("inner");
    // Both pointers are used right below, so a null one has to end the test here.
    ASSERT_TRUE(outer && inner);
    // Only the outermost tag carries this flag.
    EXPECT_EQ(outer->flags, 0x1);
    EXPECT_EQ(inner->flags, 0);
    EXPECT_EQ(xml.GetDepth(), 2);
    EXPECT_EQ(xml.GetCurrTag(), inner);
    // The index counts back from the innermost tag: with two open, 1 is the outer one and 2 lies
    // past the last. Numbers outside the stack give null, as does any index when no tag is open.
    EXPECT_EQ(xml.GetTag(1), outer);
    EXPECT_EQ(xml.GetTag(2), nullptr);
    EXPECT_EQ(xml.GetTag(-1), nullptr);
    xml.CloseTag();
    EXPECT_EQ(xml.GetCurrTag(), outer);
    xml.CloseTag();
    xml.CloseTag();  // nothing at depth 0
    EXPECT_EQ(xml.GetDepth(), 0);
    EXPECT_EQ(xml.GetCurrTag(), nullptr);
}

TEST(XmlReader, FilesAreReadWhole) {
    TempFolder folder;
    const std::string good = folder.File("Quonel.xml");
    // The Windows line breaks must reach the callback unchanged, so the first content is a
    // carriage return, a line feed and two blanks. The break after the last closing tag lies
    // outside the tags and gives no event.
    WriteWholeFile(good, "<SysDef>\r\n  <Title>Settings</Title>\r\n</SysDef>\r\n");
    const std::string empty = folder.File("Empty.xml");
    WriteWholeFile(empty, "");
    const std::string missing = folder.File("Missing.xml");

    // The list of boxes is shared between tests, so leftovers from an earlier one would spoil the
    // counts below.
    ShownBoxes().clear();
    const KlxMsgBoxFn previous = KlxSetMsgBox(RecordingBox);
    CXML xml;
    XmlEventLog log;
    EXPECT_EQ(xml.LoadFile(good.c_str(), XmlEventLog::Callback, &log), 0);
    EXPECT_EQ(log.line,
              "open SysDef; end SysDef; text SysDef [\r\n  ]; open Title; end Title; text Title [Settings]; "
              "close Title; close SysDef");
    EXPECT_EQ(std::string(xml.GetFileName()), good);
    EXPECT_TRUE(ShownBoxes().empty());

    // A missing or empty file is reported before the lists are cleared: the messages add up, and
    // each failure shows only its own message.
    EXPECT_EQ(xml.LoadFile(missing.c_str(), nullptr, nullptr), XML_ERR_NO_FILE);
    EXPECT_EQ(xml.LoadFile(empty.c_str(), nullptr, nullptr), XML_ERR_EMPTY);
    // An empty file name gives the same result as a missing file, not the one for an empty file.
    EXPECT_EQ(xml.LoadFile("", nullptr, nullptr), XML_ERR_NO_FILE);
    KlxSetMsgBox(previous);
    ASSERT_EQ(xml.GetErrors().GetSize(), 3);
    EXPECT_NE(std::string(xml.GetErrors().GetAtTxt(0)).find("LoadFile: File '" + missing + "' does not exist"),
              std::string::npos);
    EXPECT_NE(std::string(xml.GetErrors().GetAtTxt(1)).find("ERROR#2:\nLoadFile: File '" + empty + "' is empty"),
              std::string::npos);
    // The message already names the file of the failing call, not the one loaded before it.
    EXPECT_NE(std::string(xml.GetErrors().GetAtTxt(1)).find("\nFile " + empty), std::string::npos);
    ASSERT_EQ(ShownBoxes().size(), 3u);
    EXPECT_EQ(ShownBoxes()[1].text, xml.GetErrors().GetAtTxt(1));

    // A file parse clears the lists again.
    EXPECT_EQ(xml.SetFlg(XML_FLG_NO_ERROR_BOXES), XML_FLG_NO_ERROR_BOXES);
    EXPECT_EQ(xml.LoadFile(good.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(xml.GetErrors().GetSize(), 0);

    // The file name of a text in memory names its length and address.
    const char* text = "<a/>";
    xml.SetFlg(XML_FLG_TEXT_IN_MEMORY);
    EXPECT_EQ(xml.LoadFile(text, nullptr, nullptr), 0);
    char name[64];
    // The length leaves out the closing zero, so "<a/>" counts as 4. The expected name is made
    // with the same %p, because the form of a printed address depends on the platform.
    snprintf(name, sizeof name, "(4 Bytes RAM, %p)", static_cast<const void*>(text));
    EXPECT_STREQ(xml.GetFileName(), name);
}
