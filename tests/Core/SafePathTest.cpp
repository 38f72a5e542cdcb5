/*
 * Pins down which names may serve as a file name, a relative path or a search pattern, and how
 * refused names are turned into acceptable ones. The three checks return 0 for an accepted name
 * and a negative number for the rule it breaks, with the reason as text in a CTxt.
 * MaskPathComponent instead rewrites a name, and the last test feeds its output back to
 * CheckPathComponent, so the two must agree on what is refused. Tables of inputs and expected
 * results drive the tests, so a new rule starts as a new row.
 */
#include <gtest/gtest.h>
#include "Core/SafePath.h"
#include "Core/Txt.h"
#include <set>
#include <string>

namespace {
// One name with the result expected from each check. They differ mainly on separators: a component
// may hold none (-2), while a relative path is judged part by part.
struct NameCase {
    const char* name;
    int component;  // CheckPathComponent
    int relative;   // CheckRelativePath
};
}  // namespace

// When a name breaks several rules, the expected number also fixes which rule is reported. As a
// component, "../x" gives -2 for its slash and not -4 for its dots, and "sub/PRN" gives -2, where
// the path check gets as far as the device name and gives -6.
TEST(SafePath, NamesThatWouldLeaveTheirFolderAreRefused) {
    const NameCase cases[] = {
        {"ES.bmd", 0, 0},
        {"@ES #F", 0, 0},
        {"..foo", 0, 0},
        {"a..b", 0, 0},
        {"sub/file.txt", -2, 0},
        {"sub\\file.txt", -2, 0},
        {nullptr, -1, -1},
        {"", -1, -1},
        {".", -4, -4},
        {"..", -4, -4},
        {"...", -4, -4},
        {".. ", -4, -4},  // Windows trims it to ".."
        {"../x", -2, -4},
        {"a/../../x", -2, -4},
        {"..\\x", -2, -4},
        {"/etc/passwd", -2, -5},
        {"\\\\server\\share", -2, -5},
        {"C:x", -3, -3},
        {"C:\\x", -3, -3},
        {"file.txt:stream", -3, -3},
        {"a//b", -2, -1},
        {"CON", -6, -6},
        {"con", -6, -6},
        {"nul.txt", -6, -6},
        {"Com1", -6, -6},
        {"LPT9.tar.gz", -6, -6},
        {"aux .log", -6, -6},  // Windows drops the blanks before the extension
        {"COM\xB9", -6, -6},   // COM with a superscript one
        {"sub/PRN", -2, -6},
        {"CONSOLE", 0, 0},
        {"COM10", 0, 0},
        {"xCON", 0, 0},
        {"_CON", 0, 0},
        {"COMA", 0, 0},
        {"CONIN$", -6, -6},
        {"conout$.txt", -6, -6},
        {"a*b", -7, -7},
        {"a?", -7, -7},
        {"a|b", -7, -7},
        {"<a>", -7, -7},
        {"say \"hi\"", -7, -7},
        {"tab\there", -7, -7},
        {"d/e?f", -2, -7},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        CTxt err;
        EXPECT_EQ(CheckPathComponent(c.name, err), c.component);
        if (c.component < 0) {
            // A search with rfind from position 0 can match only at the start, so this asks
            // whether the message begins with the prefix. It holds for null and empty names too.
            EXPECT_EQ(std::string(err).rfind("Refused name \"", 0), 0u) << err.GetData();
        }
        EXPECT_EQ(CheckRelativePath(c.name, err), c.relative);
    }
    CTxt err;
    CheckPathComponent("../x", err);
    EXPECT_STREQ(err, "Refused name \"../x\": it holds a folder separator");
    CheckPathComponent("nul.txt", err);
    EXPECT_STREQ(err, "Refused name \"nul.txt\": it is a device name of Windows");
    CheckPathComponent("a*b", err);
    EXPECT_STREQ(err, "Refused name \"a*b\": it holds a character that Windows refuses in names");
}

// Only '*' and '?' are let through in addition. A wildcard does not hide another fault: "NUL.*" is
// still a device name, as the part before the point decides.
TEST(SafePath, PatternsMayHoldWildcards) {
    const struct {
        const char* pattern;
        int result;
    } cases[] = {{"ES_Daily*.bmd", 0}, {"?.txt", 0}, {"*", 0}, {"a|b*", -7}, {"../*", -2},
                 {"C:*", -3},          {"NUL.*", -6}, {"..", -4}, {"", -1}};
    for (const auto& c : cases) {
        CTxt err;
        EXPECT_EQ(CheckPathPattern(c.pattern, err), c.result) << c.pattern;
    }
}

// Two names never share a masked form: one symbol's file never replaces another's.
TEST(SafePath, MaskingIsOneToOne) {
    // Includes names that already look masked. "a/b" becomes "a~2Fb", so the plain name "a~2Fb"
    // must turn into something else, which it does because '~' itself is masked as "~7E".
    const char* names[] = {"a/b", "a\\b", "a:b",  "a*b",   "a?b", "a|b", "a\"b", "a<b",
                           "a>b", "a_b",  "a~b",  "a~2Fb", "a b", "a",   "a ",   "a.",
                           "a..", "CON",  "_CON", "~43ON", "con", "..",  "__"};
    std::set<std::string> seen;
    for (const char* name : names) {
        std::string out;
        ASSERT_GE(MaskPathComponent(name, out), 0) << name;
        // The second member of insert's result is false when the masked form is already in the
        // set, that is, when two names collide.
        EXPECT_TRUE(seen.insert(out).second) << name << " -> " << out;
    }
}

// A masked byte is '~' and its two hex digits, so '/' (0x2F) becomes "~2F". The result is 1 when
// something was masked, 0 when the name stays as it is, and -1 for an empty or null name. In a
// device name the first letter is enough.
TEST(SafePath, MaskedNamesPassTheCheck) {
    struct Case {
        const char* name;
        int result;
        const char* masked;
    } cases[] = {
        {"ES", 0, "ES"},
        {"@ES #F", 0, "@ES #F"},
        {"BRK_B", 0, "BRK_B"},
        {"$SPX.X", 0, "$SPX.X"},
        {"EUR/USD", 1, "EUR~2FUSD"},
        {"C:\\x", 1, "C~3A~5Cx"},
        {"a*b?c|d<e>f\"g", 1, "a~2Ab~3Fc~7Cd~3Ce~3Ef~22g"},
        {"a~b", 1, "a~7Eb"},  // the mark itself, so that no plain name looks masked
        {"..", 1, "~2E~2E"},
        {". .", 1, "~2E~20~2E"},
        {"ES ", 1, "ES~20"},  // Windows drops trailing blanks and dots
        {"ES.", 1, "ES~2E"},
        {"CON", 1, "~43ON"},
        {"com1.txt", 1, "~63om1.txt"},
        {"NUL ", 1, "~4EUL~20"},
        {"CONIN$", 1, "~43ONIN$"},
        {"conout$.x", 1, "~63onout$.x"},
        {"CON:", 1, "CON~3A"},  // no device with the colon in its name
        {"CONSOLE", 0, "CONSOLE"},
        {"", -1, ""},
        {nullptr, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // Starts with old text, so that the -1 cases show that the output is emptied.
        std::string out = "old";
        EXPECT_EQ(MaskPathComponent(c.name, out), c.result);
        EXPECT_EQ(out, c.masked);
        CTxt err;
        if (c.result >= 0) {
            EXPECT_EQ(CheckPathComponent(out.c_str(), err), 0) << err.GetData();
        }
    }
}
