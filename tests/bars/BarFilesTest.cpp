// Binary bar files: the round trip, LoadSymbol and its search, SaveBars with its renumbering and
// its safe replacement, symbols that cannot be folder names, and the identity taken from names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "BarTestSupport.h"
#include "Core/Clock.h"
#include "Core/KlxDefs.h"
#include "bars/BarMgr.h"

namespace {

using BarFiles = BarMgrInTempFolder;

// Saves bars through CBarMgr into a temporary data folder, loads them back, and checks the bytes
// on disk, the paths, the return codes and the message texts. A save needs bars, a symbol and a
// bar type first, because folder and file name are built from the last two; a load can take them
// back from the file name. The 30-byte record form made here lets bars in memory be compared with
// a file byte for byte. Loads and saves return a count of bars or a negative code, with the
// details in the message.
std::string Record(const CBarMgrData& bar) {
    unsigned char bytes[30];
    bar.ToBytes(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), 30);
}

// A bar file is nothing but its records in bar order, without a header, so this string must equal
// the whole file.
std::string AllRecords(const CBarMgr& mgr) {
    std::string all;
    for (int i = 0; i < mgr.GetSize(); ++i) all += Record(*mgr.GetBar(i));
    return all;
}

TEST_F(BarFiles, BarsRoundTripThroughBmdBitForBit) {
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarDaily);
    AddDailyBars({1.25f, -3.5f, 1e-40f, EMPTY_VALUE, 7});  // a subnormal and the missing-value marker
    // A NaN with its sign bit and some low bits set. A NaN never equals itself, so only a
    // comparison of bytes can tell whether it survived.
    uint32_t nanBits = 0xFFC12345;
    // Copied as bytes, so that no float conversion can alter the pattern.
    std::memcpy(&mgr.GetBar(1)->high, &nanBits, 4);
    // Taken ahead of the save, so a change the save made to the values would show against the
    // file.
    const std::string before = AllRecords(mgr);

    CTxt msg;
    ASSERT_EQ(5, mgr.SaveBars(msg, 0)) << static_cast<const char*>(msg);
    const std::string path = data + "/ES/ES_Daily.bmd";
    EXPECT_EQ("Saved 5 Bars to: " + path, std::string(msg));
    EXPECT_STREQ(path.c_str(), mgr.GetFileName());
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_EQ(std::vector<std::string>{"ES/ES_Daily.bmd"}, FilesUnder(data));  // no temporary file left

    CBarMgr loaded;
    loaded.SetFlag(CBarMgr::kFlagNoProgress, 1);
    EXPECT_EQ(5, loaded.LoadFile(path.c_str(), msg, 0));
    EXPECT_EQ(before, AllRecords(loaded));
    EXPECT_STREQ("ES_Daily", loaded.GetID());
    // No symbol or type was set on this manager. The path of the second save therefore shows that
    // both came from the name of the loaded file.
    loaded.SetDataFolderPath(folder.File("again").c_str());
    EXPECT_EQ(5, loaded.SaveBars(msg, 0));
    EXPECT_EQ(before, ReadBytes(folder.File("again/ES/ES_Daily.bmd")));
}

// A round trip alone would not notice a layout that is wrong in the same way on both sides; a file
// made by hand pins each field to its place.
TEST_F(BarFiles, TheHandWrittenBmdFixtureLoadsAndSavesUnchanged) {
    CTxt msg;
    ASSERT_EQ(3, mgr.LoadFile(Fixture("ES_Daily.bmd").c_str(), msg, 0)) << static_cast<const char*>(msg);
    EXPECT_STREQ("ES_Daily", mgr.GetID());
    EXPECT_STREQ("ES", mgr.GetSymbol());
    EXPECT_EQ(kBarDaily, mgr.GetBarType());
    EXPECT_EQ(
        "ID=ES_Daily Sym=ES, 3 Bars, FirstBar=1/2/2019, LastBar=1/4/2019, Fn=" + Fixture("ES_Daily.bmd"),
        std::string(msg));
    const CBarMgrData* first = mgr.GetBar(0);
    EXPECT_EQ(0, CompareBarTime(DT(20190102, 160000), first->dt));
    // The unary plus hands over a copy of the value, because the macro takes its arguments by
    // reference.
    EXPECT_EQ(1, +first->barNo);
    EXPECT_FLOAT_EQ(2510.0f, +first->open);
    EXPECT_FLOAT_EQ(2520.5f, +first->high);
    EXPECT_FLOAT_EQ(2490.25f, +first->low);
    EXPECT_FLOAT_EQ(2515.75f, +first->close);
    EXPECT_FLOAT_EQ(1500000.0f, +first->volume);
    EXPECT_EQ(0, CompareBarTime(DT(20190104, 160000), mgr.GetLastBarDT()));
    // The save goes to the data folder under the symbol and type, not back to the loaded path, so
    // the fixture stays as it is.
    ASSERT_EQ(3, mgr.SaveBars(msg, 0));
    EXPECT_EQ(ReadBytes(Fixture("ES_Daily.bmd")), ReadBytes(data + "/ES/ES_Daily.bmd"));
}

TEST_F(BarFiles, PartialRecordsAndEmptyFiles) {
    const std::string fixture = ReadBytes(Fixture("ES_Daily.bmd"));
    const std::string path = folder.File("ES_Daily.bmd");
    // 3 * 30 + 5 = 95: the three whole records load, and the rest is reported, not treated as a
    // failure.
    WriteBytes(path, fixture + std::string(5, '\x7f'));  // 95 bytes
    CTxt msg;
    EXPECT_EQ(3, mgr.LoadFile(path.c_str(), msg, 0));
    const std::string summary = "ID=ES_Daily Sym=ES, 3 Bars, FirstBar=1/2/2019, LastBar=1/4/2019, Fn=" + path;
    EXPECT_EQ(summary + "\r\nFile size 95 is no multiple of 30: its last 5 bytes are ignored", std::string(msg));
    WriteBytes(path, "");
    // An empty file is no error either. The three bars of the load before are gone, and the
    // message leaves out the ID and the dates.
    EXPECT_EQ(0, mgr.LoadFile(path.c_str(), msg, 0));
    EXPECT_EQ("Sym=ES, 0 Bars, Fn=" + path, std::string(msg));
}

// Records that hold no date and time (a file of zeros holds nothing else) are skipped and counted,
// never loaded as bars of 1900.
TEST_F(BarFiles, RecordsWithoutAValidDateAreSkippedAndCounted) {
    const std::string fixture = ReadBytes(Fixture("ES_Daily.bmd"));
    const std::string path = folder.File("ES_Daily.bmd");
    CTxt msg;
    // Even with no usable record the load returns 0 and not an error code; the message gives the
    // count and the first record skipped, numbered from 1.
    WriteBytes(path, std::string(30 * 1000, '\0'));
    EXPECT_EQ(0, mgr.LoadFile(path.c_str(), msg, 0));
    EXPECT_EQ("Sym=ES, 0 Bars, Fn=" + path +
                  "\r\n1000 records skipped (first record 1: not a valid date and time)",
              std::string(msg));

    std::string month13 = fixture.substr(30, 30);
    // Month 13 makes this copy of the second record invalid while its other bytes stay plausible.
    month13[1] = 13;
    // Zeros, a good record, month 13, a good record and one stray byte: 4 * 30 + 1 = 121 bytes. A
    // bad record does not end the load, as the good one behind it must still arrive.
    WriteBytes(path, std::string(30, '\0') + fixture.substr(0, 30) + month13 + fixture.substr(60) + "\x01");
    EXPECT_EQ(2, mgr.LoadFile(path.c_str(), msg, 0));
    EXPECT_EQ("ID=ES_Daily Sym=ES, 2 Bars, FirstBar=1/2/2019, LastBar=1/4/2019, Fn=" + path +
                  "\r\nFile size 121 is no multiple of 30: its last 1 bytes are ignored"
                  "\r\n2 records skipped (first record 1: not a valid date and time)",
              std::string(msg));
    EXPECT_EQ(2, mgr.GetSize());
}

TEST_F(BarFiles, OpenFailuresAndUnknownTypesLeaveTheManagerEmpty) {
    // Bars are put in first, so that the size of 0 below shows that the failed load cleared them.
    AddDailyBars({1, 2});
    CTxt msg;
    const std::string missing = folder.File("ES_Daily.bmd");
    EXPECT_EQ(-8, mgr.LoadFile(missing.c_str(), msg, 0));
    // Only the start is compared, since the reason in the brackets is the system's and differs
    // between platforms.
    EXPECT_EQ(0, std::string(msg).rfind("Cannot open " + missing + " (", 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(0, mgr.GetSize());
    // The name is kept even though the file could not be opened.
    EXPECT_STREQ(missing.c_str(), mgr.GetFileName());

    const std::string dat = folder.File("ES_Daily.dat");
    // This file does not exist either, yet the result is -10 and not -8: the extension is judged
    // before the file is opened.
    EXPECT_EQ(-10, mgr.LoadFile(dat.c_str(), msg, 0));
    EXPECT_EQ("Unknown File type (dat) in " + dat, std::string(msg));
    // The right extension on a folder passes that check and then fails at the opening.
    std::filesystem::create_directories(folder.File("dir.bmd"));
    EXPECT_EQ(-8, mgr.LoadFile(folder.File("dir.bmd").c_str(), msg, 0));
}

TEST_F(BarFiles, LoadSymbolFallsBackToADatedCopy) {
    // Only the dated file exists, so the search for ES_Daily.bmd has to go on to it.
    WriteBytes(data + "/ES/ES_Daily_20190102.bmd", ReadBytes(Fixture("ES_Daily.bmd")));
    CTxt msg;
    EXPECT_EQ(3, mgr.LoadSymbol("ES", kBarDaily, 1, msg)) << static_cast<const char*>(msg);
    EXPECT_EQ(data + "/ES/ES_Daily_20190102.bmd", std::string(mgr.GetFileName()));
    EXPECT_STREQ("ES_Daily", mgr.GetID());  // the key of the set of bar managers

    CBarMgr none;
    none.SetFlag(CBarMgr::kFlagNoProgress, 1);
    none.SetDataFolderPath(data.c_str());
    // No file for NQ, dated or not, so the load fails as one of a missing file does.
    EXPECT_EQ(-8, none.LoadSymbol("NQ", kBarDaily, 1, msg));
    EXPECT_TRUE(std::filesystem::is_directory(data + "/NQ"));  // its folder is made ready
    // Bar type 6 is refused with a code of its own, and the message names the type and the
    // interval.
    EXPECT_EQ(-2, none.LoadSymbol("NQ", 6, 1, msg));
    EXPECT_STREQ("Sym=NQ, Invalid BarType 6 (Int 1)", msg);
}

TEST_F(BarFiles, SaveRenumbersTheBarsInMemoryAndInTheFile) {
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarMinute);
    // The interval becomes the four digits in the name, Intra0005.
    mgr.SetInterval(5);
    CKLXDateTime dt = DT(20190102, 93000);
    // Numbers with gaps; after the save both the file and memory must count 1, 2, 3.
    for (int no : {5, 9, 12}) {
        mgr.AddBar(&dt, 1, 2, 1, 2, 3, no, 0, 0);
        dt.ShiftTime(300);
    }
    CTxt msg;
    ASSERT_EQ(3, mgr.SaveBars(msg, 0));
    const std::string bytes = ReadBytes(data + "/ES/ES_Intra0005.bmd");
    ASSERT_EQ(90u, bytes.size());
    for (int i = 0; i < 3; ++i) {
        CBarMgrData bar;
        // Records lie 30 bytes apart, so the last one starts at byte 60.
        bar.FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()) + 30 * i);
        EXPECT_EQ(i + 1, +bar.barNo);
        EXPECT_EQ(i + 1, +mgr.GetBar(i)->barNo);
    }
}

TEST_F(BarFiles, DatedCopyCarriesTheDateOfTheSave) {
    KlxClockTime now;
    now.year = 2024;
    now.month = 3;
    now.day = 5;
    now.hour = 14;
    // With the clock held still the file name is known in advance; month and day are padded to
    // 20240305.
    KlxSetFixedClock(now);
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarDaily);
    AddDailyBars({1});
    CTxt msg;
    EXPECT_EQ(1, mgr.SaveBars(msg, 1));
    // The clock is shared by the whole program, so it is put back before anything else runs.
    KlxUseSystemClock();
    EXPECT_EQ(data + "/ES/ES_Daily_20240305.bmd", std::string(mgr.GetFileName()));
    // The system's date applies again, so only the count is checked and not the name.
    EXPECT_EQ(1, mgr.SaveBars(msg, 7, 1));  // the form with the unused middle argument
}

TEST_F(BarFiles, SaveChecksWhatItNeeds) {
    CTxt msg;
    // The checks run in the order bars, symbol, bar type. Each step below supplies just what the
    // one before lacked, so that the next code comes up.
    EXPECT_EQ(-1, mgr.SaveBars(msg, 0));
    EXPECT_STREQ("No Data to save", msg);
    AddDailyBars({1});
    EXPECT_EQ(-3, mgr.SaveBars(msg, 0));
    EXPECT_STREQ("Missing Symbol", msg);
    mgr.SetSymbol("ES");
    EXPECT_EQ(-4, mgr.SaveBars(msg, 0));
    // 99 with interval 0 is what a manager holds before its type is set.
    EXPECT_STREQ("Missing Bar Details Sym=ES, Invalid BarType 99 (Int 0)", msg);
}

TEST_F(BarFiles, AFailedReplaceIsReportedAndLeavesNoTemporaryFile) {
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarDaily);
    AddDailyBars({1, 2});
    // A folder with a file in it takes the target's name, which makes the final replacement fail
    // after the new data has been written.
    WriteBytes(data + "/ES/ES_Daily.bmd/keep.txt", "a folder where the file should be");
    CTxt msg;
    EXPECT_EQ(-1, mgr.SaveBars(msg, 0));
    // The system's own reason follows the path.
    const std::string text(msg);
    EXPECT_EQ(0u, text.rfind("Cannot replace " + data + "/ES/ES_Daily.bmd (", 0)) << text;
    // Success is a system's text for error code 0. It would appear if the error were read only
    // after the clean-up had reset it.
    EXPECT_EQ(std::string::npos, text.find("Success")) << text;
    // Longer than the text with empty brackets, so some reason is given.
    EXPECT_GT(text.size(), ("Cannot replace " + data + "/ES/ES_Daily.bmd ()").size()) << text;
    EXPECT_EQ(std::vector<std::string>{"ES/ES_Daily.bmd/keep.txt"}, FilesUnder(data));
    // After a failed save no file name is set, whereas a failed load keeps the name it tried.
    EXPECT_STREQ("", mgr.GetFileName());
}

TEST_F(BarFiles, AReadOnlyBarFileIsReplaced) {
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarDaily);
    AddDailyBars({1, 2});
    const std::string path = data + "/ES/ES_Daily.bmd";
    WriteBytes(path, "old");
    // On Windows this sets the read-only attribute, which stands in the way of a plain
    // replacement; on POSIX systems the rights of the folder decide.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    CTxt msg;
    EXPECT_EQ(2, mgr.SaveBars(msg, 0)) << static_cast<const char*>(msg);
    // The old content is gone completely, and the file holds the records alone.
    EXPECT_EQ(AllRecords(mgr), ReadBytes(path));
}

// The symbol stays as the data gives it; its folder and file take a mask of what names cannot hold,
// so no symbol leads out of the data folder.
TEST_F(BarFiles, SymbolsAreMaskedOnlyInTheirFolderAndFileNames) {
    // A masked character becomes a tilde and its two hex digits, so the slash (2F) turns into ~2F.
    // Dots are masked in a name made of dots only, and stay in the third case, where masking the
    // backslashes already leaves a single name. CON is a reserved device name on Windows, so its
    // first letter is masked.
    const struct {
        const char* symbol;
        const char* file;
    } cases[] = {{"EUR/USD", "EUR~2FUSD/EUR~2FUSD_Daily.bmd"},
                 {"..", "~2E~2E/~2E~2E_Daily.bmd"},
                 {"..\\..\\x", "..~5C..~5Cx/..~5C..~5Cx_Daily.bmd"},
                 {"ES:CME", "ES~3ACME/ES~3ACME_Daily.bmd"},
                 {"CON", "~43ON/~43ON_Daily.bmd"},
                 {"A?B", "A~3FB/A~3FB_Daily.bmd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Emptied for each case, so that the list of files below holds this symbol's file alone.
        std::filesystem::remove_all(data);
        CBarMgr saver;
        saver.SetFlag(CBarMgr::kFlagNoProgress, 1);
        saver.SetDataFolderPath(data.c_str());
        CKLXDateTime dt = DT(20190102, 160000);
        for (float close : {1.0f, 2.0f}) {
            saver.AddBar(&dt, close, close + 1, close - 1, close, 1000, saver.GetSize() + 1, 0, 0);
            dt.ShiftDate(1, 0);
        }
        saver.SetBarTypeValue(kBarDaily);
        saver.SetSymbol(c.symbol);
        CTxt msg;
        ASSERT_EQ(2, saver.SaveBars(msg, 0)) << static_cast<const char*>(msg);
        EXPECT_EQ(std::vector<std::string>{c.file}, FilesUnder(data));
        CBarMgr other;
        other.SetFlag(CBarMgr::kFlagNoProgress, 1);
        other.SetDataFolderPath(data.c_str());
        // The load gets the symbol unmasked and must arrive at the same masked path as the save.
        EXPECT_EQ(2, other.LoadSymbol(c.symbol, kBarDaily, 1, msg)) << static_cast<const char*>(msg);
        // The mask stays out of the symbol itself.
        EXPECT_STREQ(c.symbol, other.GetSymbol());
    }
    // Nothing was written beside the data folder.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(e.path().filename().string(), std::filesystem::path(data).filename().string());
    CTxt msg;
    CBarMgr empty;
    empty.SetFlag(CBarMgr::kFlagNoProgress, 1);
    // An empty symbol has no character to mask, so it is refused with -5.
    EXPECT_EQ(-5, empty.LoadSymbol("", kBarDaily, 1, msg));
    EXPECT_NE(std::string::npos, std::string(msg).find("cannot be a folder or file name"));
}

TEST_F(BarFiles, IdentityFromNamesOfTheBarFilePatternOnly) {
    const std::string fixture = ReadBytes(Fixture("ES_Daily.bmd"));
    // The type is looked for at the end of the name, so BRK_B_Daily gives the symbol BRK_B, and a
    // date behind the type is dropped from the ID. BRK_B alone ends in no bar type, so type 2 and
    // interval 1 stay as the caller set them.
    const struct {
        const char* file;
        const char* symbol;  // set before the load
        int type, interval;
        const char* id;
        int typeAfter, intervalAfter;
    } cases[] = {
        {"ES_Intra0005.bmd", "", 99, 0, "ES_Intra0005", 1, 5},
        {"BRK_B_Daily.bmd", "", 99, 0, "BRK_B_Daily", 2, 0},
        {"ES_PF0010.bmd", "", 99, 0, "ES_PF0010", 5, 10},
        {"ES_Daily_20190102.bmd", "", 99, 0, "ES_Daily", 2, 0},
        // Names of other forms tell nothing: what the caller set stays.
        {"prices.bmd", "ES", 1, 5, "ES_Intra0005", 1, 5},
        {"ES 5 Min.bmd", "ES", 1, 5, "ES_Intra0005", 1, 5},
        {"BRK_B.bmd", "BRK_B", 2, 1, "BRK_B_Daily", 2, 1},
        {"prices.bmd", "", 99, 0, "_Invalid BarType 99 (Int 0)", 99, 0},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File(c.file);
        // The content is the same in each case, so differences in identity can come only from the
        // name or from what was set.
        WriteBytes(path, fixture);
        CBarMgr m;
        m.SetFlag(CBarMgr::kFlagNoProgress, 1);
        m.SetSymbol(c.symbol);
        m.SetBarTypeValue(c.type);
        m.SetInterval(c.interval);
        CTxt msg;
        // Created just before the load, to catch the message that the load writes.
        LogRecorder log;
        EXPECT_EQ(3, m.LoadFile(path.c_str(), msg, 0)) << c.file;
        EXPECT_STREQ(c.id, m.GetID()) << c.file;
        EXPECT_EQ(c.typeAfter, m.GetBarType()) << c.file;
        EXPECT_EQ(c.intervalAfter, m.GetInterval()) << c.file;
        // An unchanged type is enough to tell the two groups apart: the names that match start
        // from 99 and end with another type, the others keep theirs. The log must have its message
        // for the second group and not for the first.
        const bool keptWhatWasSet = c.typeAfter == c.type;
        EXPECT_EQ(keptWhatWasSet, log.Contains("is not <symbol>_<bar type>")) << c.file;
    }
}

}  // namespace
