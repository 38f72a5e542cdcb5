/*
 * Checks the growable arrays of pointers, ints and floats by what they return, what their slots
 * hold and how their capacity moves. Pointer tests store addresses inside one static char block,
 * so a whole array can be written and compared as a short string of letters. Capacity is checked
 * as closely as content, because growth steps, exact reservations and the reuse of large buffers
 * are part of the expected behaviour. Large buffers pass from one array to another, so in that
 * test the lifetimes and the order of the arrays matter. The shuffle tests share one random
 * generator and seed it before each sequence they compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "Core/KlxDefs.h"
#include "Core/Txt.h"
#include "Core/PtrArray.h"
#include "Core/Random.h"

namespace {

// Distinct addresses to store: element k is &g_items[k].
char g_items[64];
// k must lie in 0..63; the block's contents are never read, only its addresses count.
void* Item(int k) { return &g_items[k]; }

// The slots as item numbers ('-' for null), e.g. "abppc" for items 0, 1, p, p, 2.
std::string Letters(const SPtrArray& a) {
    std::string s;
    for (int i = 0; i < a.GetSize(); ++i) {
        void* p = a.GetAt(i);
        // The distance from the start of the block gives the letter, so &g_items[3] reads as 'd'.
        // This holds only for pointers made by Item.
        s += p ? static_cast<char>('a' + (static_cast<char*>(p) - g_items)) : '-';
    }
    return s;
}

// Appends to what the array already holds, so a second call lengthens it. Takes letters only: '-'
// would give an index before the block.
void Fill(SPtrArray& a, const std::string& letters) {
    for (char c : letters) a.Add(Item(c - 'a'));
}

// Copies the elements into a vector, so that a whole array can be compared in one expectation.
std::vector<int> Ints(const SIntArray& a) {
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(a.GetAt(i));
    return v;
}

// The distinct capacities that a growing array passes through.
std::vector<int> Capacities(SPtrArray& a, int adds) {
    std::vector<int> caps;
    for (int i = 0; i < adds; ++i) {
        // The same item is added each time, since only the capacity matters here. It is read after
        // the add, so the first entry is the first allocation and not 0.
        a.Add(Item(0));
        if (caps.empty() || caps.back() != a.GetCapacity()) caps.push_back(a.GetCapacity());
    }
    return caps;
}

}  // namespace

// No buffer exists before the first add, and the upper bound is the count less one, hence -1 when
// empty.
TEST(PtrArray, FreshArrayIsEmptyAndFirstAddAllocatesTen) {
    SPtrArray a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetPtrIndex(Item(0)), -1);
    EXPECT_EQ(a.Add(Item(0)), 0);
    EXPECT_EQ(a.GetCapacity(), 10);
    EXPECT_EQ(a.GetUpperBound(), 0);
}

TEST(PtrArray, GrowthSteps) {
    SPtrArray automatic;
    const std::vector<int> caps = Capacities(automatic, 6000);
    // A step is a quarter of the capacity, but at least 4: 10 / 4 = 2 becomes 4, giving 14, 18 and
    // 22; then 22 / 4 = 5 gives 27 and 27 / 4 = 6 gives 33.
    EXPECT_EQ(std::vector<int>(caps.begin(), caps.begin() + 8),
              (std::vector<int>{10, 14, 18, 22, 27, 33, 41, 51}));
    for (size_t k = 1; k < caps.size(); ++k) {
        const int step = caps[k] - caps[k - 1];
        EXPECT_EQ(step, std::clamp(caps[k - 1] / 4, 4, 1024)) << "after capacity " << caps[k - 1];
    }
    // The upper limit of 1024 applies from a capacity of 4096 on, which 6000 adds are enough to
    // pass.
    EXPECT_EQ(caps.back() - caps[caps.size() - 2], 1024);

    SPtrArray stepped;
    // The first argument is the first allocation, the second a fixed step that replaces the
    // automatic one.
    stepped.SetSizeInit(1000, 1000);
    EXPECT_EQ(Capacities(stepped, 2500), (std::vector<int>{1000, 2000, 3000}));

    // -1 keeps the step, a first allocation of 0 keeps the first allocation.
    SPtrArray kept;
    kept.SetSizeInit(5, 7);
    kept.SetSizeInit(0, -1);
    EXPECT_EQ(Capacities(kept, 20), (std::vector<int>{5, 12, 19, 26}));
}

// SetSize reserves slots and leaves the count alone; 0 is its success result.
TEST(PtrArray, ReservingKeepsCountAndRaisesFirstAllocation) {
    SPtrArray a;
    EXPECT_EQ(a.SetSize(25), 0);
    EXPECT_EQ(a.GetCapacity(), 25);
    EXPECT_EQ(a.GetSize(), 0);
    ASSERT_NE(a.GetData(), nullptr);
    a.RemoveAll();
    EXPECT_EQ(a.GetData(), nullptr);
    a.Add(Item(0));
    EXPECT_EQ(a.GetCapacity(), 25);  // the raised first allocation stays

    // A reservation above the automatic step takes exactly what was asked.
    EXPECT_EQ(a.SetSize(100), 0);
    EXPECT_EQ(a.GetCapacity(), 100);
    EXPECT_EQ(a.GetSize(), 1);
    // A smaller reservation never shrinks the buffer.
    EXPECT_EQ(a.SetSize(50), 0);
    EXPECT_EQ(a.GetCapacity(), 100);
}

TEST(PtrArray, SetAtGrowRaisesCountAndLeavesGapNull) {
    SPtrArray a;
    // Index 12 needs 13 slots, more than the usual first allocation of 10; slots 0 to 11 were
    // never set and must read null.
    EXPECT_EQ(a.SetAtGrow(12, Item(3)), 0);
    EXPECT_EQ(a.GetSize(), 13);
    EXPECT_EQ(a.GetCapacity(), 13);  // the first allocation is raised to the index
    EXPECT_EQ(Letters(a), "------------d");
    // An index below the count overwrites that one slot and moves nothing.
    a.SetAtGrow(2, Item(1));
    EXPECT_EQ(a.GetSize(), 13);
    EXPECT_EQ(Letters(a), "--b---------d");
}

TEST(PtrArray, InsertCopies) {
    struct Case {
        const char* start;
        int at, n;
        const char* expected;
    } cases[] = {
        {"abcde", 2, 3, "abpppcde"}, {"abc", 3, 1, "abcp"},  // at the count: an append
        {"abc", 0, 1, "pabc"},       {"", 0, 2, "pp"},      {"abc", 5, 2, "abc--pp"}, {"abc", 1, 0, "abc"},
    };
    for (const Case& c : cases) {
        SPtrArray a;
        Fill(a, c.start);
        // Item 15 is the letter 'p'. An index past the count fills the gap with null first: "abc"
        // at 5 with two copies gets slots 3 and 4 null and ends with 7 elements.
        a.InsertAt(c.at, Item('p' - 'a'), c.n);
        EXPECT_EQ(Letters(a), c.expected) << c.start << " at " << c.at << " x" << c.n;
    }
}

TEST(PtrArray, InsertBeyondCountExposesNoOldPointers) {
    SPtrArray fresh;
    Fill(fresh, "abc");
    // The new count of 8 still fits the capacity of 10, so no new buffer is made and the gap shows
    // what the existing slots hold.
    fresh.InsertAt(7, Item('p' - 'a'));
    EXPECT_EQ(fresh.GetSize(), 8);
    EXPECT_EQ(fresh.GetCapacity(), 10);
    EXPECT_EQ(Letters(fresh), "abc----p");

    SPtrArray reused;  // the vacated slots of removed elements must read null again
    Fill(reused, "abcde");
    // Slots 3 and 4 held d and e before the removal. If they were not cleared, the insert at 7
    // would bring those pointers back into the counted range.
    reused.RemoveAt(1, 2);
    EXPECT_EQ(Letters(reused), "ade");
    reused.InsertAt(7, Item('p' - 'a'));
    EXPECT_EQ(Letters(reused), "ade----p");
}

// The buffer of a large list given back serves the next large list of about its size, which must
// see null in every slot as a new buffer shows it.
TEST(PtrArray, ALargeBufferGivenBackServesTheNextLargeListCleared) {
    constexpr int kLarge = 1 << 19;
    void** first = nullptr;
    {
        SPtrArray a;
        // Reserving everything first keeps the buffer from moving during the fill, so the address
        // noted below is the one given back when the array ends. Every slot is filled so that
        // leftovers would show.
        ASSERT_EQ(0, a.SetSize(kLarge));
        for (int i = 0; i < kLarge; ++i) a.Add(Item(i % 64));
        first = a.GetData();
    }
    SPtrArray b;
    // Asks for 523288 slots and gets the whole kept buffer of 524288, so the capacity may exceed
    // the request.
    ASSERT_EQ(0, b.SetSize(kLarge - 1000));
    ASSERT_EQ(b.GetData(), first) << "the buffer given back";
    EXPECT_EQ(b.GetCapacity(), kLarge) << "all of it";
    EXPECT_EQ(b.GetSize(), 0);
    // The raw slots are checked up to the capacity, because the count is still 0 and later inserts
    // can expose them all.
    void** raw = b.GetRawData();
    EXPECT_TRUE(std::all_of(raw, raw + kLarge, [](void* p) { return p == nullptr; }));
    // Uses the last slot of the buffer, so the count jumps from 0 to 524288 without growth and all
    // slots before it become visible.
    b.InsertAt(kLarge - 1, Item(1));
    EXPECT_EQ(b.GetAt(kLarge - 2), nullptr);
    EXPECT_EQ(b.GetAt(kLarge - 1), Item(1));

    // A list that grows into a kept buffer sees null past the slots it brought along.
    {
        // The array b above still owns its buffer, so this one needs another and leaves it behind
        // full of item 2.
        SPtrArray filled;
        ASSERT_EQ(0, filled.SetSize(kLarge));
        for (int i = 0; i < kLarge; ++i) filled.Add(Item(2));
    }
    constexpr int kBelow = 419000;  // too small to take that buffer, but one step of growth is not
    SPtrArray growing;
    ASSERT_EQ(0, growing.SetSize(kBelow));
    ASSERT_EQ(growing.GetCapacity(), kBelow);
    // Runs one add past the capacity. The last add needs a step of 1024, to 420024 slots, and that
    // request is large enough to be given the kept buffer.
    for (int i = 0; i <= kBelow; ++i) growing.Add(Item(3));
    ASSERT_EQ(growing.GetCapacity(), kLarge) << "the kept buffer";
    void** slots = growing.GetRawData();
    EXPECT_EQ(slots[kBelow], Item(3));
    // Any item 2 found here would be a leftover of the previous owner.
    EXPECT_TRUE(std::all_of(slots + kBelow + 1, slots + kLarge, [](void* p) { return p == nullptr; }));

    // One of half the size does not hold on to twice what it needs.
    SPtrArray whole;
    ASSERT_EQ(0, whole.SetSize(kLarge));
    // Gives the buffer back while the array itself lives on, so a buffer of twice the size is on
    // offer for the next request.
    whole.RemoveAll();
    SPtrArray half;
    ASSERT_EQ(0, half.SetSize(kLarge / 2));
    EXPECT_EQ(half.GetCapacity(), kLarge / 2);

    // The last two given back are kept: a set's list and a list of another size both find theirs.
    void* const* smaller = nullptr;
    void* const* larger = nullptr;
    {
        SPtrArray x, y;
        ASSERT_EQ(0, x.SetSize(kLarge));
        ASSERT_EQ(0, y.SetSize(2 * kLarge));
        // The addresses are kept only for comparison; the buffers no longer belong to x and y
        // after this block.
        smaller = x.GetData();
        larger = y.GetData();
    }
    SPtrArray y2, x2;
    // The larger list asks first, so each request has to find the buffer of its own size, whatever
    // the order.
    ASSERT_EQ(0, y2.SetSize(2 * kLarge));
    ASSERT_EQ(0, x2.SetSize(kLarge));
    EXPECT_EQ(y2.GetData(), larger);
    EXPECT_EQ(x2.GetData(), smaller);

    // Shrinking to the count takes no kept buffer that holds more.
    SPtrArray grown;
    ASSERT_EQ(0, grown.SetSize(2 * kLarge));
    for (int i = 0; i < kLarge - 1000; ++i) grown.Add(Item(1));
    {
        // Leaves a buffer of 524288 slots on offer, 1000 more than grown needs. A reservation of
        // that size accepted such a buffer above, but FreeExtra must end at exactly the count.
        SPtrArray given;
        ASSERT_EQ(0, given.SetSize(kLarge));
    }
    grown.FreeExtra();
    EXPECT_EQ(grown.GetCapacity(), kLarge - 1000);
    EXPECT_EQ(grown.GetAt(kLarge - 1001), Item(1));
}

TEST(PtrArray, RemoveKeepsBufferRemoveAllFreesIt) {
    SPtrArray a;
    Fill(a, "abcdef");
    a.RemoveAt(4, 2);
    EXPECT_EQ(Letters(a), "abcd");
    a.RemoveAt(0);
    EXPECT_EQ(Letters(a), "bcd");
    a.RemoveAt(0, a.GetSize());
    EXPECT_EQ(a.GetSize(), 0);
    ASSERT_NE(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 10);
    // The count is 0, so the vacated slots are read through the raw buffer; removal has to null
    // them for later inserts past the count.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.GetRawData()[i], nullptr);
    a.RemoveAll();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
}

TEST(PtrArray, InsertAppendAndCopyOtherArrays) {
    SPtrArray other;
    Fill(other, "xyz");
    SPtrArray empty;

    SPtrArray a;
    Fill(a, "abc");
    a.InsertAt(1, &other);
    EXPECT_EQ(Letters(a), "axyzbc");
    a.InsertAt(0, &empty);
    // The cast selects the overload that takes an array, for which null means nothing to insert; a
    // plain null would also fit the one that takes an element.
    a.InsertAt(0, static_cast<const SPtrArray*>(nullptr));
    EXPECT_EQ(Letters(a), "axyzbc");
    a.InsertAt(8, &other);
    EXPECT_EQ(Letters(a), "axyzbc--xyz");

    SPtrArray self;
    Fill(self, "abc");
    // The source is the array being shifted, so its elements must be taken as they were before the
    // call: a, then abc, then bc.
    self.InsertAt(1, &self);
    EXPECT_EQ(Letters(self), "aabcbc");

    SPtrArray b;
    Fill(b, "ab");
    // Append returns the index of the first appended element, which is the old count, even when
    // nothing is added.
    EXPECT_EQ(b.Append(other), 2);
    EXPECT_EQ(Letters(b), "abxyz");
    EXPECT_EQ(b.Append(empty), 5);
    EXPECT_EQ(b.Append(b), 5);
    EXPECT_EQ(Letters(b), "abxyzabxyz");
    void* const two[] = {other[2], other[0]};
    EXPECT_EQ(b.Append(two, 2), 10);
    EXPECT_EQ(b.Append(two, 0), 12);
    EXPECT_EQ(Letters(b), "abxyzabxyzzx");

    SPtrArray c;
    Fill(c, "abcdefg");
    c.Copy(other);
    EXPECT_EQ(Letters(c), "xyz");
    // Makes sure that 7 slots exist for the raw reads below, where d to g stood before the copy.
    c.SetSize(7);
    for (int i = 3; i < 7; ++i) EXPECT_EQ(c.GetRawData()[i], nullptr) << i;
    c.Copy(empty);
    EXPECT_EQ(c.GetSize(), 0);
    EXPECT_EQ(other.GetSize(), 3);
}

TEST(PtrArray, DropDataFreeExtraAndMove) {
    SPtrArray a;
    a.SetSizeInit(50, 9);
    Fill(a, "abc");
    // The pointer must be fetched before DropData, which forgets the buffer without freeing it.
    void** handed = a.GetRawData();
    a.DropData();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
    // The settings 50 and 9 are dropped along with the buffer.
    EXPECT_EQ(Capacities(a, 15), (std::vector<int>{10, 14, 18}));  // first allocation 10, automatic step
    delete[] handed;                                               // the new owner frees the dropped buffer

    SPtrArray b;
    Fill(b, "abcd");
    b.FreeExtra();
    EXPECT_EQ(b.GetCapacity(), 4);
    EXPECT_EQ(Letters(b), "abcd");
    // The capacity is now exactly the count of 4, so this add has to grow, by the smallest step of
    // 4.
    b.Add(Item(4));
    EXPECT_EQ(b.GetCapacity(), 8);
    b.RemoveAt(0, 5);
    b.FreeExtra();
    EXPECT_EQ(b.GetCapacity(), 0);
    EXPECT_EQ(b.GetData(), nullptr);

    SPtrArray c;
    Fill(c, "xyz");
    SPtrArray d(std::move(c));
    EXPECT_EQ(Letters(d), "xyz");
    EXPECT_EQ(c.GetData(), nullptr);  // NOLINT: moved-from state is specified
    c = std::move(d);
    EXPECT_EQ(Letters(c), "xyz");
}

TEST(PtrArray, GetPtrIndexFindsFirst) {
    SPtrArray a;
    Fill(a, "abcb");
    EXPECT_EQ(a.GetPtrIndex(Item(1)), 1);
    EXPECT_EQ(a.GetPtrIndex(Item(3)), -1);
    EXPECT_EQ(a.GetPtrIndex(nullptr), -1);
}

namespace {
// The arguments point to slots, not to the items, hence the extra dereference. Items are ordered
// by address, which is letter order. The result is built from two comparisons, so no pointer
// difference has to fit an int.
int CompareItems(const void* a, const void* b) {
    const char* x = *static_cast<char* const*>(a);
    const char* y = *static_cast<char* const*>(b);
    return (x > y) - (x < y);
}
}  // namespace

TEST(PtrArray, SortAndSortInto) {
    SPtrArray a;
    Fill(a, "dbeacb");
    SPtrArray sorted;
    a.SortInto(CompareItems, &sorted);
    EXPECT_EQ(Letters(a), "dbeacb");
    EXPECT_EQ(Letters(sorted), "abbcde");
    EXPECT_EQ(sorted.GetCapacity(), 6);  // presized to exactly the count

    // A destination of the same count is overwritten in place; one of another count is rebuilt.
    Fill(a, "a");
    // The array now holds seven items, dbeacba; this destination has twelve and the next one
    // seven, one for each case.
    SPtrArray longer;
    Fill(longer, "zzzzzzzzzzzz");
    a.SortInto(CompareItems, &longer);
    EXPECT_EQ(Letters(longer), "aabbcde");
    SPtrArray same;
    Fill(same, "zzzzzzz");
    a.SortInto(CompareItems, &same);
    EXPECT_EQ(Letters(same), "aabbcde");

    SPtrArray one, into;
    Fill(one, "c");
    one.SortInto(CompareItems, &into);
    EXPECT_EQ(Letters(into), "c");

    SPtrArray none;
    // An empty source still empties the destination.
    none.SortInto(CompareItems, &longer);
    EXPECT_EQ(longer.GetSize(), 0);

    a.Sort(CompareItems);
    EXPECT_EQ(Letters(a), "aabbcde");
}

namespace {
struct Node {
    int id;
};
// Adds nothing of its own; the base gives it typed elements, so GetAt yields a Node* without a
// cast.
class CNodeList : public CTypedPtrArray<SPtrArray, Node*> {};
}  // namespace

TEST(PtrArray, TypedArrayRangeTestsGetAt) {
    Node n0{10}, n1{11};
    CNodeList list;
    EXPECT_EQ(list.GetAt(0), nullptr);
    list.Add(&n0);
    list.Add(&n1);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(1)->id, 11);
    // The index operator gives access to the slot itself. Both slots now hold n1, so the search
    // below must report the first.
    list[0] = &n1;
    EXPECT_EQ(list.GetAt(0)->id, 11);
    EXPECT_EQ(list.GetData()[1], &n1);
    EXPECT_EQ(list.GetPtrIndex(&n1), 0);
}

TEST(IntArray, AddFindAndRanges) {
    SIntArray a;
    a.Add(5);
    // Differs from the pointer and float arrays, whose Add returns the index.
    EXPECT_EQ(a.Add(42), 42);  // the value, not the index
    EXPECT_EQ(a.Add(-7), -7);
    EXPECT_EQ(Ints(a), (std::vector<int>{5, 42, -7}));
    EXPECT_EQ(a.Find(-7), 2);
    EXPECT_EQ(a.Find(6), -1);

    struct Case {
        int from, to, step;
        std::vector<int> expected;
    } cases[] = {
        {1, 10, 3, {1, 4, 7, 10}},
        {1, 9, 3, {1, 4, 7}},
        {5, 4, 1, {}},
        {3, 5, 0, {3, 4, 5}},  // a step below 1 counts as 1
        {INT_MAX - 2, INT_MAX, 2, {INT_MAX - 2, INT_MAX}},
    };
    for (const Case& c : cases) {
        // Each load replaces the previous contents and returns the new count. The upper end is
        // included only if a step lands on it: 1 to 9 by 3 stops at 7. The range ending at INT_MAX
        // must stop without stepping past the largest int.
        EXPECT_EQ(a.LoadFromRange(c.from, c.to, c.step), static_cast<int>(c.expected.size()));
        EXPECT_EQ(Ints(a), c.expected) << c.from << ".." << c.to << " step " << c.step;
    }
}

TEST(IntArray, SortIsSignedAndCountsOnlyTwoOrMore) {
    SIntArray a;
    EXPECT_EQ(a.Sort(), 0);
    a.Add(3);
    EXPECT_EQ(a.Sort(), 0);
    for (int v : {-1, INT_MAX, 0, INT_MIN, 3}) a.Add(v);
    // The count is returned only if there was something to sort. INT_MIN and INT_MAX together
    // would expose a comparison by subtraction, which overflows.
    EXPECT_EQ(a.Sort(), 6);
    EXPECT_EQ(Ints(a), (std::vector<int>{INT_MIN, -1, 0, 3, 3, INT_MAX}));
}

namespace {
// The documented order of a shuffle: a list of remaining positions from which each draw takes one.
std::vector<int> ShuffleByList(const std::vector<int>& values) {
    // One draw is discarded first, to stay in step with the draws of Shuffle.
    KlxRandom();
    std::vector<int> positions(values.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::vector<int> out;
    for (int k = static_cast<int>(values.size()); k >= 1; --k) {
        // The draw picks among the k positions left. With values 10, 20, 30 and draws 1, 1, 0 the
        // output is 20, 30, 10: after 20 leaves, positions 0 and 2 remain and draw 1 means 30.
        const int b = KlxRandomBelow(k);
        out.push_back(values[static_cast<size_t>(positions[static_cast<size_t>(b)])]);
        positions.erase(positions.begin() + b);
    }
    return out;
}
}  // namespace

TEST(IntArray, SeededShuffleRepeatsAndFollowsTheDraws) {
    // The sizes run from the smallest that draws at all to one above 32767.
    for (int n : {2, 3, 10, 257, 33000}) {
        SIntArray a;
        a.LoadFromRange(100, 100 + n - 1, 1);
        const std::vector<int> values = Ints(a);

        KlxSeedRandom(12345);
        // The argument 1 keeps the seed just set; 0 would reseed from the clock.
        a.Shuffle(1);
        const std::vector<int> first = Ints(a);
        KlxSeedRandom(12345);
        EXPECT_EQ(ShuffleByList(values), first) << n;

        // The array was shuffled in place, so the same start order has to be loaded again before
        // repeating.
        a.LoadFromRange(100, 100 + n - 1, 1);
        KlxSeedRandom(12345);
        a.Shuffle(1);
        EXPECT_EQ(Ints(a), first) << n;
    }

    SIntArray single;
    single.Add(9);
    KlxSeedRandom(3);
    single.Shuffle(1);
    // If the shuffle had drawn anything, this would no longer be the first number after the seed.
    const int next = KlxRandom();
    KlxSeedRandom(3);
    EXPECT_EQ(next, KlxRandom());  // fewer than 2 elements draw nothing
    EXPECT_EQ(single.GetAt(0), 9);
}

TEST(IntArray, ShuffleOfAMillionIsAPermutation) {
    SIntArray a;
    const int n = 1000000;
    a.SetSizeInit(n, 0);
    a.LoadFromRange(0, n - 1, 1);
    KlxSeedRandom(2024);
    a.Shuffle(1);  // ends: the documented draw alone never ends above 32767 entries
    std::vector<int> v = Ints(a);
    // The sum differs from 3 unless the front still holds 0, 1 and 2 in some order; the fixed seed
    // makes the outcome repeatable.
    EXPECT_NE(v[0] + v[1] + v[2], 0 + 1 + 2);
    std::sort(v.begin(), v.end());
    // After sorting, value i at index i means that no number was lost or doubled.
    for (int i = 0; i < n; ++i) ASSERT_EQ(v[static_cast<size_t>(i)], i);

    // Reseeding from the clock still yields a permutation.
    a.LoadFromRange(1, 50, 1);
    a.Shuffle(0);
    // The order now differs from run to run, so only the ends and the absence of duplicates can be
    // tested.
    v = Ints(a);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v.front(), 1);
    EXPECT_EQ(v.back(), 50);
    EXPECT_EQ(std::adjacent_find(v.begin(), v.end()), v.end());
}

TEST(FltArray, AccessFindAndSort) {
    SFltArray a;
    // A read outside the count gives EMPTY_VALUE, which equals 1e9, instead of failing.
    EXPECT_EQ(a.GetAt(0), EMPTY_VALUE);
    EXPECT_EQ(a.Add(1.0f), 0);
    EXPECT_EQ(a.Add(2.5f), 1);
    // -1 means that the value was already there; a new value returns its index.
    EXPECT_EQ(a.AddIfNew(2.5f), -1);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.AddIfNew(-0.5f), 2);
    EXPECT_EQ(a.GetAt(-1), EMPTY_VALUE);
    EXPECT_EQ(a.GetAt(3), 1e9f);
    EXPECT_EQ(a.GetAt(2), -0.5f);
    // NaN equals nothing, not even itself, so a search by equality cannot find it.
    EXPECT_EQ(a.Find(std::numeric_limits<float>::quiet_NaN()), -1);

    // The count was 3, so slots 3 and 4 form the gap.
    EXPECT_EQ(a.SetAt(5, 7.25f), 0);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a.GetAt(4), 0.0f);  // the gap reads as zero
    // Puts two copies before the old slot 1, which moves 2.5 to slot 3.
    a.InsertAt(1, 9.0f, 2);
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a.GetAt(2), 9.0f);
    EXPECT_EQ(a.GetAt(3), 2.5f);

    EXPECT_EQ(a.Sort(), 8);
    std::vector<float> sorted;
    for (int i = 0; i < a.GetSize(); ++i) sorted.push_back(a.GetAt(i));
    EXPECT_EQ(sorted, (std::vector<float>{-0.5f, 0.0f, 0.0f, 1.0f, 2.5f, 7.25f, 9.0f, 9.0f}));

    SFltArray one;
    one.Add(1.0f);
    EXPECT_EQ(one.Sort(), 0);
}

TEST(SIntArrayText, DelimitedTextKeepsOrderWithoutTrailingDelimiter) {
    SIntArray a;
    a.Add(3);
    a.Add(1);
    a.Add(2);
    CTxt out("old");
    // Returns the number of elements written and replaces the old text; an empty array also clears
    // it.
    EXPECT_EQ(a.GetDelimTxt(out, ','), 3);
    EXPECT_STREQ(out, "3,1,2");
    SIntArray empty;
    EXPECT_EQ(empty.GetDelimTxt(out, ','), 0);
    EXPECT_STREQ(out, "");
}
