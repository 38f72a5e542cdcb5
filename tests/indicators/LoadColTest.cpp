// KLX_LoadCol: a prepared file read one line per bar from the line that matches the bar.
#include <gtest/gtest.h>

#include "support/FnTestEnv.h"
#include "Core/FileBytes.h"

namespace {

class LoadCol : public fntest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Dates and times in the forms the files come in: HHMM, HHMMSS and with colons.
        WriteFileBytes(Db("LoadCol/data.csv"),
                          "20240102,0930,1.5,10\r\n"
                          "20240102,093100,\"2,5\",20\r\n"
                          "01/02/2024,09:32:00,3.5,30\r\n"
                          "2024-01-02,0933,4.5,40\r\n"
                          "20240102,0934,5.5,50\r\n");
    }
    // date YYYMMDD, time HHMM, bar number, column; the value of slot 12 in value.
    int Read(const char* file, int time, int bar, int column, int date = 1240102) {
        fntest::Slots s;
        s.Set(0, static_cast<float>(date));
        s.Set(1, static_cast<float>(time));
        s.Set(7, static_cast<float>(bar));
        s.Set(11, static_cast<float>(column));
        s.Set(12, -1);
        const int rc = KLX_LoadCol(file, s.Data(), error);
        value = s.Get(12);
        return rc;
    }
    float value = 0;
    char error[256] = "";
};

TEST_F(LoadCol, OneLinePerBarFromTheMatchingLine) {
    // The bar of 9:31 matches line 1; the first call gives the line after it, each call the next.
    EXPECT_EQ(Read("data.csv", 931, 5, 3), 3);
    EXPECT_FLOAT_EQ(value, 3.5f);
    EXPECT_EQ(Read("DATA.CSV", 932, 6, 4), 4) << "the name's letter case does not reload";
    EXPECT_FLOAT_EQ(value, 40);
    EXPECT_EQ(Read("data.csv", 933, 7, 3), 5);
    EXPECT_FLOAT_EQ(value, 5.5f);
    EXPECT_EQ(Read("data.csv", 934, 8, 3), -4) << "no further line";
    EXPECT_TRUE(LogHas("LoadCol         |Bar#000005 Date=2024-01-02 09:31:00 Col=3, Load new File "));
    EXPECT_TRUE(LogHas("/LoadCol/data.csv (Max=5, LastBar=-1) - Version 1.1"));
    EXPECT_TRUE(LogHas("LoadCol         |Found Date=2024-01-02 09:31:00 - Bar#2"));
    // A lower bar number is a new pass: the file is read again and the line searched again.
    EXPECT_EQ(Read("data.csv", 930, 1, 3), 2);
    EXPECT_FLOAT_EQ(value, 2) << "atof of \"2,5\"";
    EXPECT_EQ(LogCount("Load new File"), 2);
}

TEST_F(LoadCol, QuotedFieldsAndColumns) {
    // A bar before the first line matches the first line; the value read is the next line's, whose
    // quoted "2,5" is one field.
    EXPECT_EQ(Read("data.csv", 929, 1, 4), 2);
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_EQ(Read("data.csv", 929, 1, 9), 3);
    EXPECT_FLOAT_EQ(value, 0) << "a column the line does not have reads 0";
}

TEST_F(LoadCol, NothingAtOrAfterTheBar) {
    EXPECT_EQ(Read("data.csv", 1000, 1, 3), -3);
    EXPECT_FLOAT_EQ(value, -1) << "slot 12 untouched";
    EXPECT_EQ(Read("data.csv", 930, 1, 3, 1240103), -3);
}

TEST_F(LoadCol, FilesThatCannotBeLoaded) {
    EXPECT_EQ(Read("missing.csv", 930, 1, 3), -1);
    EXPECT_NE(std::string(error).find("missing.csv"), std::string::npos) << error;
    WriteFileBytes(Db("LoadCol/missing.csv"), "20240102,0930,7,8\r\n20240102,0931,9,10\r\n");
    EXPECT_EQ(Read("missing.csv", 930, 2, 3), 2) << "the next call tries again";
    EXPECT_FLOAT_EQ(value, 9);
    for (const char* name : {"../data.csv", "/etc/passwd", "a/../../x", "C:x.csv"}) {
        error[0] = 0;
        EXPECT_EQ(Read(name, 930, 1, 3), -1) << name;
        EXPECT_NE(std::string(error).find("Refused"), std::string::npos) << name << ": " << error;
    }
    WriteFileBytes(Db("LoadCol/sub/in.csv"), "20240102,0930,1,2\r\n20240102,0931,3,4\r\n");
    EXPECT_EQ(Read("sub/in.csv", 930, 1, 3), 2) << "a folder below is fine";
    EXPECT_EQ(Read(nullptr, 930, 1, 3), -9);
    EXPECT_EQ(KLX_LoadCol("data.csv", nullptr, error), -9);
    // An error text is cut to the documented 255 characters.
    const std::string longName(400, 'n');
    char big[512];
    memset(big, 'x', sizeof big);
    fntest::Slots s;
    EXPECT_EQ(KLX_LoadCol(longName.c_str(), s.Data(), big), -1);
    EXPECT_EQ(strlen(big), static_cast<size_t>(FN_ERROR_TEXT_MAX));
    EXPECT_EQ(big[256], 'x');
}

}  // namespace
