// The file-type registration against a fake registry: the keys and values it writes, the refresh
// rule, and the codes of refused keys and values.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "app/quonel/FileAssoc.h"
#include "app/quonel/Startup.h"

namespace {
// Stands in for the Windows registry: created keys land in keys, texts in values, and a test sets
// the refusals before it makes the call. SetText does not ask whether the key was created, so a
// value can be present while its key is absent from keys.
class FakeRegistry : public CFileAssocRegistry {
public:
    std::set<std::string> keys;
    // The name after the bar is empty for a key's default value: the default of .qonl is stored
    // under "HKLM:Software\Classes\.qonl|".
    std::map<std::string, std::string> values;  // "root:path|name" -> text
    // Compared without the root, so one entry refuses the path under both HKLM and HKCU. The
    // comparison is case-sensitive, unlike the real registry: "open\Command" and "open\command"
    // are two different entries here.
    std::set<std::string> refusedKeys;          // paths (any root) whose creation fails
    std::set<std::string> refusedValues;        // "path|name" whose write fails
    bool refuseMachine = false;                 // no administrator rights
    bool programExists = true;
    int notified = 0;
    // Counts accepted texts only. Refused values and key creations leave it alone, so an equal
    // count before and after a call means that no text was written.
    int writes = 0;

    static std::string Key(Root root, const char* path) { return std::string(root == kMachine ? "HKLM:" : "HKCU:") + path; }
    bool CreateKey(Root root, const char* path) override {
        // The refusal comes before the insert, so a refused key never appears in keys.
        if (refusedKeys.count(path) || (root == kMachine && refuseMachine)) return false;
        keys.insert(Key(root, path));
        return true;
    }
    bool SetText(Root root, const char* path, const char* name, const char* value) override {
        // A null name and an empty name both mean the key's default value.
        std::string n = name ? name : "";
        if (refusedValues.count(std::string(path) + "|" + n)) return false;
        ++writes;
        values[Key(root, path) + "|" + n] = value;
        return true;
    }
    bool ReadDefault(Root root, const char* path, CTxt& value) override {
        // The trailing bar selects the default value. If none was written the answer is false and
        // value stays as the caller passed it; a default written as empty text still answers true.
        auto it = values.find(Key(root, path) + "|");
        if (it == values.end()) return false;
        value = it->second.c_str();
        return true;
    }
    // The path is ignored: one flag answers for whichever program is asked about.
    bool FileExists(const char*) override { return programExists; }
    void NotifyAssociationsChanged() override { ++notified; }
    std::string Value(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? "<none>" : it->second;
    }
};

// The forward slashes and the space both matter: the values written are expected with backslashes
// and inside quotes.
constexpr char kExe[] = "C:/Program Files/KLX/Vostrel.exe";
}  // namespace

TEST(FileAssoc, WritesTheClassIconCommandsAndOpenWithEntries) {
    FakeRegistry reg;
    CTxt error;
    ASSERT_EQ(RegisterFileAssoc(".qonl", kExe, "Vostrel File", &error, "Vostrel", 0, &reg), FileAssoc::kRegistered);
    const std::string quoted = "\"C:\\Program Files\\KLX\\Vostrel.exe\"";
    // The shell puts the opened file in place of %1. Its own quotes keep a path with spaces
    // together as one argument.
    const std::string command = quoted + " \"%1\"";
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\.qonl|"), "qonl.Document");
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document|"), "Vostrel File");
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document|AlwaysShowExt"), "");
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document\\DefaultIcon|"), quoted + ",0");
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\Applications\\Vostrel.exe\\shell\\open\\Command|"), command);
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document\\shell\\open\\command|"), command);
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document\\shell\\open|"), "&Open with Vostrel");
    // The menu text serves twice: as the default value of shell\open and as the name of a second
    // verb key with its own command.
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document\\shell\\&Open with Vostrel|"), "&Open with Vostrel");
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document\\shell\\&Open with Vostrel\\command|"), command);
    // The command line is the name of the value here, and the quoted program path is its text.
    EXPECT_EQ(reg.Value("HKCU:Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache|" + command), quoted);
    const std::string list = "HKCU:Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.qonl\\";
    // Explorer's list names each program by a letter, and MRUList holds the letters in order of
    // use. With one entry, "a", both values are needed for it to be listed.
    EXPECT_EQ(reg.Value(list + "OpenWithList|a"), "Vostrel.exe");
    EXPECT_EQ(reg.Value(list + "OpenWithList|MRUList"), "a");
    // Only the key is checked, as no value is expected by this test under it.
    EXPECT_TRUE(reg.keys.count(list + "OpenWithProgids"));
    EXPECT_EQ(reg.notified, 1);
    EXPECT_STREQ(error, "");
}

TEST(FileAssoc, RefreshZeroKeepsTheSameRegistrationAndADescriptionChangeRegistersAgain) {
    FakeRegistry reg;
    // The type is given without its dot here and with it in the next call, which still finds this
    // registration: both spellings lead to the same keys.
    ASSERT_EQ(RegisterFileAssoc("qonl", kExe, "Vostrel File", nullptr, "Vostrel", 0, &reg), 0);
    int writes = reg.writes;
    // The description differs from the stored one in case only, and that counts as the same.
    EXPECT_EQ(RegisterFileAssoc(".qonl", kExe, "VOSTREL FILE", nullptr, "Vostrel", 0, &reg), FileAssoc::kUnchanged);
    EXPECT_EQ(reg.writes, writes) << "nothing written";
    EXPECT_EQ(RegisterFileAssoc("qonl", kExe, "Vostrel File", nullptr, "Vostrel", 1, &reg), 0) << "refresh asked";
    // Refresh is 0 again, so it is the changed description alone that causes the rewrite.
    EXPECT_EQ(RegisterFileAssoc("qonl", kExe, "Quonel Positions", nullptr, "Vostrel", 0, &reg), 0);
    EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document|"), "Quonel Positions");
}

TEST(FileAssoc, MissingProgramAndNoVerbWord) {
    FakeRegistry reg;
    reg.programExists = false;
    CTxt error;
    // Refresh is 1, so an existing registration cannot be the reason for stopping. The program is
    // checked before the first key is created, which is why keys stays empty, and the message
    // repeats the path as it was passed, slashes included.
    EXPECT_EQ(RegisterFileAssoc("qonl", "C:/x/Vostrel.exe", "Vostrel File", &error, "Vostrel", 1, &reg),
              FileAssoc::kNoProgram);
    EXPECT_STREQ(error, "Cannot find EXE C:/x/Vostrel.exe");
    EXPECT_TRUE(reg.keys.empty());

    FakeRegistry plain;
    // With a null verb word the registration still succeeds, but shell\open gets no menu text and
    // the extra verb key is not made.
    EXPECT_EQ(RegisterFileAssoc("mht", kExe, "Report", nullptr, nullptr, 1, &plain), 0);
    EXPECT_EQ(plain.Value("HKLM:Software\\Classes\\mht.Document\\shell\\open|"), "<none>");
    EXPECT_EQ(plain.keys.count("HKLM:Software\\Classes\\mht.Document\\shell\\&Open with Vostrel"), 0u);
}

TEST(FileAssoc, EachRefusalAnswersItsOwnCode) {
    // Each case refuses a single key or a single value and leaves the other pointer null, so the
    // code that comes back belongs to that one step.
    struct Case {
        const char* key;    // refused key, or null
        const char* value;  // refused "path|name", or null
        int expected;
    } cases[] = {
        {"Software\\Classes\\.qonl", nullptr, FileAssoc::kMachineKey},
        {"Software\\Classes\\qonl.Document", nullptr, FileAssoc::kMachineKey},
        {nullptr, "Software\\Classes\\.qonl|", FileAssoc::kUserValue},
        {nullptr, "Software\\Classes\\qonl.Document|AlwaysShowExt", FileAssoc::kUserValue},
        {"Software\\Classes\\qonl.Document\\DefaultIcon", nullptr, FileAssoc::kIconKey},
        {nullptr, "Software\\Classes\\qonl.Document\\DefaultIcon|", FileAssoc::kIconValue},
        {"Software\\Classes\\Applications\\Vostrel.exe\\shell\\open\\Command", nullptr, FileAssoc::kMachineKey},
        {nullptr, "Software\\Classes\\Applications\\Vostrel.exe\\shell\\open\\Command|", FileAssoc::kCommandValue},
        {"Software\\Classes\\qonl.Document\\shell\\open\\command", nullptr, FileAssoc::kOpenCommandKey},
        // The type's own open command not written is a failure, not a success.
        {nullptr, "Software\\Classes\\qonl.Document\\shell\\open\\command|", FileAssoc::kCommandValue},
        {"Software\\Classes\\qonl.Document\\shell\\&Open with Vostrel", nullptr, FileAssoc::kMachineKey},
        {"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache", nullptr, FileAssoc::kNoProgram},
        {nullptr, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.qonl\\OpenWithList|MRUList",
         FileAssoc::kUserValue},
    };
    for (const Case& c : cases) {
        // A new registry for each case, so neither refusals nor values carry over from the one
        // before.
        FakeRegistry reg;
        if (c.key) reg.refusedKeys.insert(c.key);
        if (c.value) reg.refusedValues.insert(c.value);
        // Refresh is 1, so the call goes on to write rather than answer that nothing changed.
        EXPECT_EQ(RegisterFileAssoc("qonl", kExe, "Vostrel File", nullptr, "Vostrel", 1, &reg), c.expected)
            << (c.key ? c.key : c.value);
        // A registration that stops at any of these steps must not announce a change, even when
        // keys and values were already stored before the refusal.
        EXPECT_EQ(reg.notified, 0);
    }
}

TEST(FileAssoc, StartUpRegistersPerRunModeAndClearsTheRefreshSwitch) {
    struct Case {
        QuonelRunMode mode;
        bool admin;
        // The number of file types in place (2 for .qonl and .mht), 0 for a mode that registers
        // none, or the failure code.
        int expected;
        size_t classKeys;
    } cases[] = {
        {QuonelRunMode::Normal, true, 2, 2},
        {QuonelRunMode::AutoSave, true, 2, 2},
        {QuonelRunMode::WalkForward, true, 0, 0},
        {QuonelRunMode::Compact, true, 0, 0},
        // Without administrator rights the code comes back; the switch is cleared all the same.
        {QuonelRunMode::Normal, false, FileAssoc::kMachineKey, 0},
    };
    for (const Case& c : cases) {
        // Settings and registry are both new for each case. Otherwise the "NO" left by one case
        // could satisfy the check in the next, even if the switch was not written.
        AppIniSandbox sandbox;
        FakeRegistry reg;
        reg.refuseMachine = !c.admin;
        EXPECT_EQ(RegisterQuonelFileTypes(c.mode, "C:/KLX", &reg), c.expected) << RunModeName(c.mode);
        // Each count is 0 or 1, so the sum tells how many of the two extension keys exist under
        // HKLM.
        EXPECT_EQ(reg.keys.count("HKLM:Software\\Classes\\.qonl") + reg.keys.count("HKLM:Software\\Classes\\.mht"),
                  c.classKeys);
        CTxt refresh;
        // The default is empty text, so a switch that was never written fails against "NO". This
        // is checked in every case, also for the modes that register nothing.
        IniReadTxt("SYS", "RefreshFileAssociations", "", refresh);
        EXPECT_STREQ(refresh, "NO");
        if (c.expected == 2) {
            EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\mht.Document|"), "Tradestation Performace File");
            // Only the folder was passed; the program name is added to it, and the slashes are
            // turned before the path is written.
            EXPECT_EQ(reg.Value("HKLM:Software\\Classes\\qonl.Document\\DefaultIcon|"), "\"C:\\KLX\\Vostrel.exe\",0");
            // Registered once: the next start finds it and writes nothing.
            int writes = reg.writes;
            // The result is 2 again although nothing is written: types found already registered
            // count as well.
            EXPECT_EQ(RegisterQuonelFileTypes(c.mode, "C:/KLX", &reg), 2);
            EXPECT_EQ(reg.writes, writes);
        }
    }
}
