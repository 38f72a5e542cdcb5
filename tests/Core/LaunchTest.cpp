/*
 * Checks how a command text is parsed into a launch request, how arguments are quoted, how a
 * browser command is made from a registered handler, and how the folder of a program is found.
 * Text rules are tables of input and expected output, run row by row. Tests that touch INI keys
 * use the LaunchSettings fixture, because parsing an editor command or building a browser command
 * also writes to the INI.
 */
#include <gtest/gtest.h>
#include "Core/Launch.h"
#include "Core/LaunchRequest.h"
#include "Core/Ini.h"
#include "SettingsTestSupport.h"
#include <fstream>

// Prefixes count only in the order '<', '#', '~', '@', '!'; the first character out of turn starts
// the text. So "<#~@!x" uses up all five, while in "~<x" the '<' comes too late and stays in the
// text.
TEST(Launch, PrefixesAreTakenInTheirOrderOnce) {
    struct Case {
        const char* command;
        // '<' sets wait, '~' minimised and '!' commandLine. detached starts out true, even for an
        // empty command, and '#' or '@' clears it.
        bool wait, detached, fullScreen, minimised, commandLine;
        const char* text;
    } cases[] = {
        {"<!prog.exe a b", true, true, false, false, true, "prog.exe a b"},
        {"@!x.exe", false, false, false, false, true, "x.exe"},
        {"~report.csv", false, true, false, true, false, "report.csv"},
        {"#!x.exe", false, false, true, false, true, "x.exe"},
        {"#@!x.exe", false, false, false, false, true, "x.exe"},  // '@' undoes the full screen
        {"<#~@!x", true, false, false, true, true, "x"},
        {"!<x", false, true, false, false, true, "<x"},  // out of order: no prefix
        {"~<x", false, true, false, true, false, "<x"},
        {"<<x", true, true, false, false, false, "<x"},  // each at most once
        {"", false, true, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CLaunchRequest r;
        ParseLaunchCommand(c.command, r);
        EXPECT_EQ(c.wait, r.wait);
        EXPECT_EQ(c.detached, r.detached);
        EXPECT_EQ(c.fullScreen, r.fullScreen);
        EXPECT_EQ(c.minimised, r.minimised);
        EXPECT_EQ(c.commandLine, r.commandLine);
        EXPECT_STREQ(c.text, r.text);
    }
}

using LaunchSettings = ProgramInTempFolder;

// After '^' the whole rest is one file name: its slashes become backslashes and it is quoted, so
// blanks and '&' stay inside the argument.
TEST_F(LaunchSettings, EditorCommandQuotesTheFileAndWritesTheDefaultBack) {
    CLaunchRequest r;
    ParseLaunchCommand("^notes/today & tomorrow.txt", r);
    EXPECT_TRUE(r.commandLine);
    EXPECT_STREQ("NOTEPAD \"notes\\today & tomorrow.txt\"", r.text);
    CTxt editor;
    // The default given here is not the expected name, so NOTEPAD can only come from the key that
    // the parse stored.
    IniReadTxt("SYS", "EDITOR", "", editor);
    EXPECT_STREQ("NOTEPAD", editor);

    // An editor path with blanks that names a file is quoted as one program.
    std::string program = folder.File("my editor.exe");
    // The temporary stream closes at the end of this statement. The file must exist before the
    // parse, since a path with blanks is quoted as one program when it names a file.
    std::ofstream(program) << "x";
    IniWriteString("SYS", "EDITOR", program.c_str());
    ParseLaunchCommand("^<a.txt", r);
    EXPECT_FALSE(r.wait);  // the rest after '^' is the file
    EXPECT_EQ("\"" + program + "\" \"<a.txt\"", std::string(r.text));
}

TEST(Launch, QuotedArgumentsStayOneArgument) {
    struct Case {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"plain", "\"plain\""},           {"a&calc.qonl", "\"a&calc.qonl\""},
        {"with blank", "\"with blank\""}, {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\dir\\\\\""}, {"C:\\a\\b", "\"C:\\a\\b\""},
        {"x\\\"y", "\"x\\\\\\\"y\""},     {"", "\"\""},
    };
    for (const Case& c : cases) {
        CTxt cmd;
        AppendQuotedArg(cmd, c.arg);
        EXPECT_STREQ(c.quoted, cmd) << c.arg;
    }
}

TEST_F(LaunchSettings, BrowserCommandDropsPlaceholdersAndUrlWords) {
    struct Case {
        const char* handler;
        const char* browser;
    } cases[] = {
        {"\"C:\\Program Files\\Web\\web.exe\" -nohome \"%1\"", "\"C:/Program Files/Web/web.exe\" -nohome "},
        {"C:\\web.exe %1", "C:/web.exe "},
        {"C:\\web.exe  -url http://x \"%1\"", "C:/web.exe -url "},
        {"", ""},
    };
    for (const Case& c : cases) {
        CTxt out;
        BrowserCommandFromHandler(c.handler, out);
        EXPECT_STREQ(c.browser, out) << c.handler;
    }
    CTxt cmd;
    BuildBrowserCommand("C:\\help\\index.htm", cmd);
    EXPECT_STREQ(" \"C:/help/index.htm\"", cmd);  // no browser known yet
    // The key is written even though no browser was found.
    EXPECT_NE(std::string::npos, IniText().find("Browser="));
    IniWriteString("INTERNET", "Browser", "C:\\web\\web.exe ");  // kept trimmed, like every INI value
    // cmd still holds the first result; the build replaces it and puts the blank between program
    // and file itself.
    BuildBrowserCommand("C:\\help\\index.htm", cmd);
    EXPECT_STREQ("C:/web/web.exe \"C:/help/index.htm\"", cmd);
}

TEST(Launch, FolderOfFileIsLowerCasedAndCompleted) {
    char folder[300];
    // The result is the length of the folder without a closing separator: "c:\apps\tools" has 13
    // characters. Separators stay as the caller wrote them.
    EXPECT_EQ(13, GetFolderOfFile("C:\\Apps\\Tools\\x.exe", folder));
    EXPECT_STREQ("c:\\apps\\tools", folder);
    EXPECT_EQ(7, GetFolderOfFile("D:/Data/quotes.csv", folder));
    EXPECT_STREQ("d:/data", folder);
    CTxt current;
    LaunchCurrentFolder(current);
    std::string cwd(current);
    // tolower is undefined for negative values, so a char above 127 has to pass through unsigned
    // char first.
    for (char& c : cwd) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GetFolderOfFile("Sub/Prog.exe", folder);
    EXPECT_EQ(cwd + "/sub", folder);
    // A bare name nobody has on the search path: the current folder.
    GetFolderOfFile("NoSuchProgramAnywhere.exe", folder);
    EXPECT_EQ(cwd, folder);
    // The result never overruns the 261-byte folder of the caller.
    std::string longPath(400, 'a');
    longPath += "/x.exe";
    // 260 characters and the closing zero fill the 261 bytes exactly.
    EXPECT_LE(GetFolderOfFile(longPath.c_str(), folder), 260);
}

// With the current folder on drive C, both "/x.exe" and "\x.exe" give "c:/" and the length 3;
// without a drive the result is empty and the length 0.
TEST(Launch, FolderOfAFileInTheRootIsTheRootOfTheCurrentDrive) {
    CTxt current;
    LaunchCurrentFolder(current);
    const char* cur = current;
    // Natively there is no drive: the empty folder stays.
    std::string root = cur[0] && cur[1] == ':' ? std::string(1, static_cast<char>(std::tolower(cur[0]))) + ":/" : "";
    for (const char* path : {"/x.exe", "\\x.exe"}) {
        // The preset text shows that an empty result is really written and not just left alone.
        char folder[300] = "unchanged";
        EXPECT_EQ(static_cast<int>(root.size()), GetFolderOfFile(path, folder)) << path;
        EXPECT_EQ(root, folder) << path;
    }
    char folder[300];
    GetFolderOfFile("/Tools/x.exe", folder);
    EXPECT_EQ(root.empty() ? "/tools" : root + "tools", folder);
}
