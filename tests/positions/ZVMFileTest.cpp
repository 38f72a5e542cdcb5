// The binary position file: scrambling, header, save and load, damaged files, atomic replacement.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include "Core/Clock.h"
#include "PosFilesTestSupport.h"
#include "positions/ZVMHeader.h"

namespace {

const PosSpec kThree[] = {
    {"ES", 20140106, 93100, 20140106, 101530, 2, 1830.25f, 1832.5f, 225, 9, 7, "Breakout"},
    {"@NQ", 20140107, 143000, 20140108, 94500, -1, 3560.5f, 3550, 210, 4.5f, 30, "Swing"},
    {"ABCDEFGHIJ", 20140103, 90000, 20140103, 90001, 300, 4.99f, 5.01f, -12.5f, 1, 65535, "LABEL67890"},
};

void FillThree(CPosSet& set) { FillSet(set, {kThree[0], kThree[1], kThree[2]}); }

// A position file put together by hand: header fields as given, records as given, each scrambled.
std::string HandMadeFile(const char* version, int count, const std::vector<CPosRec>& records,
                         uint16_t marker = CZVMHeader::kMarker, const char* magic = CZVMHeader::kMagic) {
    CZVMHeader h;
    h.SetVersion(version);
    h.count = count;
    h.marker = marker;
    std::memcpy(h.magic, magic, 8);
    h.SetSetName("Hand");
    unsigned char block[CZVMHeader::kSize];
    h.ToBytes(block);
    ZVMScramble(block, CZVMHeader::kSize, 1, ZVM_SCRAMBLE_KEY);
    std::string bytes(reinterpret_cast<char*>(block), sizeof block);
    for (const CPosRec& r : records) {
        unsigned char rec[CPosRec::kRecordSize];
        r.ToBytes(rec);
        ZVMScramble(rec, CPosRec::kRecordSize, 1, ZVM_SCRAMBLE_KEY);
        bytes.append(reinterpret_cast<char*>(rec), sizeof rec);
    }
    return bytes;
}

}  // namespace

TEST(ZVMScramble, EncodesByIndexAndKeyAndDecodesBack) {
    const int k = ZVM_SCRAMBLE_KEY;
    unsigned char zero[2] = {0, 0};
    ZVMScramble(zero, 2, 1, k);
    EXPECT_EQ(zero[0], k % 256);
    EXPECT_EQ(zero[1], (256 - (k + 1) % 256) % 256);

    unsigned char block[56], copy[56], twin[56];
    for (int i = 0; i < 56; ++i) block[i] = copy[i] = twin[i] = static_cast<unsigned char>(i * 37 + 11);
    EXPECT_EQ(ZVMScramble(block, 56, 1, k), 56);
    ZVMScramble(twin, 56, 1, k);
    EXPECT_EQ(0, std::memcmp(block, twin, 56)) << "equal blocks scramble equally";
    EXPECT_NE(0, std::memcmp(block, copy, 56));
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
    EXPECT_EQ(bytes[20], 0xFF);
    EXPECT_EQ(bytes[21], 0xFC);
    EXPECT_EQ(0, std::memcmp(bytes + 34, "**ZVM***", 8));
    for (int i = 112; i < 412; ++i) ASSERT_LT(bytes[i], 253) << i;
    for (int i : {0, 9, 12, 16, 22, 42, 412}) EXPECT_EQ(bytes[i], 0) << i;

    CZVMHeader same;
    EXPECT_EQ(0, std::memcmp(h.filler, same.filler, sizeof h.filler))
        << "the same second seeds the same filler";
    KlxAdvanceFixedClock(1000);
    CZVMHeader later;
    EXPECT_NE(0, std::memcmp(h.filler, later.filler, sizeof h.filler));

    CZVMHeader back;
    back.FromBytes(bytes);
    EXPECT_EQ(0, std::memcmp(&back, &h, sizeof h));
}

TEST_F(PosFilesTest, SaveAndLoadRoundTripBitForBit) {
    const std::string path = folder.File("Round.qonl");
    CPosSet set;
    FillThree(set);
    set.setName = std::string(70, 'N').c_str();
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 1)) << message;
    EXPECT_EQ(std::string(message), "Saved 3 Positions to " + path);
    const std::string first = ReadAll(path);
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
    EXPECT_EQ(ReadAll(path), first);
}

TEST_F(PosFilesTest, EmptySetIsHeaderOnlyAndNamedLiveTrading) {
    const std::string path = folder.File("Empty.qonl");
    CPosSet set;
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 0, 0));
    EXPECT_STREQ(set.setName, "*LiveTrading*");
    EXPECT_EQ(ReadAll(path).size(), 512u);

    CPosSet back;
    CTxt error;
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
    EXPECT_EQ(3, back.LoadZVM(folder.File("Report.mht").c_str(), error, 1, 0)) << error;
    EXPECT_EQ(std::string(back.filePath), path);
    // A null path means the current file.
    EXPECT_EQ(3, back.LoadZVM(nullptr, error, 1, 0)) << error;
}

TEST_F(PosFilesTest, SaveUsesTheSetsOwnPathBeforeTheGivenOne) {
    CPosSet set;
    FillThree(set);
    set.filePath = folder.File("Own.csv").c_str();
    CTxt message(folder.File("Other.qonl").c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));
    EXPECT_TRUE(std::filesystem::exists(folder.File("Own.qonl")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Other.qonl")));
}

TEST_F(PosFilesTest, OldFilesHoldSixteenBitVolumes) {
    CPosRec r = MakePos(kThree[0]);
    r.volume = 0x0000FFFF;
    struct Case {
        const char* version;
        int volume;
    } cases[] = {{"0.0a0", -1}, {"0.0z99", -1}, {"", -1}, {"1.3a9", 65535}, {"1.0a0", 65535}};
    for (const Case& c : cases) {
        const std::string path = folder.File("Old.qonl");
        WriteAll(path, HandMadeFile(c.version, 1, {r}));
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
    ASSERT_EQ(3, set.LoadZVM(good.c_str(), error, 1, 0));
    const std::string bytes = ReadAll(good);

    CPosRec badDate = MakePos(kThree[0]);
    badDate.exit.month = 13;
    CPosRec ok = MakePos(kThree[0]);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"short header", bytes.substr(0, 511), "ReadError"},
        {"marker", HandMadeFile("1.3a9", 1, {ok}, 0x1234), "ZVM File corrupt1 "},
        {"magic", HandMadeFile("1.3a9", 1, {ok}, CZVMHeader::kMarker, "**ZVX***"), "ZVM File corrupt2 "},
        {"count beyond the records", bytes.substr(0, bytes.size() - 20), "ZVM Pos read error(36,56) "},
        {"count far beyond the file", HandMadeFile("1.3a9", 0x7FFFFFFF, {ok}), "ZVM Pos read error(0,56) "},
        {"negative count", HandMadeFile("1.3a9", -1, {ok}), "ZVM File corrupt3 "},
        {"invalid date", HandMadeFile("1.3a9", 2, {ok, badDate}), "ZVM Pos invalid(2) "},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File("Bad.qonl");
        WriteAll(path, c.bytes);
        CTxt err;
        EXPECT_EQ(-2, set.LoadZVM(path.c_str(), err, 1, 1)) << c.name;
        EXPECT_EQ(std::string(err).rfind(c.message, 0), 0u) << c.name << ": " << err;
        EXPECT_EQ(set.GetPosCount(), 3) << c.name;
        EXPECT_EQ(std::string(set.filePath), good) << c.name;
        EXPECT_EQ(std::string(set.currentFile), good) << c.name;
        EXPECT_GT(set.GetGroupCount(), 0) << c.name;
    }

    CTxt err;
    EXPECT_EQ(-1, set.LoadZVM(folder.File("Missing.qonl").c_str(), err, 1, 1));
    EXPECT_EQ(std::string(err).rfind("Cannot open " + folder.File("Missing.qonl") + " (", 0), 0u) << err;
    EXPECT_EQ(set.GetPosCount(), 3);
}

TEST_F(PosFilesTest, UnsafeSymbolsAreMadeFileNames) {
    CPosRec a = MakePos(kThree[0]), b = MakePos(kThree[0]), c = MakePos(kThree[0]), d = MakePos(kThree[0]),
            e = MakePos(kThree[0]);
    a.SetSymbol("../../x");
    b.SetSymbol("C:EUR/USD");
    c.SetSymbol("..");
    d.SetSymbol("COM1.ABCDE");  // a device name of Windows, the whole width long
    e.SetSymbol("ES*|?");
    const std::string path = folder.File("Symbols.qonl");
    WriteAll(path, HandMadeFile("1.3a9", 5, {a, b, c, d, e}));
    CPosSet set;
    CTxt error;
    ASSERT_EQ(5, set.LoadZVM(path.c_str(), error, 1, 0)) << error;
    std::vector<std::string> symbols;
    for (int i = 0; i < 5; ++i) symbols.push_back(SymbolOf(*set.GetPos(i)));
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{".._.._x", "C_EUR_USD", "ES___", "_COM1.ABCD", "__"}));
}

TEST_F(PosFilesTest, FailedSaveLeavesTheOldFile) {
    const std::string path = folder.File("Kept.qonl");
    CPosSet set;
    FillThree(set);
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0));
    const std::string before = ReadAll(path);

    // A read-only file is not replaced; the temporary file goes.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    CPosSet other;
    FillSet(other, {kThree[0]});
    other.filePath = path.c_str();
    CTxt msg;
    EXPECT_EQ(-4, other.SaveZVM(msg, 1, 0));
    EXPECT_EQ(std::string(msg).rfind("Cannot write " + path + " (", 0), 0u) << msg;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(ReadAll(path), before);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";

    // A folder that does not exist cannot take the file.
    CTxt missing(folder.File("NoSuchFolder/X.qonl").c_str());
    CPosSet third;
    EXPECT_EQ(-1, third.SaveZVM(missing, 1, 0));
    EXPECT_EQ(
        std::string(missing).rfind("Cannot open output " + folder.File("NoSuchFolder/X.qonl") + " (", 0), 0u)
        << missing;
}

TEST_F(PosFilesTest, SaveRefusesWhatCannotBeReadBackAndKeepsAnyNumber) {
    const std::string path = folder.File("Numbers.qonl");
    CPosSet set;
    FillThree(set);
    set.GetPos(1)->profit = std::numeric_limits<float>::infinity();
    set.GetPos(2)->fee = std::numeric_limits<float>::quiet_NaN();
    CTxt message(path.c_str());
    ASSERT_EQ(0, set.SaveZVM(message, 1, 0)) << message;
    CPosSet back;
    CTxt error;
    ASSERT_EQ(3, back.LoadZVM(path.c_str(), error, 1, 0)) << error;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordBytes(*back.GetPos(i)), RecordBytes(*set.GetPos(i))) << i;

    // A position without a valid exit would make a file that cannot be read: nothing is written.
    const std::string before = ReadAll(path);
    set.GetPos(2)->exit.month = 13;
    CTxt again;
    EXPECT_EQ(-3, set.SaveZVM(again, 1, 0));
    EXPECT_EQ(std::string(again), "Position 3 has no valid entry or exit (" + path + ")");
    EXPECT_EQ(ReadAll(path), before);
}
