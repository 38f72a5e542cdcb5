// Several platform threads calling every component at once: nothing is lost or mixed up (also run
// under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "Core/KlxDefs.h"
#include "support/FakeStudy.h"
#include "support/FnTestEnv.h"
#include "Core/FileBytes.h"

namespace {

// Runs the exports from several threads against shared and per-thread symbols, then checks totals
// that come out right only if no call was lost: rows, objects, sounds, spoken texts and whole log
// lines. Fake sound and speech devices count the calls that reach them. A second test blocks two
// threads while they hold locks and requires the unload at process end to finish regardless. The
// fakes are locals of the tests, so the library must let go of them before it is used again.
constexpr int kThreads = 4;
// Keep this a multiple of 10: the expected sound and speech totals use kCalls / 10, which matches
// the passes where i % 10 is 0 (15 of 150).
constexpr int kCalls = 150;
constexpr int kDate = 1240102;

class QuietPort : public IMidiOutPort {
public:
    int GetNumDevs() override { return 1; }
    bool Open(int, int*) override { return true; }
    void ShortMsg(uint32_t) override { ++messages; }
    void Close() override {}
    // A plain int on purpose of the check: calls that reached the port without the lock would be a
    // data race that ThreadSanitizer reports.
    int messages = 0;  // counted under the device's lock
};

class QuietEngine : public IVoiceBackend {
public:
    int32_t ComInit() override { return 0; }
    void ComUninit() override {}
    int32_t FindClass(const char*) override { return 0; }
    int32_t Create() override { return 0; }
    int32_t Register(const char*, const char*) override { return 0; }
    // The comma expression counts the call and then returns 0, the success code.
    int32_t Speak(const char*, uint32_t) override { return ++spoken, 0; }
    int32_t Stop() override { return 0; }
    int32_t IsSpeaking(bool* s) override { return *s = false, 0; }
    void ReleaseEngine() override {}
    int spoken = 0;
};

// An engine that keeps the platform's thread inside KLX_Speak (under the engine's lock) until let go.
class StuckEngine : public QuietEngine {
public:
    int32_t Speak(const char*, uint32_t) override {
        // Tells the test that the thread is now inside the engine; both flags are atomic because
        // different threads set and read them.
        entered = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    std::atomic<bool> entered{false}, release{false};
};

class IndicatorThreads : public fntest::LibraryTest {
protected:
    // The fakes have gone out of scope by now, so their pointers are taken back before the base
    // class tears down. The flag guards against touching the objects after an unload.
    void TearDown() override {
        if (loaded) {
            FnObjects().midi.SetPortForTests(nullptr);
            FnObjects().voice.SetBackendForTests(nullptr);
        }
        LibraryTest::TearDown();
    }
    fntest::Study study;  // outlives the library's references
};

TEST_F(IndicatorThreads, EveryComponentAtOnce) {
    QuietPort port;
    QuietEngine engine;
    FnObjects().midi.SetPortForTests(&port);
    FnObjects().voice.SetBackendForTests(&engine);
    WriteFileBytes(Db("LoadCol/t.csv"), "20240102,0930,1,2\r\n20240102,0931,3,4\r\n");
    study.SetParameters(5, 5, 2);
    char prefix[256] = "T";
    // The study is set up before the threads start, because their KLX_BSPCalc calls must return 0
    // from the first pass on.
    ASSERT_EQ(KLX_BSP("Shared", 1, 1, prefix, &study, 0), 0);

    std::atomic<int> saved{0}, failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, as the loop variable changes while threads run;
        // the rest is shared by reference and lives until the joins.
        threads.emplace_back([&, t] {
            const std::string own = "OWN" + std::to_string(t);
            for (int i = 0; i < kCalls; ++i) {
                const float price = 100.0f + static_cast<float>((i * 7 + t) % 13);
                // An empty average is accepted for i from 0 to 20 and counts as a failure from 21
                // on.
                if (KLX_RareAvg("SHARED", 10, 3, price, kDate, 930, 50, 0, 1, 5, i) == EMPTY_VALUE &&
                    i > 20)
                    ++failures;
                KLX_RareAvg(own.c_str(), 10, 3, price, kDate, 930, 50, 0, 1, 5, i);
                float x = 0, score = 0, spread = 0;
                if (KLX_BSPCalc(1, price, 100, 2, &x) != 0) ++failures;
                KLX_TrendReversal(0, own.c_str(), kDate, 900 + i, 1, 5, price, 1, 5, 20, &score, &spread);
                int v = static_cast<int>(price), vol = 10;
                KLX_FindGemAdd(0, "GEM", kDate, 900 + i, 1, &v, &v, &v, &v, &vol, 2);
                float r[4];
                // The moves are not compared, since the order in which threads add points to the
                // shared store is not fixed.
                KLX_FindGemCalc(0, "GEM", kDate, 900 + i, 0, &r[0], &r[1], &r[2], &r[3]);
                if (KLX_SaveDataToCsv(0, "SAVE", kDate, 930, 1, &v, &v, &v, &v, &vol, 0) > 0) ++saved;
                KLX_IfRealtime(i, 1000);
                if (i % 10 == 0) {
                    KLX_TickSound(0, 40, 80, 1);
                    KLX_Speak("Speak", "tick", 0);
                    fntest::Slots s;
                    s.Set(0, kDate);
                    s.Set(1, 930);
                    s.Set(7, static_cast<float>(i + 1));
                    s.Set(11, 3);
                    char error[256];
                    KLX_LoadCol("t.csv", s.Data(), error);
                }
                // At i = 75 each thread sets up the shared study again, while others may be
                // calculating on it.
                if (i == kCalls / 2) {
                    char buffer[256] = "T";
                    KLX_BSP("Shared", 1, 1, buffer, &study, 0);
                }
            }
        });
    }
    for (auto& th : threads) th.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(saved.load(), kThreads * kCalls);
    const std::string file = ReadFileBytes(Csv("SAVE.csv"));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), kThreads * kCalls + 1) << "one header, every row";
    // One entry for SHARED and one per thread make 5; KLX_TrendReversal saw the threads' own
    // symbols alone, so it has 4.
    EXPECT_EQ(FnObjects().rareAvg.GetSize(), kThreads + 1);
    EXPECT_EQ(FnObjects().trendRev.GetSize(), kThreads);
    // Two messages per sound, 2 * 4 * 15 = 120, and one that does not grow with the number of
    // sounds: 121.
    EXPECT_EQ(port.messages, 1 + 2 * kThreads * (kCalls / 10));
    EXPECT_EQ(engine.spoken, kThreads * (kCalls / 10));
    // Every line whole: a category column, or one of the lines written without a category.
    std::istringstream log(LogText());
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        // The category fills 16 characters, which puts the bar at index 16; the length is tested
        // first so that the index exists. getline removes the line feed and leaves the carriage
        // return.
        const bool whole = (line.size() > 17 && line[16] == '|' && line.back() == '\r') ||
                           line.rfind("RareAvg: Initializing Sym=", 0) == 0;
        EXPECT_TRUE(whole) << line;
    }
    EXPECT_GT(lines, kThreads * kCalls);
}

// The process ends while the platform's threads are stopped inside the exports: one speaking, one
// building the objects. Their locks are never given back, so the unload waits for none of them
// and frees nothing they hold; the log is still closed.
TEST_F(IndicatorThreads, ProcessEndsWhileThreadsAreInsideTheExports) {
    StuckEngine engine;
    FnObjects().voice.SetBackendForTests(&engine);
    std::thread speaking([] { KLX_Speak("Speak", "stuck", 0); });
    std::atomic<bool> holding{false};
    std::thread building([&] {
        std::lock_guard<std::mutex> hold(FnObjectsLock());
        holding = true;
        while (!engine.release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!engine.entered || !holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    float score = 0, spread = 0;
    // This must get through while the other thread holds FnObjectsLock(), as the lock is not
    // released until later.
    KLX_TrendReversal(0, "ES", kDate, 930, 1, 5, 100, 1, 10, 120, &score, &spread);  // a log line

    // Run on its own thread, so that a blocked unload shows up as a timeout after ten seconds
    // instead of hanging the test here.
    auto unload = std::async(std::launch::async, [] { FnLibraryUnload(true); });
    const bool ended = unload.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released whatever the outcome and before the joins; otherwise neither thread would end, and
    // a blocked unload would never return from get().
    engine.release = true;
    speaking.join();
    building.join();
    unload.get();
    EXPECT_TRUE(ended) << "the unload at process end waited for a stopped thread's lock";
    EXPECT_TRUE(LogHas("TrendRev        |AddSym (Ver=1.2c)")) << "the log was committed";
    // The objects were left alone: still whole for the stopped threads, freed by a later unload.
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 1);
}

}  // namespace
