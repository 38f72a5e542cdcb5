// The HTTP getter against the local test server (tests/fakes/http_server.py).
#include "WinTestSupport.h"
#include "Core/HttpGet.h"
#include <wininet.h>
#include "Core/FileBytes.h"

using namespace wintest;

namespace {
// Fetches paths from a local test server with HttpGetToFile and checks the return code and the
// bytes left in the output file. Get writes to the same path on each call, so a later fetch in a
// test meets the file left by the earlier one. The error tables therefore delete that file where
// an error text is expected, and put kGood there where the old content must survive. The timeout
// and the password prompt are set through free functions outside the fixture, so the tests that
// change them end by setting them again.
const char* kGood = "Date,Close\r\n20231229,99.0\r\n";

class HttpGet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Running()) << "the test server did not start"; }
    int Get(const char* path) { return HttpGetToFile(server.Url(path).c_str(), out.c_str(), 0); }
    // Nothing but the output in the folder.
    bool NoTemporaryLeft() {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(dir.File("*").c_str(), &data);
        int files = 0;
        if (find != INVALID_HANDLE_VALUE) {
            // The pattern also matches the entries . and .., which carry the directory attribute
            // and add 0. With only quotes.csv present the sum is 1; a missing output gives 0 and
            // one leftover file gives 2, and both fail.
            do files += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
            while (FindNextFileA(find, &data));
            FindClose(find);
        }
        return files == 1;
    }

    TempDir dir;
    HttpServer server;
    // Must stay below dir, because members are initialised in declaration order and this one calls
    // dir.File.
    std::string out = dir.File("quotes.csv");
};

int RefusePassword(void*) { return 0; }
// The argument is the request handle, and the credentials are set on it before answering 1. Both
// lengths are 6, the characters of each word without the terminator.
int GivePassword(void* request) {
    InternetSetOptionA(static_cast<HINTERNET>(request), INTERNET_OPTION_USERNAME, const_cast<char*>("trader"),
                       6);
    InternetSetOptionA(static_cast<HINTERNET>(request), INTERNET_OPTION_PASSWORD, const_cast<char*>("secret"),
                       6);
    return 1;
}
}  // namespace

TEST_F(HttpGet, SuccessWritesTheWholeBody) {
    EXPECT_EQ(0, Get("/ok"));
    EXPECT_EQ("Date,Close\r\n20240102,101.5\r\n", ReadFileBytes(out));
    EXPECT_EQ(0, Get("/big"));  // several reads of 20000 bytes
    std::string body = ReadFileBytes(out);
    ASSERT_EQ(50000u, body.size());
    // Eleven samples, from 0 to 49990. At 4999 the product is 34993, and modulo 251 that leaves
    // 104. Values run up to 250, so the cast to char makes the expected side wrap as body[i] does.
    for (size_t i = 0; i < body.size(); i += 4999) EXPECT_EQ(static_cast<char>((i * 7) % 251), body[i]);
    EXPECT_EQ(0, Get("/headers"));
    EXPECT_EQ("UA=HTTP_GET\nACCEPT=text/*\n", ReadFileBytes(out));
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(HttpGet, RedirectIsFollowedOnce) {
    EXPECT_EQ(0, Get("/redirect"));
    EXPECT_EQ("Date,Close\r\n20240102,101.5\r\n", ReadFileBytes(out));
    struct Case {
        const char* path;
        const char* file;
    } failures[] = {
        {"/redirect-twice", "*ERR:HTTPSTATUS:302\r\n"},
        {"/redirect-missing", "*ERR:HTTPSTATUS:404\r\n"},
        {"/redirect-none", ""},
        {"/redirect-https", ""},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.path);
        DeleteFileA(out.c_str());
        EXPECT_EQ(2, Get(c.path));
        EXPECT_EQ(c.file, ReadFileBytes(out));
    }
}

TEST_F(HttpGet, ErrorStatusesAreErrorsAndNeverReplaceAGoodFile) {
    struct Case {
        const char* path;
        int result;
        const char* fresh;
    } cases[] = {
        {"/missing", -1, ""},
        {"/error", 2, "*ERR:HTTPSTATUS:500\r\n"},
        {"/forbidden", 2, "*ERR:HTTPSTATUS:403\r\n"},
        {"/short", 2, "*ERR:12030:"},  // the body ended before its announced length
        {"/no-content", 2, "*ERR:HTTPSTATUS:204\r\n"},
        {"/partial", 2, "*ERR:HTTPSTATUS:206\r\n"},
        {"/not-modified", 2, "*ERR:HTTPSTATUS:304\r\n"},
        {"/temporary", 2, "*ERR:HTTPSTATUS:307\r\n"},  // only 301, 302 and 303 are followed
        {"/permanent", 2, "*ERR:HTTPSTATUS:308\r\n"},
        {"/redirect-no-content", 2, "*ERR:HTTPSTATUS:204\r\n"},
        {"/closed", 2, "*ERR:12152:"},    // no answer at all
        {"/not-http", 2, "*ERR:12152:"},  // text that no web server sent
        {"/bad-chunk", 2, "*ERR:12152:"},
        {"/cut-chunks", 2, "*ERR:12152:"},
        {"/chunked", 2, "*ERR:12152:"},  // chunks answer no HTTP/1.0 request: the end cannot be checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DeleteFileA(out.c_str());
        EXPECT_EQ(c.result, Get(c.path));
        EXPECT_EQ(0u, ReadFileBytes(out).find(c.fresh)) << ReadFileBytes(out);
        // The second round starts with a good file in place: the same result must come back, but
        // now the file keeps kGood and no error line is written over it.
        WriteFileBytes(out, kGood);
        EXPECT_EQ(c.result, Get(c.path));
        EXPECT_EQ(kGood, ReadFileBytes(out));
        EXPECT_TRUE(NoTemporaryLeft());
    }
}

TEST_F(HttpGet, BodiesUpToTheEndOfTheConnectionAreWhole) {
    EXPECT_EQ(0, Get("/until-close"));
    EXPECT_EQ("Date,Close\r\n20240102,101.5\r\n", ReadFileBytes(out));
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(HttpGet, UnreachablePortGivesOneInternetErrorLine) {
    EXPECT_EQ(2, HttpGetToFile("http://127.0.0.1:1/quotes.csv", out.c_str(), 0));
    std::vector<std::string> lines = ReadLines(out);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find("*ERR:12029:")) << lines[0];
}

TEST_F(HttpGet, SlowAnswerIsAwaitedUpToTheTimeout) {
    EXPECT_EQ(0, Get("/slow/1"));
    EXPECT_EQ("slow body", ReadFileBytes(out));
    // From here an answer may take one second. The bound of 3500 ms leaves slack above that, and
    // the unsigned tick difference stays right even if the counter wraps.
    HttpGetSetTimeout(1000);
    DWORD start = GetTickCount();
    EXPECT_EQ(2, Get("/slow/4"));
    EXPECT_LT(GetTickCount() - start, 3500u);
    EXPECT_EQ("slow body", ReadFileBytes(out));  // the earlier good file stays
    HttpGetSetTimeout(60000);
}

TEST_F(HttpGet, PasswordRequestAsksThePromptOnce) {
    HttpSetAuthPrompt(RefusePassword);
    // A refused prompt gives 1, which keeps it apart from the 2 and -1 of the failed fetches
    // above.
    EXPECT_EQ(1, Get("/auth"));
    HttpSetAuthPrompt(GivePassword);
    EXPECT_EQ(0, Get("/auth"));
    EXPECT_EQ("secret data", ReadFileBytes(out));
    HttpSetAuthPrompt(nullptr);
}

TEST_F(HttpGet, SessionCanStripMarkup) {
    CHttpGetSession session("HTTP_GET", 1);
    session.m_stripTags = 1;
    EXPECT_EQ(0, session.GetToFile(server.Url("/html").c_str(), out.c_str(), 0));
    EXPECT_EQ("price 101 up", ReadFileBytes(out));
}
