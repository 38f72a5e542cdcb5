// Starting the fake program (tests/fakes/fake_child.cpp) through the launcher's prefixes, the
// shell, the editor, the CSV viewer and the browser.
#include "WinTestSupport.h"
#include "Core/Launch.h"
#include "Core/Ini.h"
#include "Core/LibraryVariant.h"
#include "Core/ProgramFolder.h"
#include "Core/Txt.h"
#include "Core/FileBytes.h"

using namespace wintest;

namespace {
// Starts a fake child through LaunchProgram, EditFile, ViewCSV and OpenBrowser and judges each
// start by the record the child leaves in the log. The child learns the log's path, its exit code
// and its sleep from KLX_FAKE_ variables, which it inherits from the test process, so they must be
// set before the launch. Where the launcher waits for the child, a test may read the log at once;
// otherwise it goes through ChildRecord. BoxRecorder::Texts() holds the error boxes in order and
// grows during a test, so the expected counts include earlier boxes.
class Launch : public ::testing::Test {
protected:
    // A fresh INI file for each test.
    void SetUp() override { KlxSetProgramPath(dir.File("Quonel.exe").c_str()); }
    // Undoes what tests change for the whole process: the program path set in SetUp and the wait
    // limit, here one hour (3,600,000 ms). It runs after a failed assertion too, so the 300 ms
    // limit of one test cannot reach the next.
    void TearDown() override {
        UseSandbox();
        SetLaunchWaitLimit(60u * 60u * 1000u);
    }
    // The record of a started child once it has ended.
    std::vector<std::string> ChildRecord() {
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // returns one. After ten seconds without an EXIT= line the test is marked failed, and the
        // lines written so far are still returned.
        EXPECT_TRUE(WaitForLine(log, "EXIT=", 10000)) << "the child did not run";
        return ReadLines(log);
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        // Whole lines are compared, so ARG1=a is not met by ARG1=ab.
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

    // The order of these members counts: log is built from dir, and logEnv from log.
    TempDir dir;
    std::string log = dir.File("child.log");
    ScopedEnv logEnv{"KLX_FAKE_LOG", log};
    std::string child = FakeProgram("child");
    BoxRecorder boxes;
};

// A file association of our own, from a document extension to the fake child, removed at the end.
class TestAssociation {
public:
    explicit TestAssociation(const std::string& program) {
        // The quotes around %1 keep a document path with blanks in one argument.
        std::string command = "\"" + program + "\" \"%1\"";
        // The extension's default value names the class key, and the open command is stored below
        // that class. Both keys are needed before the shell can find the program.
        Set(".klxdoc", "KlxTestDocument");
        Set("KlxTestDocument\\shell\\open\\command", command.c_str());
    }
    ~TestAssociation() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "KlxTestDocument");
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ".klxdoc");
    }

private:
    static void Set(const char* key, const char* value) {
        // Sets the default value of the key and creates the key when it does not exist yet. The
        // length leaves out the terminator, as this call expects.
        RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(strlen(value)));
    }
};
}  // namespace

TEST_F(Launch, CommandLineRunsAsGivenAndWaitAnswersTheExitCode) {
    ScopedEnv exit("KLX_FAKE_EXIT", "7");
    // The leading < makes the launcher wait and answer the child's exit code, here 7. ARGC is 3
    // because the program counts as the first argument, and the quotes hold "b & c" together as
    // the third.
    EXPECT_EQ(7, LaunchProgram(("<!\"" + child + "\" a \"b & c\"").c_str(), 0));
    std::vector<std::string> lines = ReadLines(log);
    EXPECT_TRUE(Has(lines, "ARGC=3"));
    EXPECT_TRUE(Has(lines, "ARG1=a"));
    EXPECT_TRUE(Has(lines, "ARG2=b & c"));
    EXPECT_TRUE(Has(lines, "STARTUP flags=1 show=1"));  // shown normally
}

TEST_F(Launch, StartUpFlagsOfThePrefixes) {
    struct Case {
        const char* prefix;
        const char* startup;
    } cases[] = {
        {"<~!", "STARTUP flags=1 show=2"},   // minimised
        {"<#!", "STARTUP flags=33 show=1"},  // full screen
        {"<#@!", "STARTUP flags=1 show=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Each case starts without a log, so a STARTUP line of the child before cannot satisfy it.
        DeleteFileA(log.c_str());
        EXPECT_EQ(0, LaunchProgram((std::string(c.prefix) + "\"" + child + "\"").c_str(), 0));
        EXPECT_TRUE(Has(ReadLines(log), c.startup));
    }
}

TEST_F(Launch, WaitsOnTheProcessNotOnItsExitCode) {
    ScopedEnv exit("KLX_FAKE_EXIT", "259");  // the value of "still active"
    DWORD start = GetTickCount();
    // Code that polls the exit code until it differs from 259 would never finish with this child.
    // Waiting on the process handle ends when the child does, and 259 comes back as an ordinary
    // result.
    EXPECT_EQ(259, LaunchProgram(("<!\"" + child + "\"").c_str(), 0));
    EXPECT_LT(GetTickCount() - start, 5000u);

    ScopedEnv sleep("KLX_FAKE_SLEEP", "6000");
    SetLaunchWaitLimit(300);
    start = GetTickCount();
    // -258 is the negated WAIT_TIMEOUT. The launcher gives up after 300 ms while the child still
    // sleeps, so the answer is not the child's own 259.
    EXPECT_EQ(-258, LaunchProgram(("<!\"" + child + "\"").c_str(), 0));
    EXPECT_LT(GetTickCount() - start, 5000u);  // the limit, not the child's six seconds
    ChildRecord();  // it ran on and ended by itself
}

TEST_F(Launch, StartedWithoutWaitingAnswersOne) {
    ScopedEnv exit("KLX_FAKE_EXIT", "3");
    // Without the < the launcher does not wait: it answers 1 for a successful start, and the
    // child's exit code 3 is not seen. The log may not be complete yet, hence ChildRecord on the
    // next line.
    EXPECT_EQ(1, LaunchProgram(("!\"" + child + "\" x").c_str(), 0));
    EXPECT_TRUE(Has(ChildRecord(), "ARG1=x"));
}

TEST_F(Launch, FailuresAnswerTheSystemCodeAndShowTheBoxAsAsked) {
    std::string missing = dir.File("no such program.exe");
    int result = LaunchProgram(("!\"" + missing + "\"").c_str(), 0);
    // ERROR_FILE_NOT_FOUND is 2, so the result is -2, and the same 2 stands in parentheses in the
    // box text.
    EXPECT_EQ(-static_cast<int>(ERROR_FILE_NOT_FOUND), result);
    EXPECT_TRUE(BoxRecorder::Texts().empty());
    EXPECT_EQ(result, LaunchProgram(("!\"" + missing + "\"").c_str(), 1));
    ASSERT_EQ(1u, BoxRecorder::Texts().size());
    // Only the start of the text is compared; what follows is left open.
    EXPECT_EQ(0u, BoxRecorder::Texts()[0].find("File Launch Error (2) in:\r\n\"" + missing + "\"\r\n"));

    // A missing document: the box whatever showError says, and -1.
    EXPECT_EQ(-1, LaunchProgram(dir.File("missing.qonl").c_str(), 0));
    ASSERT_EQ(2u, BoxRecorder::Texts().size());
    EXPECT_EQ(0u, BoxRecorder::Texts()[1].find("File Launch Error (2) in:\r\n" + dir.File("missing.qonl")));
}

// A file that is no program, started as a program and opened as a document: the system's reason
// names the file, never a bare insert ("Bad EXE format for %1.").
TEST_F(Launch, ErrorBoxesFillTheInsertsOfTheSystemText) {
    const std::string notProgram = dir.File("MonteCarlo.exe");
    const std::string table = dir.File("MonteCarlo.csv");
    WriteFileBytes(notProgram, "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n");
    WriteFileBytes(table, "Confidence(%),DrawDown(%),RateOfReturn(%)\r\n");
    struct Case {
        std::string command;
        std::string file;  // named by the system's reason when it has an insert
    };
    // The first command goes through the ! prefix with an argument, the second is a bare path and
    // is opened as a document.
    const Case cases[] = {{"!\"" + notProgram + "\" a", notProgram}, {table, table}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for each case, so that the count of one below belongs to this launch alone.
        BoxRecorder::Texts().clear();
        if (LaunchProgram(c.command.c_str(), 1) > 0) continue;  // a program opened it after all
        ASSERT_EQ(1u, BoxRecorder::Texts().size());
        const std::string& box = BoxRecorder::Texts()[0];
        EXPECT_EQ(std::string::npos, box.find("%1")) << box;
        // Cuts out the last line of the box. Searching from size - 3 steps over a line end that
        // closes the text: in "A\r\nB\r\n", six characters, the search starts at 3, passes the
        // break at 4 and finds the one at 1, which leaves "\r\nB\r\n".
        const std::string reason = box.substr(box.rfind("\r\n", box.size() - 3));
        // Which reason the system gives is not fixed, so the file name is required only when the
        // reason has the " for " form.
        if (reason.find(" for ") != std::string::npos) {
            EXPECT_NE(std::string::npos, reason.find(c.file)) << box;
        }
    }
}

TEST_F(Launch, DocumentNamedByDataOpensThroughTheShellAsOneFile) {
    TestAssociation association(child);
    ScopedEnv exit("KLX_FAKE_EXIT", "5");
    std::string document = dir.File("a&calc b.klxdoc");  // no command interpreter sees it
    WriteFileBytes(document, "data");
    // With < but no ! the text is taken as a document, yet the launcher still waits and answers
    // the exit code of the program the shell started. The blank and the & in the name must arrive
    // inside one argument, so ARGC is 2.
    EXPECT_EQ(5, LaunchProgram(("<" + document).c_str(), 1));
    std::vector<std::string> lines = ReadLines(log);
    EXPECT_TRUE(Has(lines, "ARGC=2"));
    EXPECT_TRUE(Has(lines, "ARG1=" + document));
    EXPECT_TRUE(BoxRecorder::Texts().empty());
}

TEST_F(Launch, EditorWithBlanksInItsPathGetsTheFileAsOneArgument) {
    std::string folder = dir.File("my tools");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string editor = folder + "\\text editor.exe";
    // A copy of the fake child stands in for the editor, at a path with blanks in both the folder
    // and the file name.
    ASSERT_TRUE(CopyFileA(child.c_str(), editor.c_str(), FALSE));
    IniWriteString("SYS", "EDITOR", editor.c_str());
    std::string notes = dir.File("notes & more.txt");
    WriteFileBytes(notes, "x");
    std::string slashed = notes;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    // The path goes in with forward slashes and must reach the editor with backslashes. EditFile
    // answers 1 without waiting, so the record is read through ChildRecord.
    EXPECT_EQ(1, EditFile(slashed.c_str()));
    std::vector<std::string> lines = ChildRecord();
    EXPECT_TRUE(Has(lines, "ARGC=2"));
    EXPECT_TRUE(Has(lines, "ARG1=" + notes));  // backslash form
    EXPECT_EQ(-1, EditFile(dir.File("missing.txt").c_str()));
}

TEST_F(Launch, CsvViewerAndSpreadsheet) {
    std::string csv = dir.File("list.csv");
    WriteFileBytes(csv, "a,b\r\n");
    // I: the viewer of the INI key, started as .\viewer from the current folder.
    IniWriteString("SYS", "Glendraer", "fakes\\fake_child.exe");
    EXPECT_EQ(1, ViewCSV(csv.c_str(), 1, 'i'));
    EXPECT_TRUE(Has(ChildRecord(), "ARG1=" + csv));
    // X: the spreadsheet program of CSVEXE; the launcher answers -1 after starting it.
    DeleteFileA(log.c_str());
    IniWriteString("SYS", "CSVEXE", child.c_str());
    // -1 comes back although the spreadsheet was started, and the unknown letter below gives -1
    // too. Only the child's record tells the two apart.
    EXPECT_EQ(-1, ViewCSV(csv.c_str(), 1, 'X'));
    EXPECT_TRUE(Has(ChildRecord(), "ARG1=" + csv));
    EXPECT_EQ(-1, ViewCSV(csv.c_str(), 1, 'z'));
    EXPECT_TRUE(BoxRecorder::Texts().empty());
}

TEST_F(Launch, BrowserFromTheIniOrTheRegisteredHandler) {
    HKEY existing;
    // The test creates this key in the 32-bit view and later deletes the whole http tree, so it
    // must not run where a handler already exists.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\http", 0, KEY_READ | KEY_WOW64_32KEY,
                      &existing) == ERROR_SUCCESS) {
        RegCloseKey(existing);
        GTEST_SKIP() << "this machine has an http handler of its own";
    }
    IniWriteString("INTERNET", "Browser", ("\"" + child + "\"").c_str());
    EXPECT_EQ(0, OpenBrowser("http://127.0.0.1/help?a=1&b=2", 1));
    EXPECT_TRUE(Has(ChildRecord(), "ARG1=http://127.0.0.1/help?a=1&b=2"));

    // A registered handler replaces the INI value, without its placeholder.
    HKEY key;
    // Writing below HKEY_LOCAL_MACHINE normally needs administrator rights; without them the test
    // stops here.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\http\\shell\\open\\command", 0, nullptr,
                              0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr));
    std::string handler = "\"" + child + "\" -nohome \"%1\"";
    // A null name sets the key's default value. The size counts the terminator, which this call
    // requires for REG_SZ, unlike RegSetValueA above.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(handler.c_str()),
                   static_cast<DWORD>(handler.size() + 1));
    RegCloseKey(key);
    DeleteFileA(log.c_str());
    EXPECT_EQ(0, OpenBrowser("C:\\help\\index.htm", 1));
    HKEY classes;
    // Removed before the checks that follow, so a failure there leaves no handler on the machine.
    // The last part of the test also needs it gone, or it would replace the INI value again.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                      &classes) == ERROR_SUCCESS) {
        RegDeleteTreeA(classes, "http");
        RegCloseKey(classes);
    }
    std::vector<std::string> lines = ChildRecord();
    EXPECT_TRUE(Has(lines, "ARG1=-nohome"));
    EXPECT_TRUE(Has(lines, "ARG2=C:/help/index.htm"));
    CTxt browser;
    IniReadTxt("INTERNET", "Browser", "", browser);
    std::string slashed = child;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    // OpenBrowser has stored the handler in the INI file: backslashes became forward slashes, "%1"
    // was dropped, and the blank before it is gone as well.
    EXPECT_EQ("\"" + slashed + "\" -nohome", std::string(browser));  // INI values come back trimmed

    IniWriteString("INTERNET", "Browser", dir.File("no browser.exe").c_str());
    // With the handler removed the INI value counts again. The box appears although the second
    // argument is 0, and the count of one shows that the earlier starts raised none.
    EXPECT_EQ(-1, OpenBrowser("http://x", 0));
    ASSERT_EQ(1u, BoxRecorder::Texts().size());
    EXPECT_EQ(0u, BoxRecorder::Texts()[0].find("Cannot start '"));
}

TEST_F(Launch, WindowsVersionOfProgramAndLibraries) {
    int version = GetWinVersion();
    EXPECT_GE(version, 500);
    EXPECT_LT(version, 9000);
    KlxSetLibraryVariant(true);
    // In this mode the answers are fixed numbers instead of a range, and they depend on the OS
    // environment variable: 9501 with OS set to Other, 701 with the value the test machine has.
    EXPECT_EQ(701, GetWinVersion());
    {
        ScopedEnv os("OS", "Other");
        EXPECT_EQ(9501, GetWinVersion());
    }
    // The switch holds for the whole process. The checks above are non-fatal, so this line is
    // reached even when one fails.
    KlxSetLibraryVariant(false);
}
