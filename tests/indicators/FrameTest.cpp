// What all exports share: the log, the library's variant of the common classes, error texts in
// the caller's buffer, and the objects built at load and destroyed at unload.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/CalcPack.h"
#include "Core/KlxDefs.h"
#include "indicators/CallerMemory.h"
#include "support/FnTestEnv.h"

namespace {

using Frame = fntest::LibraryTest;

// The path is checked before any export is called, because the first log line creates the file.
// Adding a new symbol through KLX_TrendReversal is what produces that line.
TEST_F(Frame, LogOfTheLibrary) {
    EXPECT_FALSE(fntest::Exists(LogPath())) << "the log opens on its first line";
    float score = 0, spread = 0;
    KLX_TrendReversal(0, "ES", 1240102, 930, 1, 5, 100, 1, 10, 120, &score, &spread);
    const std::string log = LogText();
    // A search with rfind from position 0 can match at the very start alone, so this demands that
    // the opening line comes first in the file.
    EXPECT_EQ(log.rfind("INIT            |====== Opening " + LogPath() + " ======\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nTrendRev        |AddSym (Ver=1.2c)"), std::string::npos);
    EXPECT_EQ(CalcPack::GetVariant(), CalcPack::kLibrary);
    Unload();
    const size_t closed = LogText().size();
    EXPECT_GT(closed, 0u);
}

// The switch is written in the hook because the library is already loaded when a test body begins.
class FrameWithoutLog : public fntest::LibraryTest {
    void ConfigureBeforeLoad() override { IniWriteString("RELEASE", "WriteLog", "NO"); }
};

TEST_F(FrameWithoutLog, NothingIsWrittenAndResultsStay) {
    float score = 0, spread = 0;
    EXPECT_EQ(KLX_TrendReversal(0, "ES", 1240102, 930, 1, 5, 100, 1, 10, 120, &score, &spread), 0);
    EXPECT_EQ(KLX_RareAvg("ES", 1, 2, 5, 1240102, 930, 0, 0, 0, 0, 1), 5.0f);
    Unload();
    EXPECT_FALSE(fntest::Exists(temp.File("Database/ZUNDA"))) << "no log, no folder";
}

// Object counts of 1 show that both spellings reached the same entry. For the point store the
// proof is the result 2: a different symbol would have cleared the store and given 1.
TEST_F(Frame, SymbolsIgnoreLetterCaseEverywhere) {
    float score, spread;
    KLX_TrendReversal(0, "es", 1240102, 930, 1, 5, 100, 1, 10, 120, &score, &spread);
    KLX_TrendReversal(0, "ES", 1240102, 931, 1, 5, 100, 1, 10, 120, &score, &spread);
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 1);
    KLX_RareAvg("es", 10, 2, 5, 1240102, 930, 0, 0, 0, 0, 1);
    KLX_RareAvg("Es", 10, 2, 5, 1240102, 931, 0, 0, 0, 0, 2);
    EXPECT_EQ(FnObjects().rareAvg.GetSize(), 1);
    int v = 1;
    KLX_FindGemAdd(0, "es", 1240102, 930, 1, &v, &v, &v, &v, &v, 20);
    EXPECT_EQ(KLX_FindGemAdd(0, "eS", 1240102, 931, 1, &v, &v, &v, &v, &v, 20), 2);
}

TEST_F(Frame, UnloadAndLoadAgainStartsFresh) {
    float score, spread;
    KLX_TrendReversal(0, "ES", 1240102, 930, 1, 5, 100, 1, 10, 120, &score, &spread);
    Unload();
    FnLibraryLoad();
    // FnLibraryLoad is called directly here, so the fixture's flag has to be set by hand to match.
    loaded = true;
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 0);
}

// A symbol or a study's name or prefix longer than any file name is refused with the export's error
// before a path, a key or a log line is made of it.
TEST_F(Frame, NamesLongerThanAFileNameAreRefused) {
    // One length is a single character over the accepted 255, the other is ten megabytes; both
    // must meet the same refusal.
    const std::string overOne(256, 'N'), huge(10 * 1024 * 1024, 'N');
    for (const std::string* name : {&overOne, &huge}) {
        const char* n = name->c_str();
        int v = 100;
        float f = 0;
        char prefix[256] = "P", error[256] = "";
        fntest::Slots slots;
        slots.Set(0, 1240102);
        slots.Set(1, 930);
        struct Case {
            const char* call;
            int result, expected;
        };
        // The calls run while the array is being initialised, in the order written, so all of them
        // are done before the first comparison. The other arguments are kept usable, which leaves
        // the name as the reason for the refusal.
        const Case cases[] = {
            {"KLX_BSP", KLX_BSP(n, 1, 1, prefix, nullptr, 0), -2},
            {"KLX_TrendReversal", KLX_TrendReversal(0, n, 1240102, 930, 1, 5, 100, 1, 10, 120, &f, &f), -2},
            {"KLX_FindGemAdd", KLX_FindGemAdd(0, n, 1240102, 930, 1, &v, &v, &v, &v, &v, 20), -2},
            {"KLX_FindGemCalc", KLX_FindGemCalc(0, n, 1240102, 930, 0, &f, &f, &f, &f), -2},
            {"KLX_SaveDataToCsv", KLX_SaveDataToCsv(0, n, 1240102, 930, 1, &v, &v, &v, &v, &v, 0), -9},
            {"KLX_SaveDataToCsv2", KLX_SaveDataToCsv2(n, slots.Data(), error), -9},
            {"KLX_SaveDataToTxt", KLX_SaveDataToTxt(0, n, 1240102, 930, 1, &v, &v, &v, &v, &v, 0), -9},
            {"KLX_TOLV", KLX_TOLV(n, 1.5f), -1},
            {"KLX_CTA", KLX_CTA(n, 1, 1240102, 1, 2), -9},
            {"KLX_DRLB", KLX_DRLB(n, 1, 1240102, 930, 1, 2), -9},
        };
        for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.call << ", " << name->size();
        // This export returns a float average, so its refusal is EMPTY_VALUE and it stands outside
        // the table of integer codes.
        EXPECT_EQ(KLX_RareAvg(n, 10, 2, 5, 1240102, 930, 0, 0, 0, 0, 1), EMPTY_VALUE) << name->size();
        std::string longPrefix = *name;
        // Cutting to 255 and adding one character gives 256 for both names, which leaves no room
        // for the ending zero in a 256-byte buffer.
        longPrefix.resize(256 - 1);
        longPrefix += 'N';  // a prefix of 256 characters: the buffer's whole size and one more
        EXPECT_EQ(KLX_BSP("S", 1, 1, longPrefix.data(), nullptr, 0), -2) << name->size();
    }
    // A refusal must leave no trace: no object for the name, no folder, and no log line quoting
    // it, which a run of N would reveal.
    EXPECT_EQ(FnObjects().bspMgr.GetSize(), 0);
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 0);
    EXPECT_EQ(FnObjects().rareAvg.GetSize(), 0);
    EXPECT_FALSE(fntest::Exists(temp.File("CSV")));
    for (const char* folder : {"TOLV", "CTA", "CLBC"}) EXPECT_FALSE(fntest::Exists(Db(folder))) << folder;
    EXPECT_FALSE(LogHas("NNNN"));
    // One that just fits is taken.
    float score = 0, spread = 0;
    EXPECT_GE(KLX_TrendReversal(0, std::string(255, 'F').c_str(), 1240102, 930, 1, 5, 100, 1, 10, 120, &score,
                                &spread),
              0);
}

TEST(ErrorText, CutToTheDocumentedBound) {
    struct TextCase {
        size_t length;
        size_t written;
    };
    for (const TextCase c : {TextCase{0, 0}, TextCase{10, 10}, TextCase{255, 255}, TextCase{256, 255},
                             TextCase{5000, 255}}) {
        char buffer[600];
        // The filler makes a write past the end visible. For 5000 characters the text fills 0 to
        // 254, the zero sits at 255, and position 256 must still hold '#'.
        memset(buffer, '#', sizeof buffer);
        const std::string text(c.length, 'e');
        EXPECT_TRUE(FnWriteErrorText(buffer, text.c_str()));
        EXPECT_EQ(strlen(buffer), c.written) << c.length;
        EXPECT_EQ(buffer[c.written + 1], '#') << c.length << ": nothing beyond the zero";
    }
    EXPECT_FALSE(FnWriteErrorText(nullptr, "text"));
}

// Fractions are cut toward zero, so -7.9 gives -7 and not -8. Converting a float outside the int
// range is undefined in C++, hence the expected limits for 3e9 and -3e9, and 0 for a value that is
// no number.
TEST(SlotInt, TruncatedAndHeld) {
    EXPECT_EQ(FnSlotInt(7.9f), 7);
    EXPECT_EQ(FnSlotInt(-7.9f), -7);
    EXPECT_EQ(FnSlotInt(3e9f), 2147483647);
    EXPECT_EQ(FnSlotInt(-3e9f), -2147483647 - 1);
    EXPECT_EQ(FnSlotInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
