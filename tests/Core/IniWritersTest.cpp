// Settings written by several programs at once, and by programs killed in the middle of a write:
// no key is lost, and the file is never left empty or cut. The writers are the helper program
// ini_writer (tests/fakes), started beside this test program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Core/Ini.h"
#include "Core/IniEngine.h"
#include "SettingsTestSupport.h"
#include "TempFolder.h"
#include "TestProcess.h"
#include "fakes/IniWriterValue.h"

namespace {

constexpr int kSeedKeys = 60;

// "<letter><a>" or "<letter><a>_<b>" (built by appending: gcc 12 warns falsely on "x" + string).
std::string Name(const char* letter, int a, int b = -1) {
    std::string name(letter);
    name += std::to_string(a);
    if (b >= 0) {
        name += '_';
        name += std::to_string(b);
    }
    return name;
}

std::string SeedValue(int i) { return Name("seed", i) + std::string(50, 'y'); }

// A settings file of kSeedKeys keys in [Seed], which no writer touches.
void WriteSeedFile(const std::string& path) {
    std::string text = "[Seed]\r\n";
    for (int i = 0; i < kSeedKeys; ++i) text += Name("k", i) + "=" + SeedValue(i) + "\r\n";
    WriteWholeFile(path, text);
}

// "" when the file holds the seeds seed keys as written and only whole lines and values in section
// writer; else what is wrong.
std::string WholeSettingsFile(const std::string& path, const char* writer, int seedKeys = kSeedKeys) {
    const std::string text = ReadWholeFile(path);
    if (text.empty()) return "the file is empty";
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return "the last line is cut";
    std::string section;
    int seeds = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (!line.empty() && line[0] == '[') {
            section = line;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return "a line without '=': " + line;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (section == "[Seed]") {
            ++seeds;
            if (value != SeedValue(std::stoi(key.substr(1)))) return "seed key changed: " + line;
        } else if (section == std::string("[") + writer + "]") {
            if (!IsWholeIniWriterValue(key, value)) return "a cut value: " + line;
        } else {
            return "an unknown section: " + section;
        }
    }
    return seeds == seedKeys ? "" : std::string("seed keys lost: ") + std::to_string(seedKeys - seeds);
}

int Temporaries(const TempFolder& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = e.path().filename().string();
        n += name.size() > 5 && name.compare(name.size() - 5, 5, ".tmp~") == 0;
    }
    return n;
}

// How many of the keys <letter><w>_<i> (w < writers, i < keys) hold their first round's value.
int KeysKept(const std::string& ini, const char* letter, int writers, int keys) {
    int kept = 0;
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < keys; ++i) {
            const std::string key = Name(letter, w, i);
            char value[200];
            IniEngineRead(ini.c_str(), "W", key.c_str(), "(lost)", value, sizeof value);
            kept += value == IniWriterValue(key, 0);
        }
    }
    return kept;
}

bool WaitForFile(const std::string& path, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        if (FileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

#ifdef _WIN32
constexpr int kKills = 12;  // a program start costs a third of a second under wine
#else
constexpr int kKills = 25;
#endif

}  // namespace

TEST(IniWriters, AWriterKilledAnywhereNeverLeavesTheFileEmptyOrCut) {
    TempFolder folder;
    const std::string ini = folder.File("Quonel.ini");
    WriteSeedFile(ini);
    std::mt19937 random(36);
    int leftTemporaries = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(Name("kill ", round));
        const std::string marker = folder.File(Name("started", round));
        CTestProcess writer;
        ASSERT_TRUE(writer.Start(TestHelperProgram("ini_writer"), {ini, "W", "w", "25", marker}));
        ASSERT_TRUE(WaitForFile(marker, 30000)) << "the writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        writer.Kill();
        EXPECT_EQ(writer.Wait(), -1);
        ASSERT_EQ(WholeSettingsFile(ini, "W"), "");
        // Each writer's first save removed what the one before left: at most its own is left.
        const int temporaries = Temporaries(folder);
        EXPECT_LE(temporaries, 1);
        leftTemporaries += temporaries;
    }
    // The next save removes what the killed writers left.
    EXPECT_EQ(IniWriteString("W", "after", IniWriterValue("after", 0).c_str(), ini.c_str()), 0);
    EXPECT_EQ(Temporaries(folder), 0);
    EXPECT_EQ(WholeSettingsFile(ini, "W"), "");
    std::printf("%d of %d writers were killed inside a save\n", leftTemporaries, kKills);
}

TEST(IniWriters, EightWritersAtOnceLoseNoKey) {
    TempFolder folder;
    const std::string ini = folder.File("Quonel.ini");
    constexpr int kWriters = 8, kKeys = 25;
    std::vector<CTestProcess> writers(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        const std::string prefix = Name("p", w) + "_";
        ASSERT_TRUE(writers[w].Start(TestHelperProgram("ini_writer"),
                                     {ini, "W", prefix, std::to_string(kKeys)}));
    }
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(writers[w].Wait(), 0) << "writer " << w << " saw failures";
    EXPECT_EQ(KeysKept(ini, "p", kWriters, kKeys), kWriters * kKeys);
}

// Threads of one program (the libraries are called from several of the platform's threads).
TEST(IniWritersThreads, WritersOnSeveralThreadsLoseNoKey) {
    TempFolder folder;
    const std::string ini = folder.File("Quonel.ini");
    constexpr int kThreads = 4, kKeys = 40;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kKeys; ++i) {
                const std::string key = Name("t", t, i);
                failures[t] += IniWriteString("W", key.c_str(), IniWriterValue(key, 0).c_str(), ini.c_str()) != 0;
                char value[200];
                IniEngineRead(ini.c_str(), "W", key.c_str(), "", value, sizeof value);
                failures[t] += value != IniWriterValue(key, 0);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(WholeSettingsFile(ini, "W", 0), "");
    EXPECT_EQ(KeysKept(ini, "t", kThreads, kKeys), kThreads * kKeys);
}
