// A save that cannot be written completely keeps the old bar file: a file-size limit of the process
// makes the write of the new file fail part of the way.
#include <gtest/gtest.h>

#include <string>

#include "BarTestSupport.h"
#include "support/FileSizeLimit_posix.h"

namespace {

using BarFilesPosix = BarMgrInTempFolder;

TEST_F(BarFilesPosix, AFailedWriteKeepsTheOldBarFile) {
    mgr.SetSymbol("ES");
    mgr.SetBarTypeValue(kBarDaily);
    AddDailyBars({1, 2, 3});
    CTxt msg;
    ASSERT_EQ(3, mgr.SaveBars(msg, 0));
    const std::string path = data + "/ES/ES_Daily.bmd";
    const std::string old = ReadBytes(path);

    AddDailyBars(std::vector<float>(200, 5.0f), 20190201);
    {
        FileSizeLimit limit(1000);  // 203 bars need 6090 bytes
        EXPECT_EQ(-1, mgr.SaveBars(msg, 0));
    }
    EXPECT_EQ(0, std::string(msg).rfind("Cannot write " + path + " (", 0)) << static_cast<const char*>(msg);
    EXPECT_EQ(old, ReadBytes(path));
    EXPECT_EQ(std::vector<std::string>{"ES/ES_Daily.bmd"}, FilesUnder(data));
    EXPECT_EQ(203, mgr.GetSize());
    ASSERT_EQ(203, mgr.SaveBars(msg, 0));  // and the next save works
    EXPECT_EQ(size_t{203 * 30}, ReadBytes(path).size());
}

}  // namespace
