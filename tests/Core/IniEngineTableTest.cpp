// One table of INI cases, run through our engine, through the INI store of the accessors and, in the
// Windows builds, through the system's private-profile functions, so that the table holds our engine
// against the system's, value for value and byte for byte; natively the table checks the engine
// against the values the system gives.
#include <gtest/gtest.h>
#include "Core/IniEngine.h"
#include "Core/IniStore.h"
#include "IniSystemProfile.h"
#include "SettingsTestSupport.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// 'r': read section/key with default arg into a buffer of size bytes (0: 1000); expect the text.
// 'w': write arg (null: remove the key; key null: remove the section); expect "1" or "0".
struct Step {
    // RunCase treats a letter other than 'r' as a write.
    char op;
    // Empty means the lines before the first header. Names match without regard to ASCII case.
    // Blanks around a given name are ignored in reading but not in removing: " sys " reads from
    // [SYS], while removing " x " leaves [ X ] in place.
    const char* section;
    const char* key;
    // In a read a null default works like an empty one. A default loses its trailing spaces but
    // not a tab, so "  dflt \t " comes back as "  dflt \t". A pair of quotes around it goes too,
    // unless a folder stands in the file's place.
    const char* arg;
    // A write answers 1 also when there was nothing to change or to remove. 0 is expected where
    // the file cannot be made: in a missing folder, or where a folder has its name.
    const char* expect;
    // The size includes the end mark, so size 3 gives "ab" of abcdef and size 1 gives nothing.
    // Quotes cost room: abcdef in quotes still comes back as five letters with size 7 and needs
    // size 8, and the seven letters of the quoted default need size 9.
    int size = 0;
};

// The table fills the members by position, so a new one belongs at the end and needs a default
// value. The case with zero bytes passes false, false just to reach the last member.
struct IniCase {
    const char* name;
    // An empty text is not the same as null: it makes an empty file, which the write then fills.
    const char* initial;  // null: no file at the start
    // Run in order on one file, so a read after a write has to see the new value.
    std::vector<Step> steps;
    // Two rules show here. A write that changes no value leaves the file as it was, odd blanks
    // included. A write that changes something lays out the whole file anew: it gives CR LF line
    // ends, drops empty lines and text after the ] of a header, and keeps comments. A line is
    // split at its first '=', so "a = b = c" becomes "a=b = c".
    const char* file;  // the file at the end; null: no file
    // The folder is named in the path but not made, so the write must fail and leave no file.
    bool inMissingFolder = false;
    // A folder gets the file's name, so the path exists but can be neither read nor written as a
    // file.
    bool folderInPlace = false;
    // The text with zero bytes needs 32, counted over its four lines as 10 + 7 + 5 + 10. Without
    // the size it would stop at the first zero, after 5 bytes.
    size_t initialSize = 0;  // for initial texts with zero bytes; 0: up to the first zero
};

// Repeated names need care. A read or a changing write goes to the first section of a name: b in a
// second [sys] is not found by a read, and a write adds a new b to the first section. A removal
// looks further and takes b out of the second section.
const std::vector<IniCase>& Cases() {
    // Built at the first call and kept for the whole run, so the reference handed out stays valid.
    // Blanks at line ends, a byte-order mark and control characters are part of what is tested, so
    // the texts must not be tidied. Some are split in two because a hex escape takes in the hex
    // digits after it: "\x1d" followed directly by a would be read as one longer escape.
    static const std::vector<IniCase> cases = {
        {"new file, sections and keys in writing order",
         nullptr,
         {{'r', "SYS", "A", "def", "def"},
          {'w', "SYS", "A", "1", "1"},
          {'w', "SYS", "B", "two", "1"},
          {'w', "Other", "X", "3", "1"},
          {'w', "SYS", "C", "4", "1"},
          {'w', "sys", "a", "5", "1"},
          {'r', "SYS", "a", "d", "5"}},
         "[SYS]\r\nA=5\r\nB=two\r\nC=4\r\n[Other]\r\nX=3\r\n"},
        {"blanks around names and values, comments and lines without '='",
         "  [SYS] \r\n\r\n; comment\r\n A = 1 \r\nB=\r\nC\r\n\t k \t=\t v \t\r\na = b = c\r\n",
         {{'r', "SYS", "A", "d", "1"},
          {'r', " sys ", " a ", "d", "1"},
          {'r', "SYS", "B", "d", ""},
          {'r', "SYS", "C", "d", "d"},
          {'r', "SYS", "; comment", "d", "d"},
          {'r', "SYS", "k", "d", "v"},
          {'w', "SYS", "A", "1", "1"}},
         // an unchanged value leaves the file as it was
         "  [SYS] \r\n\r\n; comment\r\n A = 1 \r\nB=\r\nC\r\n\t k \t=\t v \t\r\na = b = c\r\n"},
        {"a changed value rewrites the file in the normal layout",
         "  [SYS] \r\n\r\n; comment\r\n A = 1 \r\nB=\r\nC\r\na = b = c\r\n\r\n",
         {{'r', "SYS", "a", "d", "1"}, {'w', "SYS", "A", "2", "1"}, {'r', "SYS", "C", "d", "d"}},
         "[SYS]\r\n; comment\r\nA=2\r\nB=\r\nC\r\na=b = c\r\n"},
        {"quotes",
         "[Q]\r\nx=\"quoted\"\r\ny='q'\r\nz=\"open\r\nw=\"\r\nv=\"\"\r\nu=\"\"\"\r\nt='x\"\r\ns= \"x\" "
         "\r\nr=\"x\" y\"\r\n",
         {{'r', "Q", "x", "d", "quoted"},
          {'r', "Q", "y", "d", "q"},
          {'r', "Q", "z", "d", "\"open"},
          {'r', "Q", "w", "d", "\""},
          {'r', "Q", "v", "d", ""},
          {'r', "Q", "u", "d", "\""},
          {'r', "Q", "t", "d", "'x\""},
          {'r', "Q", "s", "d", "x"},
          {'r', "Q", "r", "d", "x\" y"},
          {'r', "Q", "none", "\"qd\"", "qd"}},
         "[Q]\r\nx=\"quoted\"\r\ny='q'\r\nz=\"open\r\nw=\"\r\nv=\"\"\r\nu=\"\"\"\r\nt='x\"\r\ns= \"x\" "
         "\r\nr=\"x\" y\"\r\n"},
        {"short buffers, also with quotes",
         "[SYS]\r\nq=\"abcdef\"\r\np=abcdef\r\n",
         {{'r', "SYS", "q", "", "abcde", 6},
          {'r', "SYS", "q", "", "abcde", 7},
          {'r', "SYS", "q", "", "abcdef", 8},
          {'r', "SYS", "p", "", "ab", 3},
          {'r', "SYS", "p", "", "", 1},
          {'r', "SYS", "zz", "default", "def", 4},
          {'r', "SYS", "zz", "\"default\"", "defaul", 8},
          {'r', "SYS", "zz", "\"default\"", "default", 9}},
         "[SYS]\r\nq=\"abcdef\"\r\np=abcdef\r\n"},
        {"defaults lose trailing blanks only",
         "[SYS]\r\n",
         {{'r', "SYS", "none", "dflt   ", "dflt"},
          {'r', "SYS", "none", "  dflt \t ", "  dflt \t"},
          {'r', "SYS", "none", "", ""},
          {'r', "SYS", "none", nullptr, ""}},
         "[SYS]\r\n"},
        {"written values lose leading blanks; the file keeps trailing ones",
         nullptr,
         {{'w', "SYS", "K", "  lead and trail  ", "1"},
          {'r', "SYS", "K", "d", "lead and trail"},
          {'w', "SYS", "T", "\tx\t", "1"},
          {'w', "SYS", "E", "", "1"},
          {'r', "SYS", "E", "d", ""},
          {'w', "SYS", "  spaced key  ", "v", "1"},
          {'r', "SYS", "spaced key", "d", "v"},
          {'w', "  Spaced Sec  ", "k", "v", "1"},
          {'r', "spaced sec", "k", "d", "v"}},
         "[SYS]\r\nK=lead and trail\r\nT=x\r\nE=\r\nspaced key=v\r\n[Spaced Sec  ]\r\nk=v\r\n"},
        {"a value equal after its leading blanks is no change",
         "[SYS]\r\nk=v  \r\n",
         {{'w', "SYS", "k", " v", "1"}},
         "[SYS]\r\nk=v  \r\n"},
        {"section headers",
         "[ SYS ]\r\na=1\r\n[Two]junk\r\nb=2\r\n[a]b]\r\nc=3\r\n[broken\r\nd=4\r\n[\tT\t]\r\ne=5\r\n",
         {{'r', "SYS", "a", "d", "1"},
          {'r', "TWO", "b", "d", "2"},
          {'r', "a]b", "c", "d", "3"},
          {'r', "a", "c", "d", "d"},
          {'r', "a]b", "[broken", "d", "d"},
          {'r', "a]b", "d", "d", "4"},
          {'r', "t", "e", "d", "5"},
          {'w', "T", "e", "6", "1"}},
         "[SYS]\r\na=1\r\n[Two]\r\nb=2\r\n[a]b]\r\nc=3\r\n[broken\r\nd=4\r\n[T]\r\ne=6\r\n"},
        {"LF and lone CR line ends, no last line end",
         "[SYS]\na=1\rb=2\nc=3",
         {{'r', "SYS", "a", "d", "1"},
          {'r', "SYS", "b", "d", "2"},
          {'r', "SYS", "c", "d", "3"},
          {'w', "SYS", "d", "4", "1"}},
         "[SYS]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n"},
        {"Ctrl-Z, VT and FF are blanks",
         "[SYS]\r\n\va=1\f\r\n\x1a",
         {{'r', "SYS", "a", "d", "1"}, {'w', "SYS", "a", "2", "1"}},
         "[SYS]\r\na=2\r\n"},
        {"a UTF-8 byte-order mark stays",
         "\xEF\xBB\xBF[SYS]\r\na=1\r\n",
         {{'r', "SYS", "a", "d", "1"}, {'w', "SYS", "b", "2", "1"}},
         "\xEF\xBB\xBF[SYS]\r\na=1\r\nb=2\r\n"},
        {"lines with empty names",
         "[SYS]\r\nflag\r\n=x\r\n=y\r\nz=\r\n",
         {{'r', "SYS", "flag", "d", "d"},
          {'r', "SYS", "", "d", "x"},
          {'r', "SYS", "z", "d", ""},
          {'w', "SYS", "flag", "on", "1"}},
         "[SYS]\r\nflag=on\r\n=x\r\nz=\r\n"},
        {"the first of duplicate sections and keys counts",
         "[SYS]\r\na=1\r\na=2\r\n[sys]\r\nb=3\r\n",
         {{'r', "SYS", "a", "d", "1"},
          {'r', "SYS", "b", "d", "d"},
          {'w', "SYS", "b", "4", "1"},
          {'w', "SYS", "a", "5", "1"}},
         "[SYS]\r\na=5\r\na=2\r\nb=4\r\n[sys]\r\nb=3\r\n"},
        {"removing keys and sections",
         "[SYS]\r\na=1\r\nb=2\r\n[X]\r\nc=3\r\n[Y]\r\nd=4\r\n",
         {{'w', "SYS", "zz", nullptr, "1"},
          {'w', "SYS", "A", nullptr, "1"},
          {'w', "x", nullptr, nullptr, "1"},
          {'w', "Nowhere", nullptr, nullptr, "1"},
          {'r', "X", "c", "d", "d"}},
         "[SYS]\r\nb=2\r\n[Y]\r\nd=4\r\n"},
        {"removing from a missing file creates nothing",
         nullptr,
         {{'w', "SYS", "a", nullptr, "1"}, {'w', "SYS", nullptr, nullptr, "1"}},
         nullptr},
        {"keys before the first section",
         "top=1\r\n[SYS]\r\na=1\r\n",
         {{'r', "", "top", "d", "1"},
          {'w', "", "top", "2", "1"},
          {'w', "", "new", "3", "1"},
          {'w', "SYS", "b", "2", "1"}},
         "top=2\r\nnew=3\r\n[SYS]\r\na=1\r\nb=2\r\n"},
        {"a new key goes after the section's last line",
         "[SYS]\r\na=1\r\n;c\r\n[T]\r\nx=1\r\n",
         {{'w', "SYS", "b", "2", "1"}, {'w', "New", "c", "3", "1"}},
         "[SYS]\r\na=1\r\n;c\r\nb=2\r\n[T]\r\nx=1\r\n[New]\r\nc=3\r\n"},
        {"empty lines are dropped by a rewrite",
         "\r\n\r\n[SYS]\r\n\r\na=1\r\n\r\n\r\n[T]\r\nb=2\r\n\r\n",
         {{'w', "T", "c", "3", "1"}},
         "[SYS]\r\na=1\r\n[T]\r\nb=2\r\nc=3\r\n"},
        {"an empty file", "", {{'r', "SYS", "A", "d", "d"}, {'w', "SYS", "A", "1", "1"}}, "[SYS]\r\nA=1\r\n"},
        {"bytes above 127 pass unchanged; case is ASCII case",
         "[SYS]\r\n\xC4pfel=1\r\nk=\xA0v\xA0\r\n",
         {{'r', "SYS", "\xE4PFEL", "d", "d"},
          {'r', "SYS", "\xC4PFEL", "d", "1"},
          {'r', "SYS", "k", "d", "\xA0v\xA0"},
          {'w', "SYS", "v", "\xE9\x81\x8D\x90\x9D\x80\xFF", "1"},
          {'r', "SYS", "v", "d", "\xE9\x81\x8D\x90\x9D\x80\xFF"}},
         "[SYS]\r\n\xC4pfel=1\r\nk=\xA0v\xA0\r\nv=\xE9\x81\x8D\x90\x9D\x80\xFF\r\n"},
        {"a value with a line break becomes two lines",
         "[SYS]\r\n",
         {{'w', "SYS", "b", "x\r\ny", "1"}, {'r', "SYS", "b", "d", "x"}, {'r', "SYS", "y", "d", "d"}},
         "[SYS]\r\nb=x\r\ny\r\n"},
        {"the separator controls 1C to 1F are no blanks",
         "[SYS]\r\n\x1c\x1d"
         "a\x1e=\x1f"
         "1\x1f\r\n",
         {{'r', "SYS", "a", "d", "d"},
          {'r', "SYS",
           "\x1c\x1d"
           "a\x1e",
           "d",
           "\x1f"
           "1\x1f"}},
         "[SYS]\r\n\x1c\x1d"
         "a\x1e=\x1f"
         "1\x1f\r\n"},
        {"removals take names untrimmed, a key from any section of its name",
         "[SYS]\r\na=1\r\n[sys]\r\nb=2\r\n[ X ]\r\nc=3\r\n[X]\r\nd=4\r\n",
         {{'w', "SYS", "b", nullptr, "1"},
          {'w', " x ", nullptr, nullptr, "1"},
          {'w', "SYS", " a ", nullptr, "1"}},
         "[SYS]\r\na=1\r\n[sys]\r\n[X]\r\nc=3\r\n[X]\r\nd=4\r\n"},
        {"removing before the first section",
         "top=1\r\nt2=2\r\n[SYS]\r\na=1\r\n",
         {{'w', "", "top", nullptr, "1"}, {'w', "", nullptr, nullptr, "1"}},
         "[SYS]\r\na=1\r\n"},
        {"an empty section header is a section without name, written without header",
         "[]\r\nk=1\r\n",
         {{'r', "", "k", "d", "d"}, {'w', "", "k", "2", "1"}},
         "k=2\r\nk=1\r\n"},
        {"a folder in place of the file: the default as given, no write",
         nullptr,
         {{'r', "SYS", "a", "\"q\"  ", "\"q\""}, {'w', "SYS", "a", "1", "0"}},
         nullptr,
         false,
         true},
        {"a zero byte ends a name or value as the system's strings end",
         "[SYS\t\0]x\r\nKey=1\r\n[T]\r\na\t\0b=1\0c\r\n",
         {{'r', "SYS", "Key", "d", "d"},
          {'r', "SYS\t", "Key", "d", "d"},
          {'r', "T", "a", "d", "d"},
          {'w', "SYS", "Key", "2", "1"}},
         "[SYS\t]\r\nKey=1\r\n[T]\r\na\t=1\r\n[SYS]\r\nKey=2\r\n",
         false,
         false,
         32},
        {"a write into a missing folder fails",
         nullptr,
         {{'w', "SYS", "a", "1", "0"}, {'r', "SYS", "a", "d", "d"}},
         nullptr,
         true},
    };
    return cases;
}

using ReadFn = std::function<int(const char*, const char*, const char*, const char*, char*, int)>;
using WriteFn = std::function<int(const char*, const char*, const char*, const char*)>;
using ForgetFn = std::function<void(const char*)>;

// Runs a case on path; returns the answers of its steps, and the file at the end ("(none)" when
// there is none).
std::vector<std::string> RunCase(const IniCase& c, const std::string& path, const ReadFn& read,
                                 const WriteFn& write, const ForgetFn& forget, std::string& file) {
    // The length is given so that zero bytes inside the text reach the file. With a null text no
    // file is made, and the first write has to create it.
    if (c.initial)
        WriteWholeFile(path, std::string(c.initial, c.initialSize ? c.initialSize : std::strlen(c.initial)));
    if (c.folderInPlace) std::filesystem::create_directory(path);
    std::vector<std::string> answers;
    for (const Step& s : c.steps) {
        forget(path.c_str());  // every step sees the file as it is on disk
        if (s.op == 'r') {
            char buf[1000];
            int size = s.size ? s.size : static_cast<int>(sizeof buf);
            int n = read(path.c_str(), s.section, s.key, s.arg, buf, size);
            // Built from the returned count and not up to the end mark, so a wrong count fails the
            // comparison even when the text in the buffer is right.
            answers.push_back(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0u));
        } else {
            // The number becomes text so that reads and writes share one list of answers in the
            // order of the steps.
            answers.push_back(std::to_string(write(path.c_str(), s.section, s.key, s.arg)));
        }
    }
    // Needed after the last step too, so that nothing is held of the file when its final content
    // is read.
    forget(path.c_str());
    // A folder in the file's place is no regular file and gives "(none)", which its case expects.
    file = std::filesystem::is_regular_file(path) ? ReadWholeFile(path) : "(none)";
    return answers;
}
}  // namespace

// The three pairs of functions get the same steps and the same expected answers, so where they
// differ, the trace names the case and the one that strays.
TEST(IniEngineTable, EngineAndStoreGiveTheSameValuesAndFiles) {
    TempFolder folder;
    int index = 0;
    for (const IniCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The name of the run and this number make the file name, such as engine1.ini and
        // store1.ini, so no run starts with a file that another one wrote.
        ++index;
        std::string dir = c.inMissingFolder ? folder.File("missing") + "/" : folder.File("");
        std::vector<std::string> expected;
        for (const Step& s : c.steps) expected.push_back(s.expect);
        // The same text RunCase gives for no file, so both kinds of ending compare as strings.
        const std::string end = c.file ? c.file : "(none)";
        // The signatures of the three sets agree, so RunCase needs no knowledge of which one it
        // drives. The engine's forget is empty, as its run drops nothing between steps.
        struct Run {
            const char* name;
            ReadFn read;
            WriteFn write;
            ForgetFn forget;
        } runs[] = {{"engine", IniEngineRead, IniEngineWrite, [](const char*) {}},
                    {"store", IniStoreRead, IniStoreWrite, IniStoreForget},
                    {"system", inisystem::Read, inisystem::Write, inisystem::Forget}};
        for (const Run& run : runs) {
            // Left out where the system's functions do not exist; the other two runs are still
            // held against the table.
            if (std::string(run.name) == "system" && !inisystem::Available()) continue;
            SCOPED_TRACE(run.name);
            const std::string path = dir + run.name + std::to_string(index) + ".ini";
            std::string file;
            // RunCase also fills file, so this line has to come before the check of the file's
            // content.
            EXPECT_EQ(RunCase(c, path, run.read, run.write, run.forget, file), expected);
            EXPECT_EQ(file, end);
        }
    }
}
