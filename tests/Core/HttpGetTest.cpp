/*
 * Drives three web helpers without needing a network: splitting an address, stripping markup from
 * text, and fetching an address into a file. The fetch tests use refused addresses, unusable
 * output paths and a port where nothing answers, which fixes the result codes: 1 for an address it
 * does not take, -1 and -2 for the output, 2 for a failed connection. They also hold what the
 * output file contains after a failure.
 */
#include <gtest/gtest.h>
#include "Core/HttpGet.h"
#include "TempFolder.h"
#include <cstring>
#include <fstream>
#include <sstream>
#include "Core/FileBytes.h"

namespace {
bool Exists(const std::string& path) { return std::ifstream(path).good(); }
// Nothing listens on port 1 of the loopback address (natively there is no connection at all).
const char* kUnreachable = "http://127.0.0.1:1/quotes.csv";
}  // namespace

// Other schemes still split, with service 2 and port 0; it is the fetch that refuses them. Login
// data before the @ is dropped, and a query right after the port gets a slash, so "?x" becomes
// "/?x". Ports 0, 99999 and 8a are errors.
TEST(HttpUrl, SplitsServerPortAndObject) {
    struct Case {
        const char* url;
        int result, service;
        const char* server;
        unsigned port;
        const char* object;
    } cases[] = {
        {"http://example.com/q?s=IBM&d=1", 0, 1, "example.com", 80, "/q?s=IBM&d=1"},
        {"HTTP://Example.com", 0, 1, "Example.com", 80, "/"},
        {"http://127.0.0.1:8080/a/b.csv", 0, 1, "127.0.0.1", 8080, "/a/b.csv"},
        {"http://user:pw@host:81?x", 0, 1, "host", 81, "/?x"},
        {"https://example.com/x", 0, 2, "example.com", 0, "/x"},
        {"ftp://example.com/x", 0, 2, "example.com", 0, "/x"},
        {"example.com/x", -1, 0, "", 80, "/"},
        {"http://", -1, 0, "", 80, "/"},
        {"http://host:0/x", -1, 0, "", 80, "/"},
        {"http://host:99999/x", -1, 0, "", 80, "/"},
        {"http://host:8a/x", -1, 0, "", 80, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CHttpUrl url;
        EXPECT_EQ(c.result, ParseHttpUrl(c.url, url));
        EXPECT_EQ(c.service, url.service);
        if (c.result == 0) {
            EXPECT_STREQ(c.server, url.server);
            EXPECT_EQ(c.port, url.port);
            EXPECT_STREQ(c.object, url.object);
        }
    }
}

TEST(StripTags, RemovesMarkupAcrossCalls) {
    // Whether a tag is open is kept between calls, so a text cut inside a tag still works: "b" and
    // "c" both fall into the open tag. The reset keeps a tag left open earlier from swallowing the
    // start.
    StripTagsReset();
    char first[] = "a<b";
    char second[] = "c>d";
    StripTags(first);
    StripTags(second);
    EXPECT_STREQ("a", first);
    EXPECT_STREQ("d", second);
    char page[] = "<html><b>101</b>.5 up</html>";
    StripTags(page);
    EXPECT_STREQ("101.5 up", page);
}

TEST(HttpGetToFile, RefusesUrlsOtherThanHttpAndLeavesAnEmptyFile) {
    TempFolder dir;
    std::string out = dir.File("out.csv");
    EXPECT_EQ(1, HttpGetToFile("https://example.com/quotes.csv", out.c_str(), 0));
    EXPECT_TRUE(Exists(out));
    EXPECT_EQ("", ReadFileBytes(out));
    EXPECT_EQ(1, HttpGetToFile("not a url", out.c_str(), 0));
}

TEST(HttpGetToFile, ReportsMissingAndUncreatableOutput) {
    TempFolder dir;
    EXPECT_EQ(-1, HttpGetToFile(kUnreachable, nullptr, 0));
    EXPECT_EQ(-1, HttpGetToFile(kUnreachable, "", 0));
    EXPECT_EQ(-2, HttpGetToFile(kUnreachable, dir.File("no/such/folder/out.csv").c_str(), 0));
}

TEST(HttpGetToFile, UnreachableServerGivesOneErrorLineAndKeepsAGoodFile) {
    TempFolder dir;
    std::string fresh = dir.File("fresh.csv"), good = dir.File("good.csv");
    EXPECT_EQ(2, HttpGetToFile(kUnreachable, fresh.c_str(), 0));
    std::string text = ReadFileBytes(fresh);
    EXPECT_EQ(0u, text.find("*ERR:12029:")) << text;
    // The first line end sits in the last two bytes, so nothing follows the error line.
    EXPECT_EQ(text.size() - 2, text.find("\r\n"));  // one line

    // An error line goes into a file without data, but earlier data must survive a failed fetch
    // byte for byte.
    WriteFileBytes(good, "Date,Close\r\n20240102,101.5\r\n");
    EXPECT_EQ(2, HttpGetToFile(kUnreachable, good.c_str(), 0));
    EXPECT_EQ("Date,Close\r\n20240102,101.5\r\n", ReadFileBytes(good));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(2, files);  // fresh.csv and good.csv, no temporary file
}
