// The platform's threads and the end of its process: copies of this host program load KLX_BT.dll
// and drive its recorders from several threads, one of them ending its process while the threads
// are inside the exports. Each copy is a process of its own, so that a crash or a hang shows as its
// exit code or its time.
#include <gtest/gtest.h>

#include "Core/WinPrelude.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Core/FileBytes.h"
#include "Core/SysValues.h"
#include "support/Bars.h"

namespace fs = std::filesystem;

namespace {

using Recorder_Fn = int (*)(const char*, const char*, const char*, int, int, const float*, const float*);
using SetExit_Fn = int (*)(float);

constexpr int kRuns = 20;

// Starts one disabled test of this program in a process of its own; null when it cannot start.
HANDLE StartCopy(const char* test) {
    char self[MAX_PATH * 4];
    if (!GetModuleFileNameA(nullptr, self, sizeof self)) return nullptr;
    std::string line = std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The copy's exit code, or -1 when it did not end within limitMs (it is then ended); -2 when it
// could not start.
int WaitCopy(HANDLE process, DWORD limitMs) {
    if (!process) return -2;
    DWORD code = 0;
    if (WaitForSingleObject(process, limitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process, 99);
        WaitForSingleObject(process, 5000);
        code = static_cast<DWORD>(-1);
    } else {
        GetExitCodeProcess(process, &code);
    }
    CloseHandle(process);
    return static_cast<int>(code);
}

template <class F>
F Resolve(HMODULE dll, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// One pass of the four test bars with these inputs; false when a bar was refused.
bool RecordPass(Recorder_Fn record, const char* symbol, const float* inputs) {
    bool ok = true;
    for (const auto& bar : bttest::FourBars()) {
        const std::vector<float> r = bar.Record();
        ok = record(symbol, "Threads", "Len/Mult", 0, 2, inputs, r.data()) == 0 && ok;
    }
    return ok;
}

class HostThreads : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        fs::remove_all("C:/VNTRMgr", ec);
        fs::create_directories("C:/VNTRMgr");
        DeleteGlobalAppKey("VNTRMgr");
        SetGlobalAppValue("DRIVE", "C", "VNTRMgr");
        SetGlobalAppValue("AUTOSTART", "0", "VNTRMgr");  // no walk-forward manager for these runs
    }
};

}  // namespace

// 8 platform threads, each running 20 passes of its own inputs through KLX_BTEvtMC: permutations
// come and go while the other threads look theirs up.
TEST(HostThreadsCopy, DISABLED_EightThreadsOfPasses) {
    HMODULE dll = LoadLibraryA("KLX_BT.dll");
    ASSERT_NE(dll, nullptr);
    const auto evtMC = Resolve<Recorder_Fn>(dll, "KLX_BTEvtMC");
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 20; ++pass) {
                const float inputs[2] = {static_cast<float>(t), static_cast<float>(pass)};
                if (!RecordPass(evtMC, "ES", inputs)) refused.fetch_add(1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(refused.load(), 0);
    FreeLibrary(dll);
}

// The platform ends its process while its threads record through every recorder: the process ends
// (ExitProcess: the system stops the threads wherever they are, then unloads the library).
TEST(HostThreadsCopy, DISABLED_ExitWhileThreadsRecord) {
    HMODULE dll = LoadLibraryA("KLX_BT.dll");
    ASSERT_NE(dll, nullptr);
    const auto evtMC = Resolve<Recorder_Fn>(dll, "KLX_BTEvtMC");
    const auto evtTS = Resolve<Recorder_Fn>(dll, "KLX_BTEvtTS");
    const auto setExit = Resolve<SetExit_Fn>(dll, "KLX_BTSetExit");
    std::atomic<int> calls{0};
    for (int t = 0; t < 6; ++t) {
        std::thread([&, t] {
            for (int pass = 0;; ++pass) {
                const float inputs[2] = {static_cast<float>(t), static_cast<float>(pass)};
                RecordPass(t < 2 ? evtTS : evtMC, t < 2 ? "NQ" : "ES", inputs);
                if (t == 0) setExit(4805.5f);
                calls.fetch_add(1);
            }
        }).detach();
    }
    while (calls.load() < 12) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ExitProcess(0);
}

// A platform that ends its process without unloading the library, its pass still open: the trace
// lines of the last bars wait in the log's block.
TEST(HostThreadsCopy, DISABLED_ExitInsideAPass) {
    HMODULE dll = LoadLibraryA("KLX_BT.dll");
    ASSERT_NE(dll, nullptr);
    const auto evtMC = Resolve<Recorder_Fn>(dll, "KLX_BTEvtMC");
    const float inputs[2] = {10.0f, 0.5f};
    auto bars = bttest::FourBars();
    bars.pop_back();
    for (const auto& bar : bars) {
        const std::vector<float> r = bar.Record();
        if (evtMC("ES", "Exit", "Len/Mult", 0, 2, inputs, r.data()) != 0) ExitProcess(2);
    }
    ExitProcess(0);
}

TEST_F(HostThreads, TheLogIsCompleteWhenTheProcessEndsWithoutUnloading) {
    ASSERT_EQ(WaitCopy(StartCopy("HostThreadsCopy.DISABLED_ExitInsideAPass"), 60000), 0);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char day[16];
    snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    const std::string log = ReadFileBytes(std::string("C:/VNTRMgr/logs/") + day + "/KLX_BT.log");
    // The trace line of the last bar (level 2), then the permutation closed at the end of the process.
    const size_t last =
        log.find("|20240102,094500,Perm#00001,nShares0=    2, nVol=    0, bFirstRun=1, nInp=2, LastBar=0\r\n");
    ASSERT_NE(last, std::string::npos) << log;
    EXPECT_NE(log.find("|Close Perm#000001: 1 Events", last), std::string::npos);
}

// Four processes at a time: they share the run folders as platforms on one machine do.
TEST_F(HostThreads, EightThreadsOfPermutationsNeverCrash) {
    for (int run = 0; run < kRuns; run += 4) {
        HANDLE copies[4];
        for (HANDLE& copy : copies) copy = StartCopy("HostThreadsCopy.DISABLED_EightThreadsOfPasses");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(WaitCopy(copies[i], 60000), 0) << "run " << run + i;
    }
}

TEST_F(HostThreads, ProcessEndsWhileThreadsAreInsideTheExports) {
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const int code = WaitCopy(StartCopy("HostThreadsCopy.DISABLED_ExitWhileThreadsRecord"), 10000);
        ASSERT_EQ(code, 0) << "run " << run << " (-1: still running after 10 s)";
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    }
}
