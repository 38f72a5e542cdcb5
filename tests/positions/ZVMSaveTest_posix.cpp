// A position file that cannot be written completely is no save: a file-size limit of the process
// makes the write fail part of the way, in the first block of records or a later one. (Past the first
// few kilobytes: the stream holds those back, so a failure there names a record further on.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PosFilesTestSupport.h"
#include "support/FileSizeLimit_posix.h"

TEST_F(PosFilesTest, ASaveCutShortKeepsTheOldFileAndNamesTheFirstRecordNotWritten) {
    const std::string path = folder.File("Cut.qonl");
    CPosSet small;
    FillSet(small, {{"ES", 20140102, 93000, 20140102, 100000, 1, 1800, 1801, 50, 2, 1, "L"}});
    CTxt message(path.c_str());
    ASSERT_EQ(0, small.SaveZVM(message, 1, 0)) << message;
    const std::string before = ReadFileBytes(path);

    CPosSet big;
    for (int i = 0; i < 20000; ++i)
        big.AddPos(new CPosRec(MakePos({"NQ", 20140102, 93000, 20140103, 100000, 1, 3000, 3001, 20, 2, i, "S"})));
    big.filePath = path.c_str();
    const long header = CZVMHeader::kSize;
    for (const long firstNotWritten : {200L, 9000L, 17000L}) {
        SCOPED_TRACE(firstNotWritten);
        CTxt msg;
        {
            FileSizeLimit limit(static_cast<rlim_t>(header + (firstNotWritten - 1) * CPosRec::kRecordSize + 20));
            EXPECT_EQ(POSSET_RECORD_NOT_WRITTEN, big.SaveZVM(msg, 1, 0));
        }
        EXPECT_STREQ(msg, ("Write error2 (" + std::to_string(firstNotWritten) + "," + path + ")").c_str());
        EXPECT_EQ(ReadFileBytes(path), before);
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) files += e.is_regular_file();
        EXPECT_EQ(files, 1) << "no temporary file is left behind";
    }
    CTxt msg;
    ASSERT_EQ(0, big.SaveZVM(msg, 1, 0)) << msg;  // and the next save works
    EXPECT_EQ(ReadFileBytes(path).size(), static_cast<size_t>(header + 20000L * CPosRec::kRecordSize));
}
