// The small data files: multipliers and quotes, the CTA and CLBC files, and KLX_ReadInt, byte for
// byte under a temporary database root.
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/Ini.h"
#include "Core/Txt.h"
#include "support/FnTestEnv.h"
#include "Core/FileBytes.h"

namespace {

// Drives the exports that keep small text files and compares both the return code and the exact
// bytes left under the temporary root that Db() resolves. KLX_TOLV goes two ways by its symbol: a
// leading star stores a multiplier as an ini key, which Multiplier() reads back, and a plain
// symbol gets a quote file of its own. Calls within a test build on each other, because later
// expectations rely on what earlier calls wrote, overwrote or appended.
class DataFiles : public fntest::LibraryTest {
protected:
    // A null GetData() is turned into an empty string here, since building a std::string from a
    // null pointer is undefined.
    std::string Multiplier(const char* key) {
        CTxt value;
        IniReadTxt("Multiplier", key, "", value, Db("TOLV/Multi.ini").c_str());
        return value.GetData() ? value.GetData() : "";
    }
};

TEST_F(DataFiles, Multipliers) {
    std::filesystem::create_directories(Db("TOLV"));  // the portfolio tools' folder
    struct TolvCase {
        const char* symbol;
        float value;
        int result;
        const char* key;
        const char* written;
    };
    // The rows share one ini file and run in order. "*ESM8" stores 50.0000 under ES, and the
    // fourth row then passes 1 for the same key and expects 50.0000 to be still there; placed
    // first, it would find no key and fail.
    const TolvCase cases[] = {
        {"*ESM8", 50, 0, "ES", "50.0000"},            // a futures contract: its two-letter root
        {"*@EURUSD", 1.25f, 0, "EURUSD", "1.25000"},  // six characters: five decimals
        {"* GBP ", 0.8f, 0, "GBP", "0.8000"},
        {"*ES", 1, 0, "ES", "50.0000"},  // 1 is what a missing key means: nothing written
        {"*", 2, -1, nullptr, nullptr},
        {"*@ ", 2, -1, nullptr, nullptr},
        {"*A=B", 2, -1, nullptr, nullptr},  // no key the file could hold
        {"*A\r\nB", 2, -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KLX_TOLV(c.symbol, c.value), c.result) << c.symbol;
        if (c.key) {
            EXPECT_EQ(Multiplier(c.key), c.written) << c.symbol;
        }
    }
    std::filesystem::remove_all(Db("TOLV"));
    EXPECT_EQ(KLX_TOLV("*NQ", 20), -2) << "the writer makes no folder; a failed write is told";
}

TEST_F(DataFiles, Quotes) {
    // The result is the number of bytes written: "1.10000T" and the line end make 10, "412.5000T"
    // and the line end make 11.
    EXPECT_EQ(KLX_TOLV("EURUSD", 1.1f), 10);
    EXPECT_EQ(ReadFileBytes(Db("TOLV/Quotes/EURUSD.txt")), "1.10000T\r\n");
    EXPECT_EQ(KLX_TOLV("MSFT", 412.5f), 11);
    EXPECT_EQ(ReadFileBytes(Db("TOLV/Quotes/MSFT.txt")), "412.5000T\r\n");
    EXPECT_EQ(KLX_TOLV("MSFT", 413), 11);
    EXPECT_EQ(ReadFileBytes(Db("TOLV/Quotes/MSFT.txt")), "413.0000T\r\n") << "overwritten";
    EXPECT_EQ(KLX_TOLV("../../x", 1), 9);
    // The slashes are escaped as ~2F, so the symbol stays one file name inside the Quotes folder
    // instead of climbing out of it.
    EXPECT_TRUE(fntest::Exists(Db("TOLV/Quotes/..~2F..~2Fx.txt")));
    EXPECT_EQ(KLX_TOLV(nullptr, 1), -1);
    EXPECT_EQ(KLX_TOLV("", 1), -1);
}

TEST_F(DataFiles, CtaFile) {
    // The date counts years from 1900, so 1240102 is written as 20240102. Both values appear
    // twice, in columns ten characters wide.
    EXPECT_EQ(KLX_CTA("ES", 1, 1240102, 1.25f, 2.5f), 1);
    EXPECT_EQ(KLX_CTA("ES", 2, 1240103, -3, 1234.5f), 2);
    const std::string two = "20240102,   1.25000,   1.25000,   2.50000,   2.50000,\r\n"
                            "20240103,  -3.00000,  -3.00000,1234.50000,1234.50000,\r\n";
    EXPECT_EQ(ReadFileBytes(Db("CTA/Data/ES.txt")), two);
    EXPECT_EQ(KLX_CTA("ES", 0, 1240104, 1, 1), 0) << "below 2: the file starts anew";
    EXPECT_EQ(ReadFileBytes(Db("CTA/Data/ES.txt")), "20240104,   1.00000,   1.00000,   1.00000,   1.00000,\r\n");
    EXPECT_EQ(KLX_CTA(nullptr, 5, 1240104, 1, 1), -9);
}

TEST_F(DataFiles, ClbcFiles) {
    // The sign of the count picks the file: negative goes to the _Last file, which holds one line,
    // and positive to the _Bars file, which grows from count 2 on. The result is the count without
    // its sign.
    EXPECT_EQ(KLX_DRLB("ES", -3, 1240102, 1530, 1.5f, 2), 3);
    const std::string last = "ES,20240102,153000,   1.50000,   1.50000,   2.00000,   2.00000,\r\n";
    EXPECT_EQ(ReadFileBytes(Db("CLBC/Data/ES_Last.lbd")), last);
    EXPECT_EQ(KLX_DRLB("ES", -1, 1240102, 1531, 1, 1), 1);
    EXPECT_EQ(ReadFileBytes(Db("CLBC/Data/ES_Last.lbd")),
              "ES,20240102,153100,   1.00000,   1.00000,   1.00000,   1.00000,\r\n")
        << "overwritten";
    EXPECT_EQ(KLX_DRLB("ES", 1, 1240102, 1530, 1.5f, 2), 1);
    EXPECT_EQ(KLX_DRLB("ES", 2, 1240102, 1530, 1.5f, 2), 2);
    EXPECT_EQ(ReadFileBytes(Db("CLBC/Data/ES_Bars.lbd")), last + last);
    EXPECT_EQ(KLX_DRLB("ES", 1, 1240102, 1530, 1.5f, 2), 1);
    EXPECT_EQ(ReadFileBytes(Db("CLBC/Data/ES_Bars.lbd")), last) << "count 1 starts the file anew";
    EXPECT_EQ(KLX_DRLB("ES", 0, 1240102, 1530, 1.5f, 2), 0);
    EXPECT_EQ(ReadFileBytes(Db("CLBC/Data/ES_Bars.lbd")), last) << "count 0 writes nothing";
    // The smallest int has no positive counterpart, so the result is held at 2147483647.
    EXPECT_EQ(KLX_DRLB("ES", -2147483647 - 1, 1240102, 1530, 1, 1), 2147483647);
    EXPECT_EQ(KLX_DRLB(nullptr, 1, 1240102, 1530, 1, 1), -9);
}

TEST_F(DataFiles, ReadInt) {
    WriteFileBytes(temp.File("n.txt"), "42\r\n");
    WriteFileBytes(temp.File("neg.txt"), " -7 apples");
    WriteFileBytes(temp.File("empty.txt"), "");
    EXPECT_EQ(KLX_ReadInt(temp.File("n.txt").c_str()), 42);
    EXPECT_EQ(KLX_ReadInt(temp.File("neg.txt").c_str()), -7);
    // An empty file reads as 0, while one that cannot be read gives -1.
    EXPECT_EQ(KLX_ReadInt(temp.File("empty.txt").c_str()), 0);
    EXPECT_EQ(KLX_ReadInt(temp.File("missing.txt").c_str()), -1);
    EXPECT_EQ(KLX_ReadInt(temp.File("bin").c_str()), -1) << "a folder";
    EXPECT_EQ(KLX_ReadInt(nullptr), -1);
}

}  // namespace
