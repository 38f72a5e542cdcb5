// What all exports share: the log, the library's variant of the common classes, error texts in
// the caller's buffer, and the objects built at load and destroyed at unload.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/CalcPack.h"
#include "indicators/CallerMemory.h"
#include "support/FnTestEnv.h"

namespace {

using Frame = fntest::LibraryTest;

TEST_F(Frame, LogOfTheLibrary) {
    EXPECT_FALSE(fntest::Exists(LogPath())) << "the log opens on its first line";
    float score = 0, spread = 0;
    KLX_TrendReversal(0, "ES", 1240102, 930, 1, 5, 100, 1, 10, 120, &score, &spread);
    const std::string log = LogText();
    EXPECT_EQ(log.rfind("INIT            |====== Opening " + LogPath() + " ======\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nTrendRev        |AddSym (Ver=1.2c)"), std::string::npos);
    EXPECT_EQ(CalcPack::GetVariant(), CalcPack::kLibrary);
    Unload();
    const size_t closed = LogText().size();
    EXPECT_GT(closed, 0u);
}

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
    loaded = true;
    EXPECT_EQ(FnObjects().trendRev.GetSize(), 0);
}

TEST(ErrorText, CutToTheDocumentedBound) {
    struct TextCase {
        size_t length;
        size_t written;
    };
    for (const TextCase c : {TextCase{0, 0}, TextCase{10, 10}, TextCase{255, 255}, TextCase{256, 255},
                             TextCase{5000, 255}}) {
        char buffer[600];
        memset(buffer, '#', sizeof buffer);
        const std::string text(c.length, 'e');
        EXPECT_TRUE(FnWriteErrorText(buffer, text.c_str()));
        EXPECT_EQ(strlen(buffer), c.written) << c.length;
        EXPECT_EQ(buffer[c.written + 1], '#') << c.length << ": nothing beyond the zero";
    }
    EXPECT_FALSE(FnWriteErrorText(nullptr, "text"));
}

TEST(SlotInt, TruncatedAndHeld) {
    EXPECT_EQ(FnSlotInt(7.9f), 7);
    EXPECT_EQ(FnSlotInt(-7.9f), -7);
    EXPECT_EQ(FnSlotInt(3e9f), 2147483647);
    EXPECT_EQ(FnSlotInt(-3e9f), -2147483647 - 1);
    EXPECT_EQ(FnSlotInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
