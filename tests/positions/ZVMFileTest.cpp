// The binary position file: scrambling, header, save and load, damaged files, atomic replacement.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "Core/Clock.h"
#include "Core/LogRecorder.h"
#include "PosFilesTestSupport.h"
#include "positions/ZVMHeader.h"
#include "Core/FileBytes.h"

namespace {

// The earliest entry is in the third record and the latest exit in the second, so a header that
// simply copied the first and last record would fail the round trip. The third record also
// stretches the fields: a symbol and a label of ten characters each and a bar number of 65535.
const PosSpec kThree[] = {
    {"ES", 20140106, 93100, 20140106, 101530, 2, 1830.25f, 1832.5f, 225, 9, 7, "Breakout"},
    {"@NQ", 20140107, 143000, 20140108, 94500, -1, 3560.5f, 3550, 210, 4.5f, 30, "Swing"},
    {"ABCDEFGHIJ", 20140103, 90000, 20140103, 90001, 300, 4.99f, 5.01f, -12.5f, 1, 65535, "LABEL67890"},
};

void FillThree(CPosSet& set) { FillSet(set, {kThree[0], kThree[1], kThree[2]}); }

}  // namespace

TEST(ZVMScramble, EncodesByIndexAndKeyAndDecodesBack) {
    // Scrambling zeros exposes what is applied to each byte: index 0 gets the key added, index 1
    // gets key plus one subtracted, both modulo 256. With a key of 1 the two bytes become 1 and
    // 254. The outer modulo on the second expectation turns 256 into 0 when key plus one is a
    // multiple of 256.
    const int k = ZVM_SCRAMBLE_KEY;
    unsigned char zero[2] = {0, 0};
    ZVMScramble(zero, 2, 1, k);
    EXPECT_EQ(zero[0], k % 256);
    EXPECT_EQ(zero[1], (256 - (k + 1) % 256) % 256);

    unsigned char block[56], copy[56], twin[56];
    // The factor 37 is odd, so the 56 values are all different after the cut to a byte; i = 7
    // gives 270, stored as 14. The copy stays plain for comparison while the twin is encoded
    // separately.
    for (int i = 0; i < 56; ++i) block[i] = copy[i] = twin[i] = static_cast<unsigned char>(i * 37 + 11);
    EXPECT_EQ(ZVMScramble(block, 56, 1, k), 56);
    // A second call must not depend on the first: the result comes from the bytes, their index and
    // the key alone, with no state carried from one block to the next.
    ZVMScramble(twin, 56, 1, k);
    EXPECT_EQ(0, std::memcmp(block, twin, 56)) << "equal blocks scramble equally";
    EXPECT_NE(0, std::memcmp(block, copy, 56));
    // A third argument of 0 decodes in place, and only the key used for encoding brings the plain
    // bytes back.
    ZVMScramble(block, 56, 0, k);
    EXPECT_EQ(0, std::memcmp(block, copy, 56));

    // A key below 1 counts as 1.
    unsigned char a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4};
    ZVMScramble(a, 4, 1, -5);
    ZVMScramble(b, 4, 1, 1);
    EXPECT_EQ(0, std::memcmp(a, b, 4));
}

TEST_F(PosFilesTest, FreshHeaderHasMarkerMagicAndFillerFromTheClock) {
    CZVMHeader h;
    unsigned char bytes[CZVMHeader::kSize];
    h.ToBytes(bytes);
    // The offsets are written out as numbers on purpose: they pin the layout on disk, so moving a
    // header field breaks this test even if ToBytes and FromBytes still agree with each other.
    EXPECT_EQ(bytes[20], 0xFF);
    EXPECT_EQ(bytes[21], 0xFC);
    EXPECT_EQ(0, std::memcmp(bytes + 34, "**ZVM***", 8));
    // The filler takes 300 bytes, offsets 112 to 411, and each must stay below 253. The assertion
    // stops at the first bad byte instead of reporting up to 300 of them.
    for (int i = 112; i < 412; ++i) ASSERT_LT(bytes[i], 253) << i;
    // Offset 42 follows directly on the eight magic bytes and offset 412 directly on the filler,
    // so a field that runs over its end shows here.
    for (int i : {0, 9, 12, 16, 22, 42, 412}) EXPECT_EQ(bytes[i], 0) << i;

    CZVMHeader same;
    EXPECT_EQ(0, std::memcmp(h.filler, same.filler, sizeof h.filler))
        << "the same second seeds the same filler";
    // The fixed clock stands still until it is moved, which is why the two headers above got equal
    // filler. Any test that compares whole files relies on not moving it between saves.
    KlxAdvanceFixedClock(1000);
    CZVMHeader later;
    EXPECT_NE(0, std::memcmp(h.filler, later.filler, sizeof h.filler));

    CZVMHeader back;
    back.FromBytes(bytes);
    // The comparison covers the entire object, so a field added to the header has to be carried by
    // both ToBytes and FromBytes.
    EXPECT_EQ(0, std::memcmp(&back, &h, sizeof h));
}

TEST_F(PosFilesTest, SaveAndLoadRoundTripBitForBit) {
    const std::string path = folder.File("Round.qonl");
    CPosSet set;
    FillThree(set);
    // The name field lies between the magic, which ends at offset 42, and the filler, which starts
    // at 112. Seventy characters fill it exactly and leave no room for a terminating zero, so
    // loading has to stop at the field's length.
    set.setName = std::string(70, 'N').c_str();
    // The text works in both directions: it hands SaveZVM the target path and comes back holding
    // the result message. A second save therefore needs a fresh one.
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 1)) << message;
    EXPECT_EQ(std::string(message), "Saved 3 Positions to " + path);
    const std::string first = ReadFileBytes(path);
    // A 512-byte header and 56 bytes for each record: 512 + 168 = 680.
    ASSERT_EQ(first.size(), 512u + 3 * 56u);

    CPosSet back;
    CTxt error;
    ASSERT_EQ(3, back.LoadZVM(path.c_str(), error, 1, 1)) << error;
    ASSERT_EQ(back.GetPosCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordBytes(*back.GetPos(i)), RecordBytes(*set.GetPos(i))) << i;
    EXPECT_EQ(std::string(back.setName), std::string(70, 'N'));
    EXPECT_EQ(std::string(back.currentFile), path);
    EXPECT_EQ(std::string(back.description), path) << "no description: the file path";
    EXPECT_GT(back.GetGroupCount(), 0);
    EXPECT_EQ(back.GetStats().GetVal(0, PosVal::kCntTrd), 3);

    // The header tells the first entry and the last exit.
    EXPECT_EQ(back.fileHeader.firstTrade.GetDT(), 20140103090000LL);
    EXPECT_EQ(back.fileHeader.lastTrade.GetDT(), 20140108094500LL);
    CTxt version;
    back.fileHeader.GetVersion(version);
    EXPECT_STREQ(version, "1.3a9");

    // Saved again within the same second, the loaded set gives the same bytes.
    CTxt again(path.c_str());
    ASSERT_EQ(0, back.SaveZVM(again, 1, 0));
    EXPECT_EQ(ReadFileBytes(path), first);
}

TEST_F(PosFilesTest, EmptySetIsHeaderOnlyAndNamedLiveTrading) {
    const std::string path = folder.File("Empty.qonl");
    CPosSet set;
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 0, 0));
    EXPECT_STREQ(set.setName, "*LiveTrading*");
    EXPECT_EQ(ReadFileBytes(path).size(), 512u);

    CPosSet back;
    CTxt error;
    // LoadZVM returns the number of positions loaded, so 0 is the success value for a file without
    // records, not an error code.
    EXPECT_EQ(0, back.LoadZVM(path.c_str(), error, 1, 1)) << error;
    EXPECT_EQ(back.GetPosCount(), 0);
    EXPECT_STREQ(back.setName, "*LiveTrading*");
}

TEST_F(PosFilesTest, ReportPathOpensThePositionFileBesideIt) {
    const std::string path = folder.File("Report.qonl");
    CPosSet set;
    FillThree(set);
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));

    CPosSet back;
    CTxt error;
    // Only Report.qonl was saved by this test. The load swaps the extension of the path it is
    // given and keeps the swapped path in filePath.
    EXPECT_EQ(3, back.LoadZVM(folder.File("Report.mht").c_str(), error, 1, 0)) << error;
    EXPECT_EQ(std::string(back.filePath), path);
    // A null path means the current file.
    EXPECT_EQ(3, back.LoadZVM(nullptr, error, 1, 0)) << error;
}

TEST_F(PosFilesTest, SaveUsesTheSetsOwnPathBeforeTheGivenOne) {
    CPosSet set;
    FillThree(set);
    // The set's own path wins over the one in the message, and its extension is replaced, so
    // Own.csv leads to Own.qonl.
    set.filePath = folder.File("Own.csv").c_str();
    CTxt message(folder.File("Other.qonl").c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));
    EXPECT_TRUE(std::filesystem::exists(folder.File("Own.qonl")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Other.qonl")));
}

TEST_F(PosFilesTest, OldFilesHoldSixteenBitVolumes) {
    CPosRec r = MakePos(kThree[0]);
    // Only the low 16 bits are set. Read as a signed 16-bit number they are -1, read as a 32-bit
    // number 65535, so the loaded volume shows which width was used.
    r.volume = 0x0000FFFF;
    struct Case {
        const char* version;
        // Versions that begin with 0.0, and an empty version, select the 16-bit reading; 1.0a0
        // already selects the full width.
        int volume;
    } cases[] = {{"0.0a0", -1}, {"0.0z99", -1}, {"", -1}, {"1.3a9", 65535}, {"1.0a0", 65535}};
    for (const Case& c : cases) {
        const std::string path = folder.File("Old.qonl");
        WriteFileBytes(path, HandMadeFile(c.version, 1, {r}));
        CPosSet set;
        CTxt error;
        ASSERT_EQ(1, set.LoadZVM(path.c_str(), error, 1, 0)) << c.version << ": " << error;
        EXPECT_EQ(set.GetPos(0)->volume, c.volume) << "version '" << c.version << "'";
    }
}

TEST_F(PosFilesTest, DamagedFilesLeaveTheSetAsItWas) {
    const std::string good = folder.File("Good.qonl");
    CPosSet set;
    FillThree(set);
    CTxt message(good.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));
    CTxt error;
    // The load makes Good.qonl the set's current file, which the checks below compare against. The
    // set already held three positions and still holds three afterwards: loading replaces, it does
    // not append.
    ASSERT_EQ(3, set.LoadZVM(good.c_str(), error, 1, 0));
    const std::string bytes = ReadFileBytes(good);

    CPosRec ok = MakePos(kThree[0]);
    // Each case spoils one thing and leaves the rest valid, so the intended check is the one that
    // answers. The short file lacks a single byte of the 512 the header needs.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"short header", bytes.substr(0, 511), "ReadError"},
        {"marker", HandMadeFile("1.3a9", 1, {ok}, 0x1234), "ZVM File corrupt1 "},
        {"magic", HandMadeFile("1.3a9", 1, {ok}, CZVMHeader::kMarker, "**ZVX***"), "ZVM File corrupt2 "},
    };
    // The same set goes through all the failing loads, so a change left behind by one of them
    // would also show in the next.
    for (const Case& c : cases) {
        const std::string path = folder.File("Bad.qonl");
        WriteFileBytes(path, c.bytes);
        CTxt err;
        EXPECT_EQ(POSSET_FILE_DAMAGED, set.LoadZVM(path.c_str(), err, 1, 1)) << c.name;
        // rfind with position 0 can match only at the start, which makes this a test for a prefix;
        // whatever follows the expected text is left open.
        EXPECT_EQ(std::string(err).rfind(c.message, 0), 0u) << c.name << ": " << err;
        EXPECT_EQ(set.GetPosCount(), 3) << c.name;
        EXPECT_EQ(std::string(set.filePath), good) << c.name;
        EXPECT_EQ(std::string(set.currentFile), good) << c.name;
        EXPECT_GT(set.GetGroupCount(), 0) << c.name;
    }

    CTxt err;
    EXPECT_EQ(POSSET_CANNOT_OPEN, set.LoadZVM(folder.File("Missing.qonl").c_str(), err, 1, 1));
    EXPECT_EQ(std::string(err).rfind("Cannot open " + folder.File("Missing.qonl") + " (", 0), 0u) << err;
    EXPECT_EQ(set.GetPosCount(), 3);
}

// A symbol is data: the file's bytes are kept whatever a folder name could hold.
TEST_F(PosFilesTest, SymbolsAreKeptAsStored) {
    const char* symbols[] = {"../../x", "C:EUR/USD", "..", "COM1.ABCDE", "ES*|?", "EUR/USD", "ES:CME"};
    std::vector<CPosRec> records;
    for (const char* symbol : symbols) {
        records.push_back(MakePos(kThree[0]));
        records.back().SetSymbol(symbol);
    }
    const std::string path = folder.File("Symbols.qonl");
    WriteFileBytes(path, HandMadeFile("1.3a9", static_cast<int>(records.size()), records));
    CPosSet set;
    CTxt error;
    ASSERT_EQ(7, set.LoadZVM(path.c_str(), error, 1, 0)) << error;
    std::vector<std::string> loaded, stored(std::begin(symbols), std::end(symbols));
    for (int i = 0; i < set.GetPosCount(); ++i) loaded.push_back(SymbolOf(*set.GetPos(i)));
    // Both lists are sorted because the test is about the symbols' bytes, not about the order the
    // set holds its records in.
    std::sort(loaded.begin(), loaded.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(loaded, stored);
}

// A position file written byte by byte from the file layout, not by the program's own writer and
// scrambler (tests/data/positions/HandWritten.qonl): version "1.3a9", description flag 1, count 3 at
// offset 16, marker, first trade 2014-01-06 09:31:00, last trade 2014-01-09 11:00:00, magic, set
// name "Hand written", filler, description "Written byte by byte from the file layout"; records ES
// (flags 4), EUR/USD (short 1000) and @NQ with the entry month 13 (bar 65535, a 10-character label,
// flags 12). A field read from the wrong offset fails here even when the writer has it wrong too.
TEST_F(PosFilesTest, StoredFileWrittenFromTheLayout) {
    // The recorder has to exist before the load, or the log line checked below would be missed.
    LogRecorder log;
    CPosSet set;
    CTxt error;
    const std::string path = PosDataFile("HandWritten.qonl");
    ASSERT_EQ(3, set.LoadZVM(path.c_str(), error, 1, 1)) << error;
    EXPECT_STREQ(set.setName, "Hand written");
    EXPECT_STREQ(set.description, "Written byte by byte from the file layout");
    EXPECT_EQ(set.fileHeader.count, 3);
    EXPECT_EQ(set.fileHeader.firstTrade.GetDT(), 20140106093100LL);
    EXPECT_EQ(set.fileHeader.lastTrade.GetDT(), 20140109110000LL);
    EXPECT_TRUE(log.Contains("1 of 3 positions hold unusual entry or exit dates (first: position 3)"));

    std::map<std::string, const CPosRec*> bySymbol;
    // The map holds pointers to the set's own records, so the set must not be reloaded or changed
    // while they are in use.
    for (int i = 0; i < set.GetPosCount(); ++i) bySymbol[SymbolOf(*set.GetPos(i))] = set.GetPos(i);
    // Two records read with the same symbol would share one map entry, so the size is checked
    // before the lookups.
    ASSERT_EQ(bySymbol.size(), 3u);
    const CPosRec& es = *bySymbol.at("ES");
    EXPECT_EQ(es.entry.GetDT(), 20140106093100LL);
    EXPECT_EQ(es.exit.GetDT(), 20140106101530LL);
    EXPECT_EQ(es.barNumber, 7);
    EXPECT_EQ(es.volume, 2);
    EXPECT_EQ(es.entryPrice, 1830.25f);
    EXPECT_EQ(es.exitPrice, 1832.5f);
    EXPECT_EQ(es.profit, 225.0f);
    EXPECT_EQ(es.fee, 9.0f);
    EXPECT_EQ(LabelOf(es), "Breakout");
    EXPECT_EQ(es.flags, 4);
    const CPosRec& fx = *bySymbol.at("EUR/USD");
    EXPECT_EQ(fx.volume, -1000);
    EXPECT_EQ(fx.entryPrice, 1.3605f);
    EXPECT_EQ(fx.exitPrice, 1.359f);
    EXPECT_EQ(fx.profit, 150.0f);
    EXPECT_EQ(fx.fee, 2.5f);
    EXPECT_EQ(fx.exit.GetDT(), 20140108094500LL);
    const CPosRec& nq = *bySymbol.at("@NQ");
    // The entry is checked field by field, since month 13 makes no real date. The stored value
    // must come through without being corrected or rolled over into the next year.
    EXPECT_EQ(nq.entry.month, 13);
    EXPECT_EQ(nq.entry.year, 114);
    EXPECT_EQ(nq.entry.hour, 10);
    EXPECT_EQ(nq.exit.GetDT(), 20140109110000LL);
    EXPECT_EQ(nq.barNumber, 65535);
    EXPECT_EQ(nq.profit, -210.0f);
    EXPECT_EQ(LabelOf(nq), "LABEL67890");
    EXPECT_EQ(nq.flags, 12);
}

TEST_F(PosFilesTest, FailedSaveLeavesTheOldFile) {
    const std::string path = folder.File("Kept.qonl");
    CPosSet set;
    FillThree(set);
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));
    const std::string before = ReadFileBytes(path);

    // A read-only file is not replaced; the temporary file goes.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    CPosSet other;
    // One record instead of three makes the new content differ in size from the old, 568 bytes
    // against 680, so a replaced file could not pass for the kept one.
    FillSet(other, {kThree[0]});
    other.filePath = path.c_str();
    CTxt msg;
    EXPECT_EQ(POSSET_CANNOT_REPLACE, other.SaveZVM(msg, 1, 0));
    EXPECT_EQ(std::string(msg).rfind("Cannot write " + path + " (", 0), 0u) << msg;
    // Write permission is given back so that the file can be removed later; Windows refuses to
    // delete a read-only file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(ReadFileBytes(path), before);
    int files = 0;
    // is_regular_file counts as 0 or 1, so the sum is the number of files in the folder, and
    // Kept.qonl must be the only one.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";

    // A folder that does not exist cannot take the file.
    CTxt missing(folder.File("NoSuchFolder/X.qonl").c_str());
    CPosSet third;
    EXPECT_EQ(POSSET_CANNOT_OPEN, third.SaveZVM(missing, 1, 0));
    EXPECT_EQ(
        std::string(missing).rfind("Cannot open output " + folder.File("NoSuchFolder/X.qonl") + " (", 0), 0u)
        << missing;
}

// A header whose count does not match the records after it: every whole record is loaded, and the
// message says what did not match.
TEST_F(PosFilesTest, CountsThatDoNotMatchTheRecordsAreReported) {
    CPosRec a = MakePos(kThree[0]), b = MakePos(kThree[1]);
    const std::string two = HandMadeFile("1.3a9", 2, {a, b});
    // The file's size decides how many records are loaded, not the header's count: the bytes after
    // the header divided by 56, rounded down. That keeps a count of 2147483647 from asking for
    // more than the one record present.
    const struct {
        const char* name;
        std::string bytes;
        int loaded;
        const char* message;  // after the file name
    } cases[] = {
        {"zero counted, two held", HandMadeFile("1.3a9", 0, {a, b}), 2,
         ": the header counts 0 positions, the file holds 2; 2 loaded"},
        {"three counted, two held", HandMadeFile("1.3a9", 3, {a, b}), 2,
         ": the header counts 3 positions, the file holds 2; 2 loaded"},
        {"far beyond the file", HandMadeFile("1.3a9", 0x7FFFFFFF, {a}), 1,
         ": the header counts 2147483647 positions, the file holds 1; 1 loaded"},
        {"negative", HandMadeFile("1.3a9", -1, {a}), 1, ": the header counts -1 positions, the file holds 1; 1 loaded"},
        {"a cut record", two.substr(0, two.size() - 20), 1, ": the header counts 2 positions, the file holds 1; 1 loaded"},
        {"bytes after the records", two + "xyz", 2, ": its last 3 bytes are no whole position and are ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("Count.qonl");
        WriteFileBytes(path, c.bytes);
        CPosSet set;
        CTxt error;
        // A mismatch is no failure: the return value is still the number loaded, and the error
        // text carries the remark.
        ASSERT_EQ(c.loaded, set.LoadZVM(path.c_str(), error, 1, 1)) << error;
        EXPECT_EQ(set.GetPosCount(), c.loaded);
        EXPECT_EQ(set.GetStats().GetVal(0, PosVal::kCntTrd), c.loaded);
        EXPECT_EQ(std::string(error).rfind(path + c.message, 0), 0u) << error;
    }
    // A cut record also says so.
    CPosSet set;
    CTxt error;
    const std::string path = folder.File("Cut.qonl");
    // Two records make 624 bytes. Without the last 20, 92 remain after the header: one whole
    // record of 56 and the 36 named in the message.
    WriteFileBytes(path, two.substr(0, two.size() - 20));
    ASSERT_EQ(1, set.LoadZVM(path.c_str(), error, 1, 0));
    EXPECT_NE(std::string(error).find(path + ": its last 36 bytes are no whole position and are ignored"),
              std::string::npos)
        << error;
    // A file that matches its header says nothing.
    WriteFileBytes(path, two);
    // A fresh text is needed because the other one still holds the remarks of the load before.
    CTxt none;
    ASSERT_EQ(2, set.LoadZVM(path.c_str(), none, 1, 0));
    EXPECT_STREQ(none, "");
}

// A record's values are the user's data: a file opens whatever dates its records hold, every record
// is kept as stored and written back as it is; the number of unusual records is logged.
TEST_F(PosFilesTest, RecordsWithUnusualDatesLoadAndSaveAsStored) {
    std::vector<CPosRec> records;
    // Each call starts from the same usual record and alters only what its function touches, so
    // whatever is unusual about a record comes from that one change. The parameter is auto because
    // every lambda has its own type.
    auto add = [&](auto change) {
        CPosRec r = MakePos(kThree[0]);
        change(r);
        records.push_back(r);
    };
    add([](CPosRec&) {});
    add([](CPosRec& r) { r.exit.SetDT(20140106u, 240000u); });  // the end of a day: usual
    // From here five records in a row are unusual, positions 3 to 7: month 13, an empty entry,
    // hour 25, 30 February and 24:01. This gives the 5 of 9 and the first position 3 in the log
    // line.
    add([](CPosRec& r) { r.exit.month = 13; });
    add([](CPosRec& r) { r.entry.Reset(); });
    add([](CPosRec& r) { r.entry.hour = 25; });
    add([](CPosRec& r) { r.exit.day = 30, r.exit.month = 2; });
    add([](CPosRec& r) { r.exit.hour = 24, r.exit.minute = 1; });
    add([](CPosRec& r) { r.exit.SetDT(20160229u, 100000u); });  // a leap day and a 31st: usual
    add([](CPosRec& r) { r.entry.SetDT(20140131u, 235959u); });
    // These two checks guard the test data: SetDT must keep 24:00:00 as hour 24 and not roll it
    // into the next day, and must keep the leap day, or the cases would not test what they are
    // meant to.
    ASSERT_EQ(24, records[1].exit.hour);
    ASSERT_EQ(29, records[7].exit.day);
    const std::string path = folder.File("Unusual.qonl");
    WriteFileBytes(path, HandMadeFile("1.3a9", static_cast<int>(records.size()), records));

    LogRecorder log;
    CPosSet set;
    CTxt error;
    ASSERT_EQ(9, set.LoadZVM(path.c_str(), error, 1, 1)) << error;
    EXPECT_TRUE(log.Contains(
        "LoadZVM|0|5 of 9 positions hold unusual entry or exit dates (first: position 3) " + path))
        << "the end of a day is a usual date";
    // Records are compared as raw bytes in sorted order, so a lost, doubled or altered record is
    // found whatever order the set keeps.
    std::vector<std::string> loaded, stored;
    for (int i = 0; i < set.GetPosCount(); ++i) loaded.push_back(RecordBytes(*set.GetPos(i)));
    for (const CPosRec& r : records) stored.push_back(RecordBytes(r));
    std::sort(loaded.begin(), loaded.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(loaded, stored) << "every record as stored";
    EXPECT_EQ(set.GetStats().GetVal(0, PosVal::kCntTrd), 9);
    EXPECT_GT(set.GetGroupCount(), 0);

    // Saved and read back, the set keeps every record byte for byte.
    const std::string copy = folder.File("Copy.qonl");
    CTxt message(copy.c_str());
    // Loading set this path to Unusual.qonl, and a set's own path goes before the one in the
    // message. Without clearing it the save would overwrite the source and Copy.qonl would not
    // exist.
    set.filePath = "";
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0)) << message;
    EXPECT_EQ(ReadFileBytes(copy).size(), 512u + 9 * 56u);
    CPosSet back;
    ASSERT_EQ(9, back.LoadZVM(copy.c_str(), error, 1, 0)) << error;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(RecordBytes(*back.GetPos(i)), RecordBytes(*set.GetPos(i))) << i;
}

TEST_F(PosFilesTest, SaveKeepsAnyNumber) {
    const std::string path = folder.File("Numbers.qonl");
    CPosSet set;
    FillThree(set);
    // The indices are places in the set as it stands in memory. GetPos gives access to the stored
    // record itself, so the assignment changes what is saved.
    set.GetPos(1)->profit = std::numeric_limits<float>::infinity();
    set.GetPos(2)->fee = std::numeric_limits<float>::quiet_NaN();
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0)) << message;
    CPosSet back;
    CTxt error;
    ASSERT_EQ(3, back.LoadZVM(path.c_str(), error, 1, 0)) << error;
    // Bytes are compared rather than values because a NaN is not equal even to itself.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordBytes(*back.GetPos(i)), RecordBytes(*set.GetPos(i))) << i;
}
