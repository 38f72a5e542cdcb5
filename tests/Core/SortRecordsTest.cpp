/*
 * Tests an in-place sort of records whose size is known only at run time, with a qsort-like
 * comparison callback. MakeRecords builds arrays with few distinct keys, and Split and SortWhole
 * turn an array into a list that can be compared regardless of the order among equal keys. The
 * tests check the order, the number of comparisons, that no record is lost, and the size of the
 * swap buffer, which lasts from one sort to the next. That buffer and g_comparisons are shared
 * state, so tests reset the counter or read the buffer size first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Core/SortRecords.h"

namespace {

// Raised by CompareFirstByte and never reset there, so a test that counts must set it to 0 before
// sorting.
int g_comparisons = 0;

// Records compare by their first byte only, so that most records share their key with others.
int CompareFirstByte(const void* a, const void* b) {
    ++g_comparisons;
    const unsigned x = *static_cast<const unsigned char*>(a);
    const unsigned y = *static_cast<const unsigned char*>(b);
    return SignOf(static_cast<int>(x) - static_cast<int>(y));
}

// Written with > and == only, so an unordered pair (a NaN) would come out as -1 in both
// directions.
int CompareMedianFloats(const void* a, const void* b) {
    const float x = *static_cast<const float*>(a);
    const float y = *static_cast<const float*>(b);
    if (x > y) return 1;
    return x == y ? 0 : -1;
}

using Bytes = std::vector<unsigned char>;

// Copies record k out of the packed array, so the copy survives a later sort of the array.
Bytes Record(const Bytes& all, size_t size, size_t k) {
    return Bytes(all.begin() + static_cast<ptrdiff_t>(k * size),
                 all.begin() + static_cast<ptrdiff_t>((k + 1) * size));
}

// Expects all.size() to be a multiple of size; a partial last record would make Record read past
// the end.
std::vector<Bytes> Split(const Bytes& all, size_t size) {
    std::vector<Bytes> records;
    for (size_t k = 0; k * size < all.size(); ++k) records.push_back(Record(all, size, k));
    return records;
}

// count records of size bytes: keys from a few values in the given pattern, the other bytes a
// serial number so that every record stays recognisable.
Bytes MakeRecords(int count, unsigned size, int pattern, int keys, std::mt19937& rng) {
    Bytes all(static_cast<size_t>(count) * size);
    for (int k = 0; k < count; ++k) {
        unsigned char key = 0;
        switch (pattern) {
            case 0:
                // Only this pattern draws from rng, so the others give the same array whatever the
                // seed.
                key = static_cast<unsigned char>(rng() % static_cast<unsigned>(keys));
                break;
            case 1:
                // With 5 records and 2 keys this gives 0, 0, 0, 1, 1.
                key = static_cast<unsigned char>(k * keys / std::max(count, 1));
                break;  // ascending
            case 2:
                // With 5 records and 2 keys this gives 2, 1, 1, 0, 0: the first record gets the
                // value keys itself, one more than the other patterns use.
                key = static_cast<unsigned char>((count - k) * keys / std::max(count, 1));
                break;  // descending
            case 3:
                // Rises to the middle and falls again: 5 records with 50 keys give 0, 1, 2, 2, 1.
                // With fewer keys than half the count, the modulo turns this into a saw-tooth.
                key = static_cast<unsigned char>(std::min(k, count - k) % keys);
                break;  // organ pipe
            default:
                key = 7;
                break;  // all equal
        }
        unsigned char* r = &all[static_cast<size_t>(k) * size];
        r[0] = key;
        // Spreads the serial number k over the bytes, lowest first, each raised by its position.
        // Record 300 (0x12C) of size 4 gets 0x2D, 3, 3 after its key. Records of size 1 have no
        // room for a serial number and consist of the key alone.
        for (unsigned b = 1; b < size; ++b) r[b] = static_cast<unsigned char>((k >> (8 * ((b - 1) % 4))) + b);
    }
    return all;
}

// Puts records of one size into byte order, to compare two arrays as multisets of records.
void SortWhole(std::vector<Bytes>& records) {
    // memcmp uses the length of a for both, so all records must have the same size.
    std::sort(records.begin(), records.end(),
              [](const Bytes& a, const Bytes& b) { return std::memcmp(a.data(), b.data(), a.size()) < 0; });
}

}  // namespace

// The two values are out of order on purpose: with a count of 0 or 1 they must stay so, which
// shows that the second one is not touched.
TEST(SortRecords, ShortArraysCallNoComparison) {
    int values[] = {5, 3};
    for (int count : {0, 1}) {
        g_comparisons = 0;
        SortRecords(values, count, sizeof(int), CompareFirstByte);
        EXPECT_EQ(g_comparisons, 0);
    }
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], 3);
}

// Exactly count - 1 calls are allowed, for example 1000 for 1001 records. A change to the sort
// that compares more often on equal input fails here.
TEST(SortRecords, AllEqualRecordsNeedOnePass) {
    for (int count : {2, 3, 10, 1001}) {
        std::vector<uint32_t> records(static_cast<size_t>(count), 0x55);
        g_comparisons = 0;
        SortRecords(records.data(), count, sizeof(uint32_t), CompareFirstByte);
        EXPECT_EQ(g_comparisons, count - 1) << count;
    }
}

TEST(SortRecords, MedianFloats) {
    float values[] = {3.0f, 1.0f, 2.0f};
    SortRecords(values, 3, sizeof(float), CompareMedianFloats);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], 3.0f);
}

// Neither sort promises an order among equal keys, so the arrays cannot be compared directly.
// First the keys are compared position by position, then both sides are put into full byte order
// and compared as a whole.
TEST(SortRecords, AgreesWithStdSortOnManyDuplicates) {
    std::mt19937 rng(20240601);
    for (unsigned size : {1u, 4u, 8u, 36u, 128u}) {
        for (int pattern = 0; pattern <= 4; ++pattern) {
            for (int count : {2, 3, 5, 17, 100, 2000}) {
                for (int keys : {2, 5, 50}) {
                    Bytes all = MakeRecords(count, size, pattern, keys, rng);
                    // Copied before the sort, because SortRecords works in place on all.
                    std::vector<Bytes> expected = Split(all, size);
                    std::sort(expected.begin(), expected.end(),
                              [](const Bytes& a, const Bytes& b) { return a[0] < b[0]; });

                    SortRecords(all.data(), count, size, CompareFirstByte);
                    std::vector<Bytes> got = Split(all, size);
                    for (size_t k = 0; k < got.size(); ++k)
                        ASSERT_EQ(got[k][0], expected[k][0])
                            << "size " << size << " pattern " << pattern << " count " << count << " at " << k;
                    // The same records, only reordered.
                    SortWhole(expected);
                    SortWhole(got);
                    ASSERT_EQ(got, expected)
                        << "size " << size << " pattern " << pattern << " count " << count;
                }
            }
        }
    }
}

TEST(SortRecords, InconsistentComparisonStaysInsideTheArray) {
    // A comparison that contradicts itself must not make the sort leave its range or lose records.
    static std::mt19937 rng(7);
    // Returns -1, 0 or 1 regardless of its arguments. As rng is static, the lambda needs no
    // capture, and only a lambda without captures converts to a plain function pointer.
    auto coinFlip = [](const void*, const void*) { return static_cast<int>(rng() % 3) - 1; };
    for (unsigned size : {4u, 36u}) {
        Bytes all = MakeRecords(2000, size, 0, 50, rng);
        std::vector<Bytes> before = Split(all, size);
        SortRecords(all.data(), 2000, size, coinFlip);
        std::vector<Bytes> after = Split(all, size);
        SortWhole(before);
        SortWhole(after);
        // No order can be expected here, only that the same records are still present.
        EXPECT_EQ(after, before);
    }
}

// The order of sizes 128, 36 and 4 matters: the smaller ones must find a buffer that is large
// enough and leave it alone.
TEST(SortRecords, SwapBufferGrowsOnlyForLargerRecords) {
    std::mt19937 rng(1);
    const unsigned before = SortRecordsSwapBufferSize();
    Bytes big = MakeRecords(50, 128, 0, 5, rng);
    SortRecords(big.data(), 50, 128, CompareFirstByte);
    const unsigned after128 = SortRecordsSwapBufferSize();
    // Another test in the same process may already have grown the buffer beyond 128, hence the
    // maximum with the size seen before.
    EXPECT_EQ(after128, std::max(before, 128u));
    Bytes mid = MakeRecords(50, 36, 0, 5, rng);
    SortRecords(mid.data(), 50, 36, CompareFirstByte);
    EXPECT_EQ(SortRecordsSwapBufferSize(), after128);
    Bytes small = MakeRecords(50, 4, 0, 5, rng);
    SortRecords(small.data(), 50, 4, CompareFirstByte);
    EXPECT_EQ(SortRecordsSwapBufferSize(), after128);
}

namespace {
// A comparison that sorts records of another, larger size itself, so the swap buffer is
// replaced in the middle of the outer sort.
Bytes g_inner;
// Grows by 8 with each comparison (208, 216, ...), so each inner sort needs a larger swap buffer
// than the one before.
unsigned g_innerSize = 200;
// a and b are read only after the inner sort, so the outer sort's pointers must stay valid while
// the buffer is replaced.
int CompareWhileSortingInside(const void* a, const void* b) {
    g_innerSize += 8;
    std::mt19937 rng(g_innerSize);
    g_inner = MakeRecords(20, g_innerSize, 0, 5, rng);
    SortRecords(g_inner.data(), 20, g_innerSize, CompareFirstByte);
    return CompareFirstByte(a, b);
}
}  // namespace

TEST(SortRecords, ComparisonMaySortOnTheSameThread) {
    std::mt19937 rng(3);
    Bytes all = MakeRecords(300, 36, 0, 10, rng);
    SortRecords(all.data(), 300, 36, CompareWhileSortingInside);
    for (int k = 1; k < 300; ++k)
        ASSERT_LE(all[static_cast<size_t>(k - 1) * 36], all[static_cast<size_t>(k) * 36]);
    // g_innerSize now holds the record size of the last inner sort, the largest so far. g_inner
    // still holds that sort's records, so the next line can check them with the same size.
    EXPECT_GE(SortRecordsSwapBufferSize(), g_innerSize);
    for (int k = 1; k < 20; ++k) ASSERT_LE(g_inner[(k - 1) * g_innerSize], g_inner[k * g_innerSize]);
}

// The extremes matter: INT32_MIN has no positive counterpart in an int, so SignOf must not depend
// on negating its argument.
TEST(SortRecords, SignOf) {
    struct Case {
        int v, sign;
    } cases[] = {{INT32_MIN, -1}, {-5, -1}, {-1, -1}, {0, 0}, {1, 1}, {77, 1}, {INT32_MAX, 1}};
    for (const Case& c : cases) EXPECT_EQ(SignOf(c.v), c.sign) << c.v;
}
