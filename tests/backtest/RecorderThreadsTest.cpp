// The recorders under an optimisation that runs on several threads, one strategy instance per worker:
// every permutation's event file must come out whole, distinct and byte for byte as a run on one
// thread writes it. Runs natively under the sanitizers and in the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "backtest/BtRecorderPerm.h"
#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "Core/FileBytes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInputs = 2;

// A pass of n five-minute bars that goes long, flat, short, flat, ... so that every pass writes
// records of several kinds.
std::vector<bttest::TestBar> PassBars(int n) {
    std::vector<bttest::TestBar> bars(static_cast<size_t>(n));
    static const float kPos[] = {0, 2, 2, 0, -1, -1, 3, -2, 0, 0};
    for (int i = 0; i < n; ++i) {
        auto& b = bars[static_cast<size_t>(i)];
        const int minutes = 9 * 60 + 35 + 5 * i;
        b.date = 1240102 + minutes / (24 * 60);
        b.time = minutes % (24 * 60) / 60 * 100 + minutes % 60;
        b.barNumber = i + 1;
        b.open = 4800.0f + static_cast<float>(i % 7);
        b.high = b.open + 2, b.low = b.open - 1, b.close = b.open + 1;
        b.pos = kPos[i % 10];
        b.avg = b.pos != 0 ? b.open + 0.25f : 0;
        b.exit = b.pos == 0 ? b.close : 0;
    }
    bars.back().lastBar = 1;
    return bars;
}

using Recorder = int (*)(const float* inputs, const float* record);

int ViaMC(const float* inputs, const float* record) {
    return KLX_BTEvtMC("ES:U4", "Demo Strat", "Len/Mult", 0, kInputs, inputs, record);
}
int ViaTS95(const float* inputs, const float* record) {
    return BtRecordPerm(BtPermRecorder::TradeStation95, "ES~3AU4", "Demo Strat", "Len/Mult", 0, kInputs,
                        inputs, record);
}
int ViaTS(const float* inputs, const float* record) {
    return KLX_BTEvtTS("ES:U4", "Demo Strat", "Len/Mult", 0, kInputs, inputs, record);
}

class RecorderThreads : public bttest::LibraryTest {
protected:
    void SetUp() override {
        bttest::LibraryTest::SetUp();
        // The fixed clock is not moved while threads read it: a taken second is simply not waited for.
        BtSetSleepForTests([](int) {});
    }

    // Runs permutations 0..perms-1 (inputs 10 + p, 0.5), each as `passes` passes of `bars` bars, spread
    // over `threads` workers; every call must answer 0.
    void Optimise(Recorder record, int threads, int perms, int passes, int bars) {
        const auto pass = PassBars(bars);
        std::vector<std::vector<float>> records;
        for (const auto& b : pass) records.push_back(b.Record(7));
        std::atomic<int> failures{0};
        std::atomic<int> next{0};
        auto worker = [&] {
            for (int p; (p = next.fetch_add(1)) < perms;) {
                const float inputs[kInputs] = {10.0f + static_cast<float>(p), 0.5f};
                for (int k = 0; k < passes; ++k) {
                    for (const auto& r : records) {
                        if (record(inputs, r.data()) != 0) failures.fetch_add(1);
                    }
                }
            }
        };
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
        for (auto& t : pool) t.join();
        EXPECT_EQ(failures.load(), 0);
    }

    // The event files under the current tree by the first input of their records; a file that is
    // not whole, or a second file of one permutation, fails the test.
    std::map<float, std::string> EventFilesByPermutation(const std::string& tree) {
        std::map<float, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(tree)) {
            if (entry.path().extension() != ".vntr2") continue;
            const std::string bytes = ReadFileBytes(entry.path().string());
            bool whole = false;
            const auto events = bttest::ParseEvents(bytes, kInputs, &whole);
            EXPECT_TRUE(whole && !events.empty()) << entry.path();
            if (events.empty()) continue;
            for (const auto& e : events) EXPECT_EQ(e.inputs, events.front().inputs) << entry.path();
            EXPECT_TRUE(files.emplace(events.front().inputs[0], bytes).second)
                << "two event files of one permutation: " << entry.path();
        }
        return files;
    }

    // The definition files under the tree, by their name, with the tree's root (which they name)
    // replaced by "<root>".
    std::map<std::string, std::string> DefinitionFiles(const std::string& tree) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(tree)) {
            if (entry.path().extension() != ".vntr1") continue;
            std::string text = ReadFileBytes(entry.path().string());
            for (size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "<root>");
            files[entry.path().filename().string()] = text;
        }
        return files;
    }

    // The same optimisation once on one thread and once on `threads`, each in a fresh library with a
    // tree of its own: the permutations' files must be the same.
    void ExpectSameAsOneThread(Recorder record, int threads, int perms, int passes, int bars) {
        Optimise(record, 1, perms, passes, bars);
        const std::string single = root + "/Demo Strat";
        const auto expectedEvents = EventFilesByPermutation(single);
        const auto expectedDefs = DefinitionFiles(single);
        ASSERT_EQ(expectedEvents.size(), static_cast<size_t>(perms));

        Unload();
        root = temp.File("VNTRMgr-threads");
        BtSetVntrRootForTests(root.c_str());
        BtLibraryLoad();
        loaded = true;
        Optimise(record, threads, perms, passes, bars);
        const auto events = EventFilesByPermutation(root + "/Demo Strat");
        EXPECT_EQ(events.size(), expectedEvents.size());
        for (const auto& [input, bytes] : expectedEvents) {
            auto found = events.find(input);
            ASSERT_NE(found, events.end()) << "no event file for input " << input;
            EXPECT_TRUE(found->second == bytes) << "event file of input " << input << " differs";
        }
        EXPECT_EQ(DefinitionFiles(root + "/Demo Strat"), expectedDefs);
    }
};

TEST_F(RecorderThreads, MultiChartsPermutationsOnEightThreadsMatchOneThread) {
    ExpectSameAsOneThread(ViaMC, 8, 24, 1, 30);
    EXPECT_EQ(ReadFileBytes(root + "/Demo Strat/ES~3AU4/005Min/Seq.txt"), "24\n");
    EXPECT_EQ(BtMgr().perms.GetSize(), 0);
}

TEST_F(RecorderThreads, TradeStation95PermutationsOnEightThreadsMatchOneThread) {
    // Passes repeat: the recorder keeps a permutation and writes its later passes into a new file of
    // the same name.
    ExpectSameAsOneThread(ViaTS95, 8, 16, 2, 30);
    EXPECT_EQ(BtMgr().perms.GetSize(), 16);
}

TEST_F(RecorderThreads, OneTradeStationRunTakesTheBarsOfEveryThreadAsWholeRecords) {
    // One process-wide run: the passes of all threads go into one event file. Records of concurrent
    // passes interleave, but each is whole.
    Optimise(ViaTS, 8, 12, 2, 30);
    size_t eventFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root + "/Demo Strat")) {
        if (entry.path().extension() != ".vntr2") continue;
        ++eventFiles;
        bool whole = false;
        const auto events = bttest::ParseEvents(ReadFileBytes(entry.path().string()), kInputs, &whole);
        EXPECT_TRUE(whole);
        EXPECT_FALSE(events.empty());
        for (const auto& e : events) {
            EXPECT_EQ(e.inputs.size(), 2u);
            EXPECT_EQ(e.inputs[1], 0.5f);
        }
    }
    EXPECT_EQ(eventFiles, 1u);
}

TEST_F(RecorderThreads, SetExitAndPlatformTagsFromOtherThreadsMeanwhile) {
    std::atomic<bool> stop{false};
    std::thread side([&] {
        while (!stop.load()) {
            KLX_BTSetExit(4801.0f);
            BtSetPlatformTag('N');
        }
    });
    Optimise(ViaTS, 4, 8, 1, 30);
    stop = true;
    side.join();
}

}  // namespace
