// The typed accessors over the INI store of the build (the system's functions under Windows).
#include <gtest/gtest.h>
#include "Core/Ini.h"
#include "Core/Txt.h"
#include "SettingsTestSupport.h"
#include <cstdlib>
#include <string>

namespace {
// One call of a typed getter. The getters write the value back in a normal form, so a case holds
// both the returned value and the text left in the file.
struct TypedCase {
    const char* stored;  // null: no key
    int def;
    int result;
    const char* after;  // the file's line afterwards; null: no key
};

class Ini : public ProgramInTempFolder {
protected:
    // Replaces the whole file behind the store's back, so the store must forget its copy before
    // the next read. A null text leaves the section header alone, which is how a missing key is
    // set up.
    void Store(const char* key, const char* text) {
        WriteWholeFile(ini, text ? std::string("[SYS]\r\n") + key + "=" + text + "\r\n" : "[SYS]\r\n");
        IniStoreForget(ini.c_str());
    }
    // The text of SYS/key as a fresh reader sees it, or "(none)".
    std::string Stored(const char* key) {
        // Forgetting first makes the read come from the file. IniReadTxt does not write back, so
        // looking at the key does not change it.
        IniStoreForget(ini.c_str());
        CTxt out;
        IniReadTxt("SYS", key, "(none)", out);
        return out.GetData();
    }
};
}  // namespace

TEST_F(Ini, GetBoolNormalisesToYesOrNo) {
    // The default counts only when the key is missing: an empty or unknown text is false even with
    // default 1. A text that differs from YES or NO in case alone stays as it is.
    const TypedCase cases[] = {
        {nullptr, 1, 1, "YES"}, {nullptr, 0, 0, "NO"}, {"yes", 0, 1, "yes"},  // yes is YES: not rewritten
        {"TRUE", 0, 1, "YES"},  {"1", 1, 0, "NO"},     {"maybe", 1, 0, "NO"},
        {"", 1, 0, "NO"},       {"No", 1, 0, "No"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        Store("Flag", c.stored);
        EXPECT_EQ(IniGetBool("SYS", "Flag", c.def), c.result);
        EXPECT_EQ(Stored("Flag"), c.after);
    }
}

TEST_F(Ini, LibrariesTakeOnlyYesAsTrue) {
    KlxSetLibraryVariant(true);  // (the file named: the variant lower-cases the program's folder)
    Store("Flag", "TRUE");
    EXPECT_EQ(IniGetBool("SYS", "Flag", 1, ini.c_str()), 0);
    Store("Flag", "Yes");
    EXPECT_EQ(IniGetBool("SYS", "Flag", 0, ini.c_str()), 1);
    // Switched off before Stored, which names no file and so depends on the program's own folder.
    KlxSetLibraryVariant(false);
    EXPECT_EQ(Stored("Flag"), "Yes");
}

TEST_F(Ini, GetIntNormalisesToDecimal) {
    // Leading digits count and the rest is dropped, so "12abc" becomes 12. A text without digits
    // gives 0, not the default, and a number too large for an int stops at 2147483647.
    const TypedCase cases[] = {
        {nullptr, 20, 20, "20"},
        {"12abc", 0, 12, "12"},
        {"007", 0, 7, "7"},
        {"", 5, 0, "0"},
        {"-3", 0, -3, "-3"},
        {"x", 9, 0, "0"},
        {"99999999999", 0, 2147483647, "2147483647"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        Store("Count", c.stored);
        EXPECT_EQ(IniGetInt("SYS", "Count", c.def), c.result);
        EXPECT_EQ(Stored("Count"), c.after);
    }
}

TEST_F(Ini, GetFloatWritesBackOnlyFormsThatKeepTheValue) {
    // The text written back must parse to the same float: 1e-5 with four decimals would be 0.0000,
    // so it is stored as 1e-05. "1E-05" differs from that in case alone and is left.
    struct FloatCase {
        const char* stored;
        float def;
        const char* after;
    } cases[] = {
        {nullptr, 0.5f, "0.5000"},      {"1.5", 0, "1.5000"},
        {"0.1", 0, "0.1000"},           {nullptr, 1e-5f, "1e-05"},
        {"0.00001", 0, "1e-05"},        {"1E-05", 0, "1E-05"},
        {"3.14159274", 0, "3.1415927"}, {"123456.789", 0, "123456.7891"},
        {"-2.5e-7", 0, "-2.5e-07"},     {"", 7, "0.0000"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        Store("Step", c.stored);
        float first = IniGetFloat("SYS", "Step", c.def);
        float expected = c.stored ? static_cast<float>(std::atof(c.stored)) : c.def;
        EXPECT_EQ(first, expected);
        EXPECT_EQ(Stored("Step"), c.after);
        // The default 99 occurs in no case, so a key lost in the write-back would show here.
        EXPECT_EQ(IniGetFloat("SYS", "Step", 99), first);  // and on every later run
    }
}

TEST_F(Ini, SettersAndTheProgramsOwnFile) {
    IniSetInt("SYS", "Count", -12);
    IniSetBool("SYS", "On", 5);
    IniSetBool("SYS", "Off", 0);
    // The last argument is the number of decimals, and here it cuts the value to 1.23. Without it
    // the next call writes four.
    IniSetFloat("SYS", "Capital", 1.23456f, nullptr, 2);
    IniSetFloat("SYS", "Factor", 2.5f);
    EXPECT_EQ(IniText(), "[SYS]\r\nCount=-12\r\nOn=YES\r\nOff=NO\r\nCapital=1.23\r\nFactor=2.5000\r\n");

    EXPECT_EQ(IniWriteString("SYS", "Count", nullptr), 0);  // removes the key
    EXPECT_EQ(IniText(), "[SYS]\r\nOn=YES\r\nOff=NO\r\nCapital=1.23\r\nFactor=2.5000\r\n");

    std::string other = folder.File("Other.ini");
    EXPECT_EQ(IniWriteString("X", "k", "v", other.c_str()), 0);
    // The folder "none" does not exist, so the write fails with -1. The check below shows that
    // Other.ini is unharmed.
    EXPECT_EQ(IniWriteString("X", "k", "v", folder.File("none/Other.ini").c_str()), -1);
    IniStoreForget(other.c_str());
    EXPECT_EQ(ReadWholeFile(other), "[X]\r\nk=v\r\n");
}

TEST_F(Ini, TextReadsNeitherWriteBackNorExceed999Characters) {
    CTxt out;
    // The result is the length of the text, here the 4 characters of "dflt". A typed getter would
    // have created the file with its default.
    EXPECT_EQ(IniReadTxt("SYS", "Name", "dflt", out), 4);
    EXPECT_STREQ(out, "dflt");
    EXPECT_FALSE(FileExists(ini));

    std::string longText(1500, 'x');
    IniWriteString("SYS", "Long", longText.c_str());
    EXPECT_EQ(IniReadTxt("SYS", "Long", "", out), 999);
    char buf[10];
    // Nine characters and the terminator fill the buffer of ten.
    EXPECT_EQ(IniReadBuf("SYS", "Long", "", buf, sizeof buf), 9);
}

TEST_F(Ini, DefaultTxtFillsMissingKeysAndKeepsExistingTexts) {
    IniWriteString("SET", "A", "old");
    // With a last argument of 0 an existing text wins; with 1, as below, the new text replaces it.
    IniDefaultTxt("SET", "A", "new", 0);
    IniDefaultTxt("SET", "B", "dflt", 0);
    EXPECT_EQ(IniText(), "[SET]\r\nA=old\r\nB=dflt\r\n");
    IniDefaultTxt("SET", "A", "forced", 1);
    EXPECT_EQ(IniText(), "[SET]\r\nA=forced\r\nB=dflt\r\n");

    // A text longer than a read buffer survives its write-back whole.
    std::string longText(3000, 'y');
    // 3000 characters are more than IniReadTxt returns, so a write-back made from such a read
    // would cut the text at 999.
    IniWriteString("SET", "Long", longText.c_str());
    IniDefaultTxt("SET", "Long", "short", 0);
    IniStoreForget(ini.c_str());
    EXPECT_NE(ReadWholeFile(ini).find("Long=" + longText + "\r\n"), std::string::npos);

    // With a file of its own, the default goes into that file, not into the program's.
    std::string other = folder.File("Other.ini");
    IniDefaultTxt("SET", "C", "dflt", 0, other.c_str());
    IniStoreForget(other.c_str());
    EXPECT_EQ(ReadWholeFile(other), "[SET]\r\nC=dflt\r\n");
    EXPECT_EQ(IniText().find("C=dflt"), std::string::npos);
}

TEST(IniFloatText, FourDecimalsWhenExactElseShortestRoundTrip) {
    EXPECT_EQ(IniFloatText(0.5f), "0.5000");
    EXPECT_EQ(IniFloatText(-1.25f), "-1.2500");
    EXPECT_EQ(IniFloatText(1e-5f), "1e-05");
    // Four decimals would change this value, so the shortest text that reads back to the same
    // float is used.
    EXPECT_EQ(IniFloatText(0.12345f), "0.12345");
    EXPECT_EQ(IniFloatText(16777216.0f), "16777216.0000");
    for (float v : {1e-10f, 3.14159274f, 1e30f, -7.000001f, 0.3f}) {
        EXPECT_EQ(static_cast<float>(std::atof(IniFloatText(v).c_str())), v) << IniFloatText(v);
    }
}
