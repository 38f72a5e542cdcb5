#pragma once
// HTTP GET of one resource into a file (the daily-quote downloads fetch their CSV files with it).
// Runs on the caller's thread and blocks until the transfer ends; never throws.
//
// The body goes to a temporary file beside the output (Core/ReplaceFile.h) and replaces the output
// only when a whole 200 answer arrived (after the one redirect of 301, 302 or 303 that is
// followed): every other status (204, 206, 304, 307 ...), an answer that is no HTTP answer, a
// closed connection, a body shorter than its announced length and a chunked body (requests ask for
// HTTP/1.0, whose answers come unchunked) are errors that leave an existing output file alone.
// Failures are reported by the result and as "*ERR:" lines written to the output file when no
// file was there before. Natively there is no connection: result 2 with an "*ERR:" line.
#include <cstdint>
#include <exception>

class CTxt;

// 0 success; -1 the server answered 404 or no output path was given; -2 the output file cannot be
// created; 1 not an http URL, or access refused (401); 2 a redirect failed, the server answered a
// status other than 200 ("*ERR:HTTPSTATUS:%ld"), or the transfer failed or its answer was not a
// whole HTTP answer ("*ERR:%ld:%s" with the internet error code and text).
int HttpGetToFile(const char* url, const char* outputPath, int level);

// The settings of one transfer.
class CHttpGetSession {
public:
    CHttpGetSession(const char* agent, int accessType);
    virtual ~CHttpGetSession() = default;
    // The transfer of HttpGetToFile with this session's settings.
    int GetToFile(const char* url, const char* outputPath, int level);
    // Logs "Internet connection sucessfull..." for the connected-to-server status (21) when verbose
    // and the level is not 0; called on the internet library's threads.
    virtual void OnStatusCallback(uintptr_t context, uint32_t status, const void* info, uint32_t infoLength);

    int m_stripTags = 0;  // 1: markup removed from the body before it is written
    int m_verbose = 0;    // 1: progress logged, connection reported
    int m_level = 0;      // the level given to the transfer
    int m_context = 1;
    uint32_t m_requestFlags = 0xA4200000;  // reload, existing connection, no cache write, no auto redirect
    char m_headers[256] = "Accept: text/*\r\nUser-Agent: HTTP_GET\r\n";
    char m_agent[64] = "HTTP_GET";
    int m_accessType = 1;  // direct connection
};

// The getter's own failure: 1 the URL or the access was refused, 2 a redirect failed.
class CHttpGetException : public std::exception {
public:
    explicit CHttpGetException(int code = 0) : m_code(code) {}
    const char* what() const noexcept override { return "CHttpGetException"; }
    int m_code;
};
[[noreturn]] void ThrowHttpGetException(int code);

// Removes markup in place: every character from '<' up to and including the next '>'. Whether the
// text is inside markup is kept between calls (process-wide), so markup may span two calls.
void StripTags(char* text);
void StripTagsReset();  // outside markup again (a new transfer)

// The parts of an http URL: "http://server[:port][/object]" (any case in the scheme). 0, or -1
// for a text that is no URL; service 1 for http, 2 for another scheme.
struct CHttpUrl {
    int service = 0;
    char server[256] = "";
    char object[2048] = "/";
    unsigned port = 80;
};
int ParseHttpUrl(const char* url, CHttpUrl& out);

// Upper bound of connecting, sending and each wait for data, in milliseconds (default 60 s).
void HttpGetSetTimeout(unsigned milliseconds);
unsigned HttpGetTimeout();

// The answer to a server that asks for a password (status 401): 1 to send the request again
// (after the prompt changed the options), 0 to give up. The default shows the system's password
// dialog; tests replace it, so that no test blocks on a box.
typedef int (*HttpAuthPromptFn)(void* request);
void HttpSetAuthPrompt(HttpAuthPromptFn prompt);
