// Parts run on several threads: each exactly once, whatever the number of threads asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Core/ParallelParts.h"

TEST(ParallelPartsThreads, EveryPartRunsOnce) {
    const struct {
        int parts, threads;
    } cases[] = {{0, 4}, {1, 8}, {5, 1}, {13, 4}, {64, 8}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.parts) + " parts on " + std::to_string(c.threads) + " threads");
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.parts));
        RunParts(c.parts, c.threads, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); });
        for (int i = 0; i < c.parts; ++i) EXPECT_EQ(1, runs[static_cast<size_t>(i)].load()) << "part " << i;
    }
}

// A crew kept for many rounds: every part of each round runs once, whether a helper or the
// caller's Wait takes it, and with no helper at all.
TEST(ParallelPartsCrew, EveryPartOfEveryRoundRunsOnce) {
    const struct {
        int helpers, parts;
    } cases[] = {{0, 5}, {1, 1}, {3, 0}, {3, 7}, {7, 64}, {-2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.parts) + " parts with " + std::to_string(c.helpers) + " helpers");
        CPartsCrew crew(c.helpers);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(c.parts));
            const std::function<void(int)> part = [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); };
            crew.Start(c.parts, part);
            crew.Wait();
            for (int i = 0; i < c.parts; ++i) ASSERT_EQ(1, runs[static_cast<size_t>(i)].load()) << "round " << round;
        }
    }
}
