// Reading a position file's records without deriving statistics or building groups (ReadZVM): the
// same positions, checks and messages as LoadZVM, and LoadZVM's set once the caller sorts, derives
// and groups.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "Core/LogRecorder.h"
#include "Core/Random.h"
#include "PosFilesTestSupport.h"
#include "PosSetDump.h"
#include "positions/ZVMHeader.h"

namespace {

// n positions in no order: entries over a few weeks with many equal seconds (told apart by bar
// number, or not at all), long, short and flat, prices on both sides of 5, futures symbols that
// JoinRoot rewrites, and some records whose dates are no valid date-time.
std::vector<CPosRec> MixedPositions(int n) {
    KlxSeedRandom(37);
    const char* const symbols[] = {"ESZ19", "@NQ", "msft", "EUR/USD", "ABCDEFGHIJ", ""};
    const char* const labels[] = {"Breakout", "", "LABEL67890", "Fade"};
    std::vector<CPosRec> records;
    records.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CPosRec r;
        r.SetSymbol(symbols[KlxRandomBelow(6)]);
        r.SetLabel(labels[KlxRandomBelow(4)]);
        r.entry.SetDT(20140106u + static_cast<uint32_t>(KlxRandomBelow(20)),
                      93000u + static_cast<uint32_t>(KlxRandomBelow(3)) * 100u);
        r.exit = r.entry;
        r.exit.ShiftTime(KlxRandomBelow(4) * 3600 + KlxRandomBelow(60));
        r.volume = (KlxRandomBelow(200) - 100) * (KlxRandomBelow(10) == 0 ? 70000 : 1);
        r.entryPrice = static_cast<float>(KlxRandomBelow(2000)) / 100;
        r.exitPrice = r.entryPrice + static_cast<float>(KlxRandomBelow(200) - 100) / 100;
        r.profit = static_cast<float>(KlxRandomBelow(20001) - 10000) / 8;
        r.fee = static_cast<float>(KlxRandomBelow(300)) / 100;
        r.barNumber = static_cast<uint16_t>(KlxRandomBelow(4));
        if (i % 97 == 5) r.exit.day = 31, r.exit.month = 2;  // no valid date: kept as stored
        records.push_back(r);
    }
    return records;
}

// A position file of these records as the writer lays it out.
std::string PositionFile(const std::vector<CPosRec>& records, const char* version = "1.3a9") {
    return HandMadeFile(version, static_cast<int>(records.size()), records);
}

// The digest of everything the set holds (PosSetDump.h).
uint64_t DumpOf(const CPosSet& set) {
    PosDumpSink sink;
    DumpPosSet(sink, set, "");
    return sink.Digest();
}

std::string IniCurrFile() {
    CTxt t;
    IniReadTxt("Vostrel", "CurrFile", "(none)", t);
    return static_cast<const char*>(t);
}

}  // namespace

TEST_F(PosFilesTest, ReadZVMGivesTheFileOrderAndThenWhatLoadZVMGives) {
    const std::vector<CPosRec> mixed = MixedPositions(3000);
    std::vector<CPosRec> old = MixedPositions(40);
    for (CPosRec& r : old) r.volume = static_cast<uint16_t>(r.volume);  // old files: 16 bits of volume
    struct Case {
        const char* name;
        std::string bytes;
        const std::vector<CPosRec>* records;  // what the file holds, in its order; null: a fixture
        int joinRoot;
    } cases[] = {
        {"fixture", ReadFileBytes(PosDataFile("HandWritten.qonl")), nullptr, 0},
        {"mixed", PositionFile(mixed), &mixed, 0},
        {"mixed, JoinRoot", PositionFile(mixed), &mixed, 1},
        {"old version", PositionFile(old, "0.0a1"), &old, 0},
        {"no positions", PositionFile({}), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniSetBool("Vostrel", "JoinRoot", c.joinRoot);
        IniWriteString("Vostrel", "CurrFile", "Before.qonl");
        const std::string path = folder.File("Read.qonl");
        WriteFileBytes(path, c.bytes);

        CPosSet read;
        CTxt readError;
        const int count = read.ReadZVM(path.c_str(), readError, 1, 1);
        CPosSet loaded;
        CTxt loadError;
        ASSERT_EQ(count, loaded.LoadZVM(path.c_str(), loadError, 1, 1)) << loadError;
        ASSERT_GE(count, 0) << readError;
        EXPECT_STREQ(readError, loadError);

        // The records as the file holds them, in its order, and nothing built from them.
        ASSERT_EQ(read.GetPosCount(), count);
        if (c.records) {
            ASSERT_EQ(static_cast<size_t>(count), c.records->size());
            for (int i = 0; i < count; ++i) {
                CPosRec expected = (*c.records)[static_cast<size_t>(i)];
                if (c.records == &old) expected.volume = static_cast<int16_t>(expected.volume);
                if (c.joinRoot == 0) {
                    EXPECT_EQ(RecordBytes(*read.GetPos(i)), RecordBytes(expected)) << i;
                }
            }
        }
        EXPECT_EQ(read.GetGroupCount(), 0);
        EXPECT_EQ(read.GetSymbolName(0), nullptr);
        EXPECT_EQ(read.GetDayDate(0), 0);
        // The statistics wait for SortPos, unless JoinRoot has them take the positions at once.
        EXPECT_EQ(read.GetStats().GetPosCount(), c.joinRoot == 1 ? count : 0);
        EXPECT_EQ(std::string(read.filePath), path);
        EXPECT_EQ(std::string(read.setName), std::string(loaded.setName));
        EXPECT_STREQ(read.currentFile, "");
        EXPECT_EQ(IniCurrFile(), path) << "LoadZVM, run second, names its file";

        // Sorted, derived and grouped, the set is LoadZVM's to the last bit.
        read.SortPos();
        read.GetStats().Derive();
        CTxt groupError;
        ASSERT_EQ(0, read.BuildGroups(groupError, 0)) << groupError;
        read.currentFile = read.filePath;
        if (read.description.IsEmpty()) read.description = read.filePath;
        EXPECT_EQ(DumpOf(read), DumpOf(loaded));
    }
}

// A large file is decoded on several threads: every record as stored, in the file's order, and
// what the read notices (unusual dates, a price below 5) wherever in the file it lies.
TEST_F(PosFilesTest, ALargeReadDecodesOnSeveralThreadsEveryRecordWhereverItLies) {
    constexpr int kCount = 300000;
    std::vector<CPosRec> records(kCount, MixedPositions(1)[0]);
    for (int i = 0; i < kCount; ++i) {
        CPosRec& r = records[static_cast<size_t>(i)];
        r.profit = static_cast<float>(i);
        r.barNumber = static_cast<uint16_t>(i);
        r.volume = i % 2 == 0 ? 100000 + i : -i;
        r.entryPrice = 10.0f + static_cast<float>(i % 7);
        r.exitPrice = 12.0f;
    }
    records[140000].exit.day = 0;
    records[250000].exit.month = 13;
    records[kCount - 1].entry.hour = 25;
    records[kCount - 1].exitPrice = 4.5f;
    const std::string path = folder.File("Large.qonl");
    WriteFileBytes(path, PositionFile(records));

    LogRecorder log;
    CPosSet set;
    CTxt error;
    ASSERT_EQ(kCount, set.ReadZVM(path.c_str(), error, 1, 0)) << error;
    int differing = 0, firstDiffering = -1;
    for (int i = 0; i < kCount; ++i) {
        if (RecordBytes(*set.GetPos(i)) != RecordBytes(records[static_cast<size_t>(i)]) && differing++ == 0)
            firstDiffering = i;
    }
    EXPECT_EQ(differing, 0) << "first at " << firstDiffering;
    EXPECT_EQ(set.GetPriceDecimals(), 5) << "the last position's exit price";
    EXPECT_TRUE(log.Contains(
        "LoadZVM|0|3 of 300000 positions hold unusual entry or exit dates (first: position 140001) " + path));
}

TEST_F(PosFilesTest, ReadZVMLeavesTheLastFileAlone) {
    const std::string path = folder.File("Scratch.qonl");
    WriteFileBytes(path, PositionFile(MixedPositions(5)));
    IniWriteString("Vostrel", "CurrFile", "Before.qonl");
    CPosSet set;
    CTxt error;
    ASSERT_EQ(5, set.ReadZVM(path.c_str(), error, 0, 0)) << error;
    EXPECT_EQ(IniCurrFile(), "Before.qonl");
    EXPECT_STREQ(set.currentFile, "");
}

TEST_F(PosFilesTest, ReadZVMFailsAsLoadZVMAndKeepsTheSet) {
    const std::string good = folder.File("Good.qonl");
    WriteFileBytes(good, PositionFile(MixedPositions(3)));
    const std::string bytes = ReadFileBytes(good);
    std::string badMarker = bytes, badMagic = bytes;
    {
        // The marker and the magic of the plain header, changed and scrambled again.
        unsigned char block[CZVMHeader::kSize];
        for (std::string* b : {&badMarker, &badMagic}) {
            std::memcpy(block, b->data(), sizeof block);
            ZVMScramble(block, CZVMHeader::kSize, 0, ZVM_SCRAMBLE_KEY);
            if (b == &badMarker) block[20] ^= 1;
            else block[34] = 'X';
            ZVMScramble(block, CZVMHeader::kSize, 1, ZVM_SCRAMBLE_KEY);
            b->replace(0, sizeof block, reinterpret_cast<char*>(block), sizeof block);
        }
    }
    const struct {
        const char* name;
        std::string bytes;  // empty: no file
        int result;
    } cases[] = {
        {"missing", "", POSSET_CANNOT_OPEN},
        {"short header", bytes.substr(0, 100), POSSET_FILE_DAMAGED},
        {"marker", badMarker, POSSET_FILE_DAMAGED},
        {"magic", badMagic, POSSET_FILE_DAMAGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".qonl");
        if (!c.bytes.empty()) WriteFileBytes(path, c.bytes);
        CPosSet read, loaded;
        CTxt readError, loadError;
        ASSERT_EQ(3, read.LoadZVM(good.c_str(), readError, 1, 0));
        ASSERT_EQ(3, loaded.LoadZVM(good.c_str(), loadError, 1, 0));
        const uint64_t before = DumpOf(read);
        EXPECT_EQ(c.result, read.ReadZVM(path.c_str(), readError, 1, 1));
        EXPECT_EQ(c.result, loaded.LoadZVM(path.c_str(), loadError, 1, 1));
        EXPECT_STREQ(readError, loadError);
        EXPECT_EQ(DumpOf(read), before) << "the set as it was";
    }
}

// A set that only lends its positions (merge, comparison, overlap check) gets Open's positions, in
// Open's order after the load options, without statistics derived or groups built.
TEST_F(PosFilesTest, OpenPositionsGivesOpensPositionsWithoutGroups) {
    std::vector<CPosRec> records = MixedPositions(2000);
    for (size_t i = 0; i < 2000; i += 40) records.push_back(records[i]);  // split parts to join
    const std::string path = folder.File("Lent.qonl");
    WriteFileBytes(path, PositionFile(records));
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;  // [Vostrel] key, value
        bool grouped;                                               // opened completely
    } cases[] = {
        {"defaults", {}, false},
        {"not consolidated", {{"ConsolidatePositions", "NO"}}, false},
        {"shifted and scaled", {{"ShiftPosTime", "3600"}, {"SizeFactor", "2"}}, false},
        {"by exit", {{"EquSortEndDate", "YES"}, {"ShiftPosTime", "-60"}}, false},
        {"JoinRoot", {{"JoinRoot", "YES"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"ConsolidatePositions", "ShiftPosTime", "SizeFactor", "EquSortEndDate", "JoinRoot"})
            IniWriteString("Vostrel", key, nullptr);
        for (const auto& [key, value] : c.settings) IniWriteString("Vostrel", key, value);
        IniWriteString("Vostrel", "CurrFile", "Before.qonl");

        CPosSet lent;
        CTxt lentError;
        const int count = lent.OpenPositions(path.c_str(), lentError, 1);
        EXPECT_EQ(IniCurrFile(), c.grouped ? path : "Before.qonl");
        CPosSet opened;
        CTxt openError;
        ASSERT_EQ(count, opened.Open(path.c_str(), openError, 1)) << openError;
        EXPECT_STREQ(lentError, openError);

        ASSERT_EQ(lent.GetPosCount(), opened.GetPosCount());
        for (int i = 0; i < lent.GetPosCount(); ++i)
            ASSERT_EQ(RecordBytes(*lent.GetPos(i)), RecordBytes(*opened.GetPos(i))) << i;
        EXPECT_EQ(std::string(lent.currentFile), std::string(opened.currentFile));
        EXPECT_EQ(std::string(lent.description), std::string(opened.description));
        EXPECT_EQ(lent.GetPriceDecimals(), opened.GetPriceDecimals());
        EXPECT_EQ(lent.GetGroupCount() > 0, c.grouped);
        // The statistics follow the positions; the first entry and last exit (a merged file's header)
        // are there without deriving.
        EXPECT_EQ(lent.GetStats().GetPosCount(), count);
        EXPECT_EQ(lent.GetStats().GetVal(0, PosVal::kPL), opened.GetStats().GetVal(0, PosVal::kPL));
        for (int d : {PosDate::kFirstEntry, PosDate::kLastExit})
            EXPECT_EQ(lent.GetStats().GetDate(0, d)->GetDT(), opened.GetStats().GetDate(0, d)->GetDT());
    }
}

#ifdef _WIN32
// Under wine every open also rewrites the settings file under its lock: a sparser sweep there.
constexpr long kEveryUpTo = 20, kLaterStep = 31;
#else
constexpr long kEveryUpTo = 60, kLaterStep = 7;
#endif

// Memory that runs out part way through either lean read gives the set back as it was.
TEST_F(PosFilesTest, LeanReadsThatRunOutOfMemoryKeepTheSet) {
    const std::string shown = folder.File("Shown.qonl");
    WriteFileBytes(shown, PositionFile(MixedPositions(5)));
    const std::string path = folder.File("Other.qonl");
    std::vector<CPosRec> other = MixedPositions(12);
    other.push_back(other[0]);  // a split part for the load options
    WriteFileBytes(path, PositionFile(other));
    const struct {
        const char* name;
        int (*read)(CPosSet&, const char*, CTxt&);
    } entries[] = {
        {"ReadZVM", [](CPosSet& s, const char* p, CTxt& e) { return s.ReadZVM(p, e, 1, 1); }},
        {"OpenPositions", [](CPosSet& s, const char* p, CTxt& e) { return s.OpenPositions(p, e, 0); }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        int failures = 0;
        // A failed read gives the set back as it was, so one set takes every round until a read
        // goes through.
        CPosSet set;
        CTxt error;
        ASSERT_EQ(5, set.LoadZVM(shown.c_str(), error, 1, 0)) << error;
        const uint64_t before = DumpOf(set);
        for (long n = 1; n <= 400; n += n < kEveryUpTo ? 1 : kLaterStep) {
            FailNthAllocation(n);
            const int rc = entry.read(set, path.c_str(), error);
            const bool failed = AllocationFailed();
            FailNthAllocation(0);
            if (!failed || rc >= 0) {
                ASSERT_GE(rc, 0) << error;
                if (!failed) break;  // the read needed fewer allocations
                ASSERT_EQ(5, set.LoadZVM(shown.c_str(), error, 1, 0)) << error;  // it went on without
                continue;
            }
            if (rc == POSSET_OUT_OF_MEMORY) ++failures;
            ASSERT_EQ(DumpOf(set), before) << "allocation " << n << ": " << error;
        }
        EXPECT_GT(failures, 0);
    }
}
