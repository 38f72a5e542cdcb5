// A save that cannot be written completely keeps the old bar file: a file-size limit of the process
// makes the write of the new file fail part of the way.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "BarTestSupport.h"

namespace {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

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
