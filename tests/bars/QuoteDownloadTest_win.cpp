// A daily bar file that is there but cannot be read (another program holds it) is never replaced
// by a download from the start date.
#include "Core/WinPrelude.h"

#include <gtest/gtest.h>

#include "QuoteTestSupport.h"

namespace {

using QuoteDownloadHeldFile = QuoteSetTest;

TEST_F(QuoteDownloadHeldFile, UnreadableLocalFileIsNotReplaced) {
    SaveLocalBars("MSFT", {10, 11}, 20181228);
    const std::string before = ReadBytes(DailyFile("MSFT"));
    FakeQuoteService::Body() = QuoteFixture("yahoo_table.csv");
    HANDLE held = CreateFileA(DailyFile("MSFT").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    CSymInfo sym("MSFT");
    CTxt msg;
    EXPECT_EQ(CBarMgr::kErrBinaryOpen, set.LoadDailyYahoo(&sym, msg, 0)) << static_cast<const char*>(msg);
    CloseHandle(held);
    EXPECT_TRUE(FakeQuoteService::Requests().empty());
    EXPECT_EQ(before, ReadBytes(DailyFile("MSFT")));
}

}  // namespace
