#include <gtest/gtest.h>
#include "Core/SafePath.h"
#include "Core/Txt.h"
#include <string>

namespace {
struct NameCase {
    const char* name;
    int component;  // CheckPathComponent
    int relative;   // CheckRelativePath
};
}  // namespace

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
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        CTxt err;
        EXPECT_EQ(CheckPathComponent(c.name, err), c.component);
        if (c.component < 0) {
            EXPECT_EQ(std::string(err).rfind("Refused name \"", 0), 0u) << err.GetData();
        }
        EXPECT_EQ(CheckRelativePath(c.name, err), c.relative);
    }
    CTxt err;
    CheckPathComponent("../x", err);
    EXPECT_STREQ(err, "Refused name \"../x\": it holds a folder separator");
}
