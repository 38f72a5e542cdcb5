// The download with the HTTP getter of the native build, which has no internet client.
#include <gtest/gtest.h>

#include <string>

#include "QuoteTestSupport.h"

namespace {

using QuoteDownloadNative = QuoteSetTest;

// Natively there is no internet client: the HTTP getter's failure comes through as a load error.
TEST_F(QuoteDownloadNative, WithoutInjectedGetterTheHttpGetterAnswers) {
    SetQuoteFetcher(nullptr);
    CSymInfo sym("MSFT");
    CTxt msg;
    const int result = set.LoadDailyYahoo(&sym, msg, 0);
    EXPECT_EQ(CBarMgrSet::kErrLoad, result);
    EXPECT_EQ("Load Error: http://quotes.test/y/table.csv?s=MSFT&a=00&b=01&c=2010&d=00&e=04&f=2019&ignore=.csv\r\n"
              "HttpGetToFile=2 *ERR:12029:A connection with the server could not be established",
              std::string(msg));
    EXPECT_TRUE(FilesUnder(data).empty());
}

}  // namespace
