// A trading platform of our own: loads KLX_BT.dll by name, resolves every export by name and drives
// whole backtest and optimisation runs through it with fake platform objects, then reads back what
// the library left in C:/VNTRMgr for the walk-forward manager.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"

#include <atomic>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Ini.h"
#include "Core/SysValues.h"
#include "support/Bars.h"
#include "support/BenchBars.h"
#include "support/EventRecords.h"
#include "support/FakePlatform.h"
#include "backtest/TSWindows.h"
#include "Core/FileBytes.h"
#include "support/ExportsList.h"

namespace fs = std::filesystem;

namespace {

using KLX_BT_Fn = int (*)(const char*, const char*, const char*, ELObject*);
using KLX_BTMC_Fn = int (*)(const char*, const char*, const char*, ELObject*, float*, float*, float*, float*,
                            float*, float*, float*, float*, float*, float*, float*, float*, float*, float*,
                            float*, float*, float*, float*, float*, float*, float*, float*, float*, float*,
                            float*, float*, float*);
using Recorder_Fn = int (*)(const char*, const char*, const char*, int, int, const float*, const float*);
using SetExit_Fn = int (*)(float);
using KLX_NT_Fn = int (*)(const char*, const char*, const char*, const float*, float*, char*);

// Forward slashes matter: the tests compare this prefix as text with generic_string() results and
// with the paths the library writes. The drive letter agrees with the DRIVE value that SetUp
// stores. SetUp deletes the whole folder, so nothing worth keeping may live there.
const std::string kRoot = "C:/VNTRMgr";

// The walk-forward manager's command lines, as the fake recorded them (waits for count of them; ten
// fake managers started under wine on a busy machine can take well over ten seconds to end).
std::vector<std::map<std::string, std::string>> ManagerStarts(size_t count) {
    const std::string path = kRoot + "/VNTRMgr.cmdline.txt";
    std::vector<std::map<std::string, std::string>> starts;
    // At most 1200 rounds of 50 ms, a minute of sleeping. When that runs out, the starts read so
    // far are returned without an error, which is why callers assert the size before they index
    // the result.
    for (int i = 0; i < 1200; ++i) {
        starts.clear();
        std::istringstream text(ReadFileBytes(path));
        std::string line;
        while (std::getline(text, line)) {
            // The log is read whole in each round and may be caught half written. A CMDLINE= line
            // opens a new record, and the lines after it belong to that record until the next one.
            // Lines before the first CMDLINE= are skipped, since back() on an empty vector is
            // undefined.
            if (line.rfind("CMDLINE=", 0) == 0) starts.emplace_back();
            if (starts.empty()) continue;
            // Only the first '=' splits, so a value may contain more of them. For a line without
            // one, eq is npos and eq + 1 wraps to 0: key and value both become the whole line, and
            // nothing throws.
            const size_t eq = line.find('=');
            starts.back()[line.substr(0, eq)] = line.substr(eq + 1);
        }
        bool ended = true;
        // A record counts as finished once it has an EXIT key, so its ARG entries are complete by
        // then. With no records at all this stays true, and the size test below keeps the loop
        // waiting.
        for (const auto& start : starts) ended = ended && start.count("EXIT");
        if (starts.size() >= count && ended) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return starts;
}

// Looks in the folder itself, not in its subfolders. A folder that does not exist gives an empty
// list through ec, so the caller's size check fails instead of an exception. Sorting makes the
// order independent of the file system.
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() == ext) out.push_back(e.path().generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test an empty root folder, fresh settings and a newly loaded library. Tests that
// check what the library writes as it goes away call Unload() themselves before reading; TearDown
// then finds dll null and does nothing. After Unload() the function pointers are stale and must
// not be called until Load() has run again.
class Host : public ::testing::Test {
protected:
    // Load() comes last on purpose: the folder, the fake manager, the log variable and the
    // settings have to be in place before any library code can run. A failed removal is ignored
    // because the folder may not exist, while a failed creation or copy throws and fails the test.
    void SetUp() override {
        std::error_code ec;
        fs::remove_all(kRoot, ec);
        fs::create_directories(kRoot);
        // The fake program that records its command line plays the walk-forward manager.
        fs::copy_file(HostFolder() + "/fake_child.exe", kRoot + "/VNTRMgr.exe",
                      fs::copy_options::overwrite_existing);
        // Set in this process so that a program started from here inherits it by default. It has
        // to name the file that ManagerStarts() reads.
        SetEnvironmentVariableA("KLX_FAKE_LOG", (kRoot + "/VNTRMgr.cmdline.txt").c_str());
        DeleteGlobalAppKey("VNTRMgr");
        SetGlobalAppValue("DRIVE", "C", "VNTRMgr");
        Load();
    }
    void TearDown() override { Unload(); }

    // A failed ASSERT leaves only this function, with the pointers still null. Called from SetUp
    // it is still enough: googletest does not run the test body after a fatal failure there.
    void Load() {
        dll = LoadLibraryA("KLX_BT.dll");
        ASSERT_NE(dll, nullptr) << GetLastError();
        bt = Resolve<KLX_BT_Fn>("KLX_BT");
        btmc = Resolve<KLX_BTMC_Fn>("KLX_BTMC");
        evtTS = Resolve<Recorder_Fn>("KLX_BTEvtTS");
        evtMC = Resolve<Recorder_Fn>("KLX_BTEvtMC");
        setExit = Resolve<SetExit_Fn>("KLX_BTSetExit");
        nt = Resolve<KLX_NT_Fn>("KLX_NT");
    }
    // Clearing the handle makes a second call harmless, so a test may unload early and TearDown
    // can still run. Freeing the library is also what runs its closing work: the permutation count
    // and the last log lines are checked after it.
    void Unload() {
        if (dll) FreeLibrary(dll);
        dll = nullptr;
    }
    template <class F>
    F Resolve(const char* name) {
        // The detour through void* avoids compiler warnings about casting between unlike function
        // types. A missing export comes back as null, and nothing here checks that F matches the
        // real signature.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
    // Builds the folder name from the local date as eight digits, for instance 20240102. Tests
    // call it after Unload(), when the closing lines have been written too.
    std::string TodayLog() const {
        SYSTEMTIME now;
        GetLocalTime(&now);
        char day[16];
        snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
        return ReadFileBytes(kRoot + "/logs/" + day + "/KLX_BT.log");
    }

    HMODULE dll = nullptr;
    KLX_BT_Fn bt = nullptr;
    KLX_BTMC_Fn btmc = nullptr;
    Recorder_Fn evtTS = nullptr, evtMC = nullptr;
    SetExit_Fn setExit = nullptr;
    KLX_NT_Fn nt = nullptr;
};

// Lines 5 and 14 depend on the moment of the run: the rest of a definition file is known exactly.
std::string DefinitionWithoutMoment(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    // getline cuts at '\n' only, so untouched lines keep their '\r' while the two replaced lines
    // lose theirs. Both sides of a comparison must therefore pass through this function. Doing so
    // twice changes nothing, as "*" is replaced by "*" again.
    for (int n = 1; std::getline(in, line); ++n) out += (n == 5 || n == 14 ? std::string("*") : line) + "\n";
    return out;
}

std::string ExpectedDefinition(const std::string& header, const std::string& flags) {
    return DefinitionWithoutMoment(header + "*\r\n" + flags + "\r\n\r\nBARDATA\r\n" + bttest::FourBarLines());
}

// The fixed count keeps an empty or shortened list from passing the loop unnoticed. Looking up
// both ways and comparing addresses catches an export whose name is right but whose ordinal has
// moved, which would break callers that bind by number.
TEST_F(Host, EveryExportResolvesByNameAtItsOrdinal) {
    const auto expected = ExpectedExports(KLX_BT_EXPORTS_LIST, "win64");
    ASSERT_EQ(expected.size(), 23u);
    for (const auto& [name, ordinal] : expected) {
        FARPROC byName = GetProcAddress(dll, name.c_str());
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(ordinal));
        EXPECT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName, byOrdinal) << name;
    }
}

TEST_F(Host, TradeStationOptimisationThroughKLX_BT) {
    fake::Strategy el;
    el.platform.number = 7;
    // Two passes over the same four bars with different first inputs, 10 and 12, make two
    // permutations of one run. Hence one definition file, two event files and a single start of
    // the manager are expected below.
    for (const auto& inputs : {std::vector<float>{10.0f, 0.5f}, std::vector<float>{12.0f, 0.5f}}) {
        for (const auto& bar : bttest::FourBars()) {
            el.SetBar(bar.Values(2, 0), inputs);
            ASSERT_EQ(bt("ES:U4", "Demo Strat", "Len/Mult", &el), 0);
        }
    }
    EXPECT_EQ(el.Outstanding(), 0);
    // A character that a folder name cannot hold is written as '~' and its two hex digits: ':' is
    // 0x3A, so ES:U4 becomes ES~3AU4. The masked form is used in the definition file as well.
    const std::string run = kRoot + "/Demo Strat/ES~3AU4/005Min";
    const auto defs = FilesWithExtension(run, ".vntr1");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(
        DefinitionWithoutMoment(ReadFileBytes(defs[0])),
        ExpectedDefinition("Len/Mult\r\n2\r\nES~3AU4\r\nDemo Strat\r\n*\r\n7\r\n2.50\r\n0.25000\r\n50.00\r\n"
                           "Version=3.1a\r\n1\r\n5\r\n005Min\r\n",
                           "0,,1,1,"));
    EXPECT_NE(ReadFileBytes(defs[0]).find(defs[0] + "\r\n"), std::string::npos)
        << "line 14 is the file's own path";

    // The platform number 7 is multiplied in unsigned 32-bit arithmetic, which wraps by
    // definition, to 0x538453D7. XOR with 94000 (0x16F30) gives 0x53853CE7 for the entry. The exit
    // event is stamped 9:45 in its time fields, yet its check value is made from 95000.
    auto check = [](uint32_t hhmmss) { return static_cast<int32_t>((7u * 2654435761u) ^ hhmmss); };
    for (int perm = 1; perm <= 2; ++perm) {
        bttest::ExpectedEvent entry, exit;
        entry.hour = 9, entry.minute = 40, entry.volume = 2, entry.entry = 4801.25f, entry.kind = 1;
        entry.check = check(94000), entry.high = 4803, entry.low = 4800, entry.inputField = 202;
        exit.hour = 9, exit.minute = 45, exit.exit = 4805.5f, exit.kind = 10;
        exit.check = check(95000), exit.high = 4805, exit.low = 4802, exit.inputField = 402;
        entry.inputs = exit.inputs = {perm == 1 ? 10.0f : 12.0f, 0.5f};
        EXPECT_EQ(ReadFileBytes(run + "/000001/TS00000" + std::to_string(perm) + ".vntr2"),
                  entry.Bytes() + exit.Bytes());
    }
    // ARGC counts the program name, so 3 means two arguments. The definition's path contains a
    // blank, from "Demo Strat", and must still arrive as one argument.
    const auto starts = ManagerStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].at("ARGC"), "3");
    EXPECT_EQ(starts[0].at("ARG1"), "-N");
    EXPECT_EQ(starts[0].at("ARG2"), defs[0]);

    // The library has to go first: DLLDone.txt and the completion line, which names a destructor,
    // are expected once it has been unloaded.
    Unload();
    EXPECT_EQ(ReadFileBytes(kRoot + "/DLLDone.txt"), "2 Perm");
    const std::string log = TodayLog();
    EXPECT_NE(log.find("====== Opening C:/VNTRMgr/logs/"), std::string::npos);
    EXPECT_NE(log.find("New Run: " + defs[0]), std::string::npos);
    EXPECT_NE(log.find("CBTDLLMgr::~CBTDLLMgr(): Backtest completed with 2 Permutations"), std::string::npos);
}

TEST_F(Host, MultiChartsRunThroughKLX_BTMC) {
    fake::Strategy el;
    for (const auto& inputs : {std::vector<float>{10.0f, 0.5f}, std::vector<float>{12.0f, 0.5f}}) {
        for (const auto& bar : bttest::FourBars()) {
            // The same 27 values travel by two routes, through the fake platform object and
            // through one pointer per value. v must outlive the call, because the pointers refer
            // straight into it.
            std::vector<float> v = bar.Values(2, 0);
            el.SetBar(v, inputs);
            float* p[27];
            for (int i = 0; i < 27; ++i) p[i] = &v[static_cast<size_t>(i)];
            ASSERT_EQ(btmc("ES:U4", "Demo Strat", "Len/Mult", &el, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                           p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18],
                           p[19], p[20], p[21], p[22], p[23], p[24], p[25], p[26]),
                      0);
        }
    }
    const std::string run = kRoot + "/Demo Strat/ES~3AU4/005Min";
    EXPECT_EQ(ReadFileBytes(run + "/Seq.txt"), "2\n");
    const auto defs = FilesWithExtension(run, ".vntr1");
    ASSERT_EQ(defs.size(), 1u);
    // Against the TradeStation run, the sixth line is 0 instead of the platform number 7 and the
    // flags line reads "0,,2" instead of "0,,1,1,". The rest of the header is the same.
    EXPECT_EQ(
        DefinitionWithoutMoment(ReadFileBytes(defs[0])),
        ExpectedDefinition("Len/Mult\r\n2\r\nES~3AU4\r\nDemo Strat\r\n*\r\n0\r\n2.50\r\n0.25000\r\n50.00\r\n"
                           "Version=3.1a\r\n1\r\n5\r\n005Min\r\n",
                           "0,,2"));
    EXPECT_EQ(FilesWithExtension(run + "/000001", ".vntr2"),
              (std::vector<std::string>{run + "/000001/MC000001.vntr2", run + "/000001/MC000002.vntr2"}));
    // The second file is the one worth parsing: its first input must be 12. Had the second pass
    // been stored under the inputs of the first, 10 would show up here.
    const auto ev = bttest::ParseEvents(ReadFileBytes(run + "/000001/MC000002.vntr2"), 2);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].inputs, (std::vector<float>{12.0f, 0.5f}));
    const auto starts = ManagerStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].at("ARG1"), "-M");
    EXPECT_EQ(starts[0].at("ARG2"), defs[0]);
    Unload();
    // Unlike the run through KLX_BT, this one must leave no DLLDone.txt behind, even after
    // unloading.
    EXPECT_FALSE(fs::exists(kRoot + "/DLLDone.txt"));
}

TEST_F(Host, TradeStationRecorderWithASymbolChangeAndTheClosingRecord) {
    SetGlobalAppValue("AUTOEXIT", "1", "VNTRMgr");
    const float inputs[2] = {10.0f, 0.5f};
    for (const char* symbol : {"ES:U4", "NQ"}) {
        auto bars = bttest::FourBars();
        // With the last-bar mark cleared, no bar in the loop announces the end of the data. The ES
        // recording is followed directly by the first NQ bar, so the library has to cope with the
        // change of symbol by itself.
        bars[3].lastBar = 0;
        for (const auto& bar : bars) {
            const std::vector<float> rec = bar.Record(0);
            ASSERT_EQ(evtTS(symbol, "Demo Strat", "Len/Mult", 0, 2, inputs, rec.data()), 0);
        }
    }
    // The price given here has to come back as the exit of the third event. The record sent next
    // is the fourth bar once more, this time with its last-bar field left as FourBars() sets it,
    // and with a null strategy name: the events must still land under "Demo Strat".
    EXPECT_EQ(setExit(4811.0f), 0);
    const std::vector<float> last = bttest::FourBars()[3].Record(0);
    ASSERT_EQ(evtTS("NQ", nullptr, "Len/Mult", 0, 2, inputs, last.data()), 0);
    Unload();
    const auto es = FilesWithExtension(kRoot + "/Demo Strat/ES~3AU4", ".vntr2");
    const auto nq = FilesWithExtension(kRoot + "/Demo Strat/NQ", ".vntr2");
    ASSERT_EQ(es.size(), 1u);
    ASSERT_EQ(nq.size(), 1u);
    const auto ev = bttest::ParseEvents(ReadFileBytes(nq[0]), 2);
    ASSERT_EQ(ev.size(), 3u);  // entry, exit, closing
    EXPECT_EQ(ev[2].kind, 0.0f);
    EXPECT_EQ(ev[2].exit, 4811.0f);
    // The definition lies beside the event file and differs in the last character only: dropping
    // the '2' of .vntr2 and adding '1' gives .vntr1.
    const std::string nqDef = nq[0].substr(0, nq[0].size() - 1) + "1";
    // A find() result of 0 means the file begins with these six lines; what follows them is left
    // open. The fifth is masked on both sides.
    EXPECT_EQ(DefinitionWithoutMoment(ReadFileBytes(nqDef))
                  .find(DefinitionWithoutMoment("Len/Mult\r\n2\r\nNQ\r\nDemo Strat\r\n*\r\n0\r\n")),
              0u);
    const auto starts = ManagerStarts(2);  // in the order the two programs got to write
    ASSERT_EQ(starts.size(), 2u);
    // If the first start is not the NQ one, the second is taken unseen, and the ARG3 check below
    // then confirms the choice. This recorder hands the manager the event file, not the
    // definition.
    const auto& nqStart = starts[0].at("ARG3") == nq[0] ? starts[0] : starts[1];
    EXPECT_EQ(nqStart.at("ARGC"), "4");
    EXPECT_EQ(nqStart.at("ARG1"), "-X");
    EXPECT_EQ(nqStart.at("ARG2"), "-W");
    EXPECT_EQ(nqStart.at("ARG3"), nq[0]);
}

TEST_F(Host, RefusedArgumentsFaultsAndQuotesInSymbols) {
    const std::vector<float> rec = bttest::FourBars()[0].Record();
    // The array really has 100 elements, so the -2 comes from the count limit of 99 and not from
    // reading past the end. A null pointer is told apart from it by -1.
    float inputs[100] = {};
    EXPECT_EQ(evtMC("ES", "S", "A", 0, 100, inputs, rec.data()), -2);
    EXPECT_EQ(evtMC("ES", "S", "A", 0, 1, nullptr, rec.data()), -1);
    EXPECT_EQ(bt("ES", "S", "A", nullptr), -1);
    for (const auto& bar : bttest::FourBars()) {
        const std::vector<float> r = bar.Record();
        // If the quotes reached the command line as they are, they would close the quoted path and
        // let -Q through as an argument of its own. Masked as ~22 they stay part of the folder
        // name, and ARGC remains 3.
        ASSERT_EQ(evtMC("A\" -Q \"B", "S", "Len", 0, 1, inputs, r.data()), 0);
    }
    const auto starts = ManagerStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].at("ARGC"), "3") << starts[0].at("CMDLINE");
    // rfind with position 0 tests for a prefix only: it can match at the start of the string or
    // not at all.
    EXPECT_EQ(starts[0].at("ARG2").rfind(kRoot + "/S/A~22 -Q ~22B/005Min/", 0), 0u);
    Unload();
    const std::string log = TodayLog();
    EXPECT_NE(log.find("Input count 100 outside 0..99"), std::string::npos);
    EXPECT_NE(log.find("CRASH ERROR KLX_BTEvtMC: inputs missing"), std::string::npos);
    EXPECT_NE(log.find("CRASH ERROR1 Stage=101, Bar #     0, Date=00000000, Time000000"), std::string::npos);
}

// Pointers that point nowhere: the export reports a crash line and an error result, the platform
// goes on, and the next calls work.
TEST_F(Host, BadPointersEndInTheCrashLineNotInACrash) {
    // Windows keeps the lowest 64 KB of the address space unmapped, so reading at 0x10 reliably
    // raises an access violation, code 0xC0000005. The other small addresses in this test rely on
    // the same rule.
    const auto* bad = reinterpret_cast<const float*>(uintptr_t{0x10});
    const std::vector<float> rec = bttest::FourBars()[0].Record();
    EXPECT_EQ(evtMC("ES", "S", "A", 0, 1, bad, rec.data()), -1);
    EXPECT_EQ(evtTS("ES", "S", "A", 0, 1, rec.data(), bad), -1);
    EXPECT_EQ(bt(reinterpret_cast<const char*>(uintptr_t{0x30}), "S", "A", nullptr), -1);
    float v = 1;
    float* p[27];
    for (float*& x : p) x = &v;
    // One bad pointer among 27 is enough to test the guard on the single values. The other 26
    // share one valid float, so the fault can come from this one alone.
    p[5] = reinterpret_cast<float*>(uintptr_t{0x20});
    fake::Strategy el;
    el.SetBar(bttest::FourBars()[0].Values(1, 0), {1.0f});
    EXPECT_EQ(btmc("ES", "S", "A", &el, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                   p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23],
                   p[24], p[25], p[26]),
              -1);
    const float vals[2] = {1.0f, 2.0f};
    float out[2] = {};
    EXPECT_EQ(nt("abc", "d", "n", vals, out, reinterpret_cast<char*>(uintptr_t{0x40})), -1);
    const float inputs[1] = {10.0f};
    // The same export that faulted at the start must now accept a good bar. Its event file is
    // looked for at the end, so a guard that swallowed the fault but left the recorder unusable
    // would fail here.
    EXPECT_EQ(evtMC("ES", "S", "A", 0, 1, inputs, rec.data()), 0);
    Unload();
    const std::string log = TodayLog();
    EXPECT_NE(log.find("CRASH ERROR KLX_BTEvtMC: processor fault 0xC0000005"), std::string::npos);
    EXPECT_NE(log.find("CRASH ERROR KLX_BTEvtTS: processor fault 0xC0000005"), std::string::npos);
    EXPECT_NE(log.find("CRASH ERROR1 Stage=101, Bar #     0, Date=00000000, Time000000"), std::string::npos);
    EXPECT_NE(log.find("CRASH ERROR1 Cause: processor fault 0xC0000005"), std::string::npos);
    EXPECT_NE(log.find("CRASH ERROR KLX_NT: processor fault 0xC0000005"), std::string::npos);
    EXPECT_TRUE(fs::exists(kRoot + "/S/ES/005Min/000001/MC000001.vntr2"));
}

// Symbols that Windows takes for devices get a folder of their own name with a '_' in front; a
// symbol no folder name can hold (10 MB of it) is refused, and no manager is started for it.
TEST_F(Host, DeviceNamesAndSymbolsNoFolderCanHold) {
    const float inputs[1] = {10.0f};
    // The refusal has to be repeatable: both recorders get this symbol for all four bars and must
    // answer -2 each time, with no state left over that would let a later bar in.
    const std::string huge(10 * 1024 * 1024, 'X');
    for (const auto& bar : bttest::FourBars()) {
        const std::vector<float> r = bar.Record();
        EXPECT_EQ(evtMC(huge.c_str(), "S", "Len", 0, 1, inputs, r.data()), -2);
        EXPECT_EQ(evtTS(huge.c_str(), "S", "Len", 0, 1, inputs, r.data()), -2);
    }
    // Masking the first character is enough to stop a name from being a device: 'C' is 0x43, so
    // CON becomes ~43ON. Case is kept, as nul shows with ~6E for 'n', and LPT1.X is covered
    // because Windows ignores the extension when it recognises a device.
    const char* symbols[][2] = {
        {"CON", "~43ON"}, {"nul", "~6Eul"}, {"COM1", "~43OM1"}, {"LPT1.X", "~4CPT1.X"}};
    for (const auto& [symbol, folder] : symbols) {
        for (const auto& bar : bttest::FourBars()) {
            const std::vector<float> r = bar.Record();
            ASSERT_EQ(evtMC(symbol, "S", "Len", 0, 1, inputs, r.data()), 0) << symbol;
        }
        EXPECT_TRUE(fs::exists(kRoot + "/S/" + folder + "/005Min/000001/MC000001.vntr2")) << symbol;
    }
    // Strategy names go through the same masking: device names and a trailing blank too.
    const char* strategies[][2] = {{"CON", "~43ON"}, {"nul", "~6Eul"},       {"COM1", "~43OM1"},
                                   {"AUX", "~41UX"}, {"CONIN$", "~43ONIN$"}, {"S ", "S~20"}};
    for (const auto& [strategy, folder] : strategies) {
        for (const auto& bar : bttest::FourBars()) {
            const std::vector<float> r = bar.Record();
            ASSERT_EQ(evtMC("ES", strategy, "Len", 0, 1, inputs, r.data()), 0) << strategy;
        }
        EXPECT_TRUE(fs::exists(kRoot + "/" + folder + "/ES/005Min/000001/MC000001.vntr2")) << strategy;
    }
    const auto starts = ManagerStarts(10);
    ASSERT_EQ(starts.size(), 10u);  // one per device-named symbol or strategy, none for the huge one
    EXPECT_EQ(starts[0].at("ARG2").rfind(kRoot + "/S/~43ON/005Min/", 0), 0u) << starts[0].at("ARG2");
}

// Counts the dialog boxes this process shows while it lives, and closes each.
class BoxWatcher {
public:
    BoxWatcher() : m_thread([this] { Watch(); }) {}
    // The thread uses this object's members, so it has to be joined before they are destroyed. The
    // wait is about one polling interval, 100 ms.
    ~BoxWatcher() {
        m_stop = true;
        m_thread.join();
    }
    int Count() const { return m_count.load(); }

private:
    void Watch() {
        while (!m_stop) {
            EnumWindows(
                [](HWND wnd, LPARAM self) -> BOOL {
                    DWORD pid = 0;
                    GetWindowThreadProcessId(wnd, &pid);
                    char cls[16] = "";
                    GetClassNameA(wnd, cls, sizeof cls);
                    // "#32770" is the system's window class for dialogs, message boxes included.
                    // The process test keeps boxes of other programs out. A box still open at the
                    // next round is counted again, so only a count of zero is exact.
                    if (pid == GetCurrentProcessId() && strcmp(cls, "#32770") == 0 && IsWindowVisible(wnd)) {
                        // The lambda captures nothing, as a Windows callback requires, and gets
                        // the watcher through the LPARAM. Posting the OK command, instead of
                        // sending it, keeps this thread from waiting on the thread that owns the
                        // box.
                        reinterpret_cast<BoxWatcher*>(self)->m_count.fetch_add(1);
                        PostMessageA(wnd, WM_COMMAND, IDOK, 0);
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    // Declared last so that it is initialised last: the thread starts inside the constructor and
    // reads m_stop at once, which must already hold its value.
    std::thread m_thread;
};

// A definition name or a symbol longer than any file name is refused with the export's error before a
// path, a log line or a box is made of it: no box stops the platform's thread.
TEST_F(Host, LongNamesAndSymbolsAreRefusedWithoutABox) {
    using PemAddBar_Fn = int (*)(int, const char*, int, int, int, int, int*, int*, int*, int*, int, int);
    using PemCalc_Fn = int (*)(int, const char*, int, int, int, int, const float*, float*);
    using VolDayFac_Fn = float (*)(int, const char*, int, int, int, int, int, int*, int*, int*, int*, float);
    const std::string name(100000, 'N'), symbol(10 * 1024 * 1024, 'X');
    // Has to exist before the first call. A box would block the calling thread, and without the
    // watcher to close it the test would hang instead of failing.
    BoxWatcher boxes;
    int p = 10000;
    EXPECT_EQ(
        Resolve<PemAddBar_Fn>("KLX_PEM_AddBar")(0, name.c_str(), 1240102, 930, 1, 100, &p, &p, &p, &p, 5, 0),
        -2);
    const float pos[10] = {0.25f, 0, 12.5f, 0, 0, 0, 1, 0, 100.0f, 0};
    float out[4] = {};
    EXPECT_EQ(Resolve<PemCalc_Fn>("KLX_PEM_Calc")(0, name.c_str(), 1240102, 930, 1, 0, pos, out), -4);
    const auto volDayFac = Resolve<VolDayFac_Fn>("KLX_VolDayFac");
    EXPECT_EQ(volDayFac(1, symbol.c_str(), 1240102, 930, 0, 5, 1, &p, &p, &p, &p, 10.0f), 0.0f);
    // The next day's date makes this more than a repeat of the same call: the refusal must also
    // hold when the date moves on. This export reports it as 0.0, having no error code to return.
    EXPECT_EQ(volDayFac(1, symbol.c_str(), 1240103, 930, 0, 5, 1, &p, &p, &p, &p, 10.0f), 0.0f);
    // Three polling intervals of the watcher, enough for a box raised late to be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a box would be up by now
    EXPECT_EQ(boxes.Count(), 0);
}

// Platform objects that point nowhere, or whose function table is null or points nowhere: every
// call on the platform's objects is guarded as reading the caller's memory is.
TEST_F(Host, BrokenPlatformObjectsEndInTheCrashLineNotInACrash) {
    // A C++ object with virtual methods starts with a pointer to its function table, so the
    // address of a void* can pass for an object. Through nullTable the fault comes when the table
    // is read; through wildTable the table reads well and the jump to 0x60 faults.
    void* nullTable = nullptr;
    void* wildEntries[40];
    for (void*& e : wildEntries) e = reinterpret_cast<void*>(uintptr_t{0x60});
    void* wildTable = wildEntries;
    ELObject* const broken[] = {reinterpret_cast<ELObject*>(uintptr_t{0x50}),  // the object itself
                                reinterpret_cast<ELObject*>(&nullTable),       // its table is null
                                reinterpret_cast<ELObject*>(&wildTable)};      // its entries point nowhere
    float v = 1;
    float* p[27];
    for (float*& x : p) x = &v;
    for (ELObject* el : broken) {
        EXPECT_EQ(bt("ES", "S", "A", el), -1);
        EXPECT_EQ(btmc("ES", "S", "A", el, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                       p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23],
                       p[24], p[25], p[26]),
                  -1);
    }
    // Members that point nowhere: the platform (its number is asked for), the run-time error object
    // (a missing array is raised through it), the date series (only released).
    fake::Strategy el;
    el.SetBar(bttest::FourBars()[0].Values(1, 0), {1.0f});
    el.wild[31] = reinterpret_cast<void*>(uintptr_t{0x70});
    EXPECT_EQ(bt("ES", "S", "A", &el), -1);
    // Assigning a new map also drops entry 31, so one member at a time is broken. The array is
    // taken out because its absence makes the library use the run-time error object, and it is put
    // back for the next case.
    el.wild = {{32, reinterpret_cast<void*>(uintptr_t{0x80})}};
    auto values = std::move(el.arrays["arrKLXBTVal"]);
    el.arrays.erase("arrKLXBTVal");
    EXPECT_EQ(bt("ES", "S", "A", &el), -1);
    el.arrays["arrKLXBTVal"] = std::move(values);
    el.wild = {{23, &nullTable}};
    // The result is 0 although a release faults: the bar has been recorded by then, and a failure
    // in cleaning up must not turn it into an error.
    EXPECT_EQ(bt("ES", "S", "A", &el), 0);  // recorded; the release of the broken series is logged
    el.wild.clear();
    const std::vector<float> rec = bttest::FourBars()[1].Record();
    const float inputs[1] = {1.0f};
    EXPECT_EQ(evtMC("ES", "S", "A", 0, 1, inputs, rec.data()), 0);  // the platform goes on
    Unload();
    const std::string log = TodayLog();
    const std::string cause = "CRASH ERROR1 Cause: processor fault 0xC0000005 in a call of the platform's objects";
    size_t causes = 0;
    for (size_t at = log.find(cause); at != std::string::npos; at = log.find(cause, at + 1)) ++causes;
    // Three broken objects through two exports make 6, the broken platform and the broken error
    // object add 2, which gives 8. The failed release is logged in other words and is not among
    // them.
    EXPECT_EQ(causes, 8u) << log;
    EXPECT_NE(log.find("Release of a platform object"), std::string::npos);
}

TEST_F(Host, ValuePassingRoundTrip) {
    const float vals[2] = {1.0f, 2.0f};
    float out[2] = {};
    char errText[300] = "";
    EXPECT_EQ(nt("abc", "d", "n", vals, out, errText), 0);
    EXPECT_EQ(out[0], 20.01f);
    EXPECT_EQ(out[1], 22.2f);
    // The text is filled in although the call succeeds. 22.2 has no exact float and prints as
    // 22.200001, while the error of 20.01f lies beyond the sixth decimal, so it shows as
    // 20.010000.
    EXPECT_STREQ(errText, "ERROR: NTHdr: Received: abc Val1=1.000000/2.000000 Out:20.010000/22.200001");
}

// A window of our own in place of the TradeStation application (tests/fakes/fake_peer.cpp).
class FakeTradeStation {
public:
    explicit FakeTradeStation(bool withAbortButton, const std::string& record) : m_record(record) {
        char line[4096];
        snprintf(line, sizeof line,
                 "\"%s\\fake_peer.exe\" \"%s\" \"top=ORPLAT.EXE TRADESTATION|TradeStation 9.5 - Desk\"%s "
                 "life=60000",
                 HostFolder().c_str(), record.c_str(), withAbortButton ? " \"btn=1001|Abort\"" : "");
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        // Only the process handle is kept, for End(). If the start fails, m_process stays null,
        // and Ready() then returns false without waiting.
        if (CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        }
    }
    ~FakeTradeStation() { End(); }
    // Polls the record file up to 500 times at 20 ms, about ten seconds, for the READY mark.
    // Searching for the window before that could miss it.
    bool Ready() const {
        for (int i = 0; i < 500 && m_process; ++i) {
            if (ReadFileBytes(m_record).find("READY") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // TerminateProcess returns before the process is gone, so the wait is needed for the window to
    // have disappeared when the caller goes on. Safe to call twice; the destructor relies on that.
    void End() {
        if (!m_process) return;
        TerminateProcess(m_process, 0);
        WaitForSingleObject(m_process, 10000);
        CloseHandle(m_process);
        m_process = nullptr;
    }

private:
    std::string m_record;
    HANDLE m_process = nullptr;
};

bool HasDisplay() {
    char display[256] = "";
    return GetEnvironmentVariableA("DISPLAY", display, sizeof display) > 0;
}

TEST_F(Host, OptimisationCheckFollowsTheAbortButton) {
    if (!HasDisplay()) GTEST_SKIP() << "no display for windows (DISPLAY is not set)";
    auto running = std::make_unique<FakeTradeStation>(true, kRoot + "/peer1.txt");
    ASSERT_TRUE(running->Ready());
    void* main = TSFindMainWindow();  // the window search of the library's core, in this process
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(TSTestMainWindow(main), 0);
    EXPECT_NE(TSFindAbortButton(main), nullptr);

    SetGlobalAppValue("OptCheck", "1", "VNTRMgr");
    const float inputs[1] = {10.0f};
    auto bars = bttest::FourBars();
    // No bar may count as the last one, or the pass would end in the middle of the check.
    for (auto& b : bars) b.lastBar = 0;
    const std::vector<float> first = bars[0].Record(0), second = bars[1].Record(0), third = bars[2].Record(0);
    EXPECT_EQ(evtTS("ES", "S", "Len", 0, 1, inputs, first.data()), 103);  // the first check
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(evtTS("ES", "S", "Len", 0, 1, inputs, first.data()), 0);  // the optimisation runs
    // The optimisation ends: the application shows no "Abort" button any more.
    FakeTradeStation ended(false, kRoot + "/peer2.txt");
    ASSERT_TRUE(ended.Ready());
    running->End();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(evtTS("ES", "S", "Len", 0, 1, inputs, third.data()), 0);  // on or after the abort date
    bttest::TestBar earlier = bars[0];
    // One day before the 1240102 at which the missing button was noted. A bar on that date still
    // returned 0 above; only a step back in time yields 105.
    earlier.date = 1240101;
    const std::vector<float> before = earlier.Record(0);
    EXPECT_EQ(evtTS("ES", "S", "Len", 0, 1, inputs, before.data()), 105);  // a date before it: start over
    Unload();
    const auto defs = FilesWithExtension(kRoot + "/S/ES", ".vntr1");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_NE(ReadFileBytes(defs[0]).find("\r\n0,,1\r\n"), std::string::npos)
        << "found the application at the first check";
    const std::string log = TodayLog();
    EXPECT_NE(log.find("IsOpt: No Abort button on Date=1240102"), std::string::npos);
    EXPECT_NE(log.find("IsOpt: Date reversed Date=1240101"), std::string::npos);
}

// The benchmark through the DLL, not run with the tests:
//   bt_host_tests --gtest_also_run_disabled_tests --gtest_filter=Host.DISABLED_*
TEST_F(Host, DISABLED_MillionBarsThroughTheDll) {
    // Keeps the start of the manager out of the measured time.
    SetGlobalAppValue("AUTOSTART", "0", "VNTRMgr");
    constexpr int kBars = 1000000;
    const std::vector<int> days = bttest::BenchDays(kBars);
    float inputs[10];
    for (int k = 0; k < 10; ++k) inputs[k] = 10.0f + static_cast<float>(k);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    float r[BT_RECORD_SIZE] = {};
    for (int i = 0; i < kBars; ++i) {
        bttest::MakeBenchBar(days, i, kBars, r);
        ASSERT_EQ(evtTS("ES", "BenchStrat", "I0/I1/I2/I3/I4/I5/I6/I7/I8/I9", 0, 10, inputs, r), 0);
    }
    const auto recorded = Clock::now();
    ASSERT_TRUE(bttest::WritePlainBarLines((kRoot + "/plain.txt").c_str(), days, kBars));
    const auto plain = Clock::now();
    // The time per bar includes filling the record, and it stops before the library is unloaded,
    // so work done at unloading is not in it. The plain loop writes lines for the same bars and
    // serves as the yardstick for the ratio.
    const double recorderNs = std::chrono::duration<double, std::nano>(recorded - start).count() / kBars;
    const double plainNs = std::chrono::duration<double, std::nano>(plain - recorded).count() / kBars;
    printf("KLX_BTEvtTS through the DLL: %.0f ns/bar; plain loop %.0f ns/bar; ratio %.2f\n", recorderNs,
           plainNs, recorderNs / plainNs);
}

}  // namespace
