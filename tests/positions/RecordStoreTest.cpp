// The record store positions live in: room handed out and taken back, all or none when memory runs
// out, and records made and freed on several threads.
#include "positions/RecordStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "positions/PosRec.h"
#include "tests/positions/AllocationFailure.h"

namespace {

constexpr size_t kSize = 56;

// Every record gets its own pattern; a record sharing room with another would show as a mismatch.
void Fill(void* p, size_t i) { std::memset(p, static_cast<int>(i % 251), kSize); }
bool Holds(const void* p, size_t i) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + kSize, [&](unsigned char c) { return c == i % 251; });
}

}  // namespace

TEST(RecordStore, HandsOutSeparateRoomAndTakesFreedRoomBackFirst) {
    CRecordStore store(kSize, 10);
    std::vector<void*> taken(25);
    for (size_t i = 0; i < 7; ++i) taken[i] = store.Allocate();
    store.AllocateMany(18, taken.data() + 7);  // the 3 left in the first block, then two more blocks
    EXPECT_EQ(3u, store.Blocks());
    EXPECT_EQ(25u, store.LiveRecords());
    EXPECT_EQ(5u, store.FreeRecords());
    EXPECT_EQ(25u, std::set<void*>(taken.begin(), taken.end()).size());
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(taken[i]) % alignof(void*)) << i;
        Fill(taken[i], i);
    }
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_TRUE(Holds(taken[i], i)) << i;

    // Freed room is handed out again before the rest of the newest block or a new one.
    store.Free(taken[3]);
    store.Free(taken[20]);
    store.Free(nullptr);
    EXPECT_EQ(23u, store.LiveRecords());
    void* again[2];
    store.AllocateMany(2, again);
    EXPECT_EQ(std::set<void*>({taken[3], taken[20]}), std::set<void*>(again, again + 2));
    store.AllocateMany(6, taken.data());  // 5 left in the newest block, then one new block
    EXPECT_EQ(4u, store.Blocks());
    EXPECT_EQ(9u, store.FreeRecords());
    store.AllocateMany(0, nullptr);
    EXPECT_EQ(4u, store.Blocks());
}

TEST(RecordStore, AnEmptyStoreHandsOutItsBlocksAgainInOrder) {
    CRecordStore store(kSize, 10);
    std::vector<void*> taken(25);
    store.AllocateMany(taken.size(), taken.data());
    for (size_t i : {3, 24, 0, 11}) store.Free(taken[i]);
    for (size_t i = 0; i < taken.size(); ++i)
        if (i != 3 && i != 24 && i != 0 && i != 11) store.Free(taken[i]);
    EXPECT_EQ(0u, store.LiveRecords());
    EXPECT_EQ(30u, store.FreeRecords());

    std::vector<void*> again(22);
    store.AllocateMany(again.size(), again.data());
    EXPECT_EQ(3u, store.Blocks());
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<char*>(again[0]) + i * kSize, again[i]) << "one block in sequence " << i;
    EXPECT_EQ(taken[0], again[0]);
    EXPECT_EQ(taken[10], again[10]);
    EXPECT_EQ(taken[20], again[20]);
    EXPECT_EQ(8u, store.FreeRecords());
    store.AllocateMany(9, again.data());  // the rest, then a new block
    EXPECT_EQ(4u, store.Blocks());
}

TEST(RecordStore, RoomThatCannotBeHadLeavesTheStoreAsItWas) {
    CRecordStore store(kSize, 4);
    void* first[3];
    store.AllocateMany(3, first);  // one block, one record left
    // Nine records need the one left and two new blocks; each of the allocations fails in turn.
    for (long n = 1;; ++n) {
        std::vector<void*> many(9, nullptr);
        FailNthAllocation(n);
        bool threw = false;
        try {
            store.AllocateMany(many.size(), many.data());
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool failed = AllocationFailed();
        FailNthAllocation(0);
        if (!failed) {
            ASSERT_FALSE(threw);
            EXPECT_EQ(12u, store.LiveRecords());
            EXPECT_EQ(3u, store.Blocks());
            EXPECT_EQ(9u, std::set<void*>(many.begin(), many.end()).size());
            break;
        }
        ASSERT_TRUE(threw) << n;
        EXPECT_EQ(3u, store.LiveRecords()) << n;
        EXPECT_EQ(1u, store.FreeRecords()) << n;
        EXPECT_EQ(1u, store.Blocks()) << n;
    }
    // The store is full: one more record needs a block, a freed one does not.
    FailNthAllocation(1);
    EXPECT_THROW(store.Allocate(), std::bad_alloc);
    store.Free(first[1]);
    EXPECT_EQ(first[1], store.Allocate());
    EXPECT_TRUE(AllocationFailed());  // only the first attempt
    FailNthAllocation(0);
    EXPECT_EQ(12u, store.LiveRecords());
    EXPECT_EQ(3u, store.Blocks());
}

TEST(RecordStore, PositionsMadeTogetherAreClearAndDeletedOneByOne) {
    std::vector<CPosRec*> made(5000, nullptr);
    CPosRec::NewMany(made.size(), made.data());
    const CPosRec zero;
    for (CPosRec* p : made) {
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, std::memcmp(p, &zero, sizeof zero));
        p->SetSymbol("ES");
    }
    for (CPosRec* p : made) delete p;

    // All or none, whether the positions come from the store or (with AddressSanitizer) the heap.
    for (long n = 1; n < 200; n += 7) {
        FailNthAllocation(n);
        try {
            CPosRec::NewMany(made.size(), made.data());
            FailNthAllocation(0);
            for (CPosRec* p : made) delete p;
        } catch (const std::bad_alloc&) {
            FailNthAllocation(0);  // nothing to delete: a leak shows under LeakSanitizer
        }
    }
}

TEST(RecordStore, RecordsMadeAndFreedOnSeveralThreads) {
    CRecordStore store(kSize, 64);
    constexpr int kThreads = 4;
    constexpr size_t kEach = 3000;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&store, &kept, t] {
            std::vector<void*> mine;
            for (size_t i = 0; i < kEach; ++i) {
                if (i % 3 == 2) {
                    store.Free(mine.back());  // every third round gives one back
                    mine.pop_back();
                    continue;
                }
                void* p;
                if (i % 2 == 0) {
                    p = store.Allocate();
                } else {
                    store.AllocateMany(1, &p);
                }
                Fill(p, static_cast<size_t>(t));
                mine.push_back(p);
            }
            kept[t] = std::move(mine);
        });
    }
    for (auto& th : threads) th.join();
    std::set<void*> all;
    for (int t = 0; t < kThreads; ++t) {
        for (void* p : kept[t]) {
            EXPECT_TRUE(Holds(p, static_cast<size_t>(t)));
            all.insert(p);
        }
    }
    EXPECT_EQ(all.size(), store.LiveRecords());
    for (void* p : all) store.Free(p);
    EXPECT_EQ(0u, store.LiveRecords());
}
