// The HTTP transfer through WinINet.
#include "Core/HttpGet.h"
#include "Core/Log.h"
#include "Core/HttpTransfer.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "Core/WinPrelude.h"
#include <wininet.h>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Returns nonzero when WinINet's own dialog answers that the request should be tried again, which
// HttpTransfer takes as leave to send the same request once more. Other answers, such as a cancel,
// give 0 and end the transfer with an exception.
int DefaultAuthPrompt(void* request) {
    DWORD flags = FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS;
    return InternetErrorDlg(GetDesktopWindow(), static_cast<HINTERNET>(request),
                            ERROR_INTERNET_INCORRECT_PASSWORD, flags, nullptr) == ERROR_INTERNET_FORCE_RETRY;
}
// Not null at any time, since HttpSetAuthPrompt puts the default back for a null argument;
// HttpTransfer therefore calls it unchecked.
HttpAuthPromptFn g_authPrompt = DefaultAuthPrompt;

// Sole owner of one WinINet handle, closed when the owner goes out of scope, also when an
// exception leaves HttpTransfer. Copying is deleted because two owners would close the same handle
// twice.
class NetHandle {
public:
    explicit NetHandle(HINTERNET h = nullptr) : m_h(h) {}
    ~NetHandle() { Close(); }
    NetHandle(const NetHandle&) = delete;
    NetHandle& operator=(const NetHandle&) = delete;
    void Reset(HINTERNET h) {
        Close();
        m_h = h;
    }
    // Clearing the handle makes a second Close, or the destructor after a Close, do nothing.
    void Close() {
        if (m_h) InternetCloseHandle(m_h);
        m_h = nullptr;
    }
    HINTERNET Get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }

private:
    HINTERNET m_h;
};

// "*ERR:<code>:<text>" of an internet error (the text from WinINet's own messages).
void AddErrorLine(CTxt& lines, DWORD code) {
    char text[1025] = "";
    // WinINet keeps the texts of its own codes in the message table of wininet.dll, so that module
    // is asked first; the system table serves the general Windows codes. Inserts are ignored
    // because no arguments are passed. When both lookups fail, the text stays empty and the line
    // is just "*ERR:<code>:".
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                             GetModuleHandleA("wininet.dll"), code, 0, text, 1024, nullptr);
    if (n == 0)
        n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           1024, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = 0;
    // The message's own line end is trimmed by now, so each error stays one line with exactly one
    // CRLF.
    CTxt line;
    line.Format("*ERR:%ld:%s\r\n", static_cast<long>(code), text);
    lines += line;
    LOGTRACE("HTTP", 0, "*ERR:%ld:%s", static_cast<long>(code), text);
}

// For an answer that arrived but is no success: status 500 gives "*ERR:HTTPSTATUS:500", with a
// word where AddErrorLine puts a WinINet code.
void AddStatusLine(CTxt& lines, DWORD status) {
    CTxt line;
    line.Format("*ERR:HTTPSTATUS:%ld\r\n", static_cast<long>(status));
    lines += line;
}

// The context is the session pointer that Exchange::Open hands to WinINet. Events of a handle
// opened without a context carry 0 and are dropped.
void CALLBACK StatusThunk(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    if (auto* session = reinterpret_cast<CHttpGetSession*>(context))
        session->OnStatusCallback(context, status, info, length);
}

// WinINet takes these options in milliseconds, so HttpGetTimeout has to return that unit. The same
// limit applies separately to connecting, sending and receiving, not to the transfer as a whole.
void SetTimeouts(HINTERNET handle) {
    DWORD timeout = HttpGetTimeout();
    for (DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionA(handle, option, &timeout, sizeof timeout);
}

// Requests ask for HTTP/1.0, so that a server sends its body with a length or up to the end of the
// connection, never in chunks: WinINet ends a broken or cut chunked body as if it were complete, so
// a chunked body cannot be told whole.
const char* const kRequestVersion = "HTTP/1.0";

// One connection and request; false with the error line added when WinINet fails.
struct Exchange {
    // The order matters: members are destroyed in reverse, so the request closes before the
    // connection it was made from. Close keeps the same order.
    NetHandle connection, request;
    DWORD status = 0;

    // Needs a new or closed Exchange. The address of s becomes the callback context, so s must
    // outlive both handles.
    bool Open(HINTERNET session, CHttpGetSession& s, const CHttpUrl& url, CTxt& errLines) {
        auto context = reinterpret_cast<DWORD_PTR>(&s);
        connection.Reset(InternetConnectA(session, url.server, static_cast<INTERNET_PORT>(url.port), nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, context));
        if (connection)
            request.Reset(HttpOpenRequestA(connection.Get(), "GET", url.object, kRequestVersion, nullptr,
                                           nullptr, s.m_requestFlags, context));
        // One check covers both calls: after a failed connect the request is still empty, and
        // GetLastError still tells why.
        if (!request) {
            AddErrorLine(errLines, GetLastError());
            return false;
        }
        SetTimeouts(request.Get());
        // Length -1 means the header text is zero-terminated.
        HttpAddRequestHeadersA(request.Get(), s.m_headers, static_cast<DWORD>(-1),
                               HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        return Send(errLines);
    }
    // Can run again on the same request handle, as HttpTransfer does after a password prompt. True
    // means only that an answer with a status came back; a 500 is true as well, and judging the
    // status is left to the caller.
    bool Send(CTxt& errLines) {
        DWORD size = sizeof status;
        if (!HttpSendRequestA(request.Get(), nullptr, 0, nullptr, 0) ||
            !HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                            nullptr)) {
            AddErrorLine(errLines, GetLastError());
            return false;
        }
        return true;
    }
    void Close() {
        request.Close();
        connection.Close();
    }
};

std::string RawHeaders(HINTERNET request) {
    DWORD size = 0;
    // Meant to fail: without a buffer WinINet only stores the needed byte count in size. The extra
    // zeroed byte below keeps the text terminated.
    HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
    std::vector<char> text(size + 1, 0);
    if (size == 0 || !HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, text.data(), &size, nullptr))
        return "";
    return std::string(text.data());
}

// A real answer has at least one header field after its status line. WinINet makes up the status
// line "HTTP/1.0 200 OK" for an answer without one (text of some other server, or nothing at all).
bool HasHeaderFields(const std::string& headers) {
    // For "HTTP/1.0 200 OK\r\n\r\n" the line ends at 15 and only line breaks follow, so the answer
    // is false. With "Server: x" after the first CRLF the search stops at 17 and the answer is
    // true.
    const size_t end = headers.find("\r\n");
    if (end == std::string::npos) return false;
    const size_t next = headers.find_first_not_of("\r\n", end);
    return next != std::string::npos;
}

// A missing Transfer-Encoding header makes the query fail, which counts as not chunked. The search
// also finds the word within a list such as "gzip, chunked".
bool IsChunked(HINTERNET request) {
    char text[256] = "";
    DWORD size = sizeof text - 1;
    if (!HttpQueryInfoA(request, HTTP_QUERY_TRANSFER_ENCODING, text, &size, nullptr)) return false;
    return StrFindNoCase(text, "chunked") >= 0;
}

// Reads the body into body in chunks of at most 20000 bytes. 0, 2 (internet error or a body shorter
// than announced) or -2 (the file cannot be written).
int ReadBody(CHttpGetSession& s, HINTERNET request, FILE* body, CTxt& errLines) {
    DWORD announced = 0, size = sizeof announced;
    bool hasLength = HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced,
                                    &size, nullptr) != 0;
    // One byte more than a read can fill, for the terminating zero that StripTags needs.
    std::vector<char> chunk(20001);
    uint64_t received = 0;
    for (;;) {
        DWORD n = 0;
        if (!InternetReadFile(request, chunk.data(), 20000, &n)) {
            AddErrorLine(errLines, GetLastError());
            return 2;
        }
        // A successful read of 0 bytes is WinINet's sign for the end of the body.
        if (n == 0) break;
        // Counts the bytes as received, before tags are stripped, because the announced length
        // refers to those and not to what is written.
        received += n;
        size_t length = n;
        if (s.m_stripTags == 1) {
            chunk[n] = 0;
            StripTags(chunk.data());
            length = std::strlen(chunk.data());
        }
        // Flushing after every chunk makes a full disk show here as -2 instead of later, when the
        // file is closed.
        if (std::fwrite(chunk.data(), 1, length, body) != length || std::fflush(body) != 0) {
            LOGTRACE("HTTP", 0, "Cannot write the received data");
            return -2;
        }
    }
    // With 5000 bytes announced and 3200 received the result is 2, although those 3200 are already
    // in body; the caller may use the file only after a 0. Without an announced length there is
    // nothing to compare.
    if (hasLength && received != announced) {
        LOGTRACE("HTTP", 0, "Body ended after %llu of %lu bytes", static_cast<unsigned long long>(received),
                 static_cast<unsigned long>(announced));
        AddErrorLine(errLines, ERROR_INTERNET_CONNECTION_ABORTED);
        return 2;
    }
    return 0;
}
}  // namespace

void HttpSetAuthPrompt(HttpAuthPromptFn prompt) { g_authPrompt = prompt ? prompt : DefaultAuthPrompt; }

// Besides 0 it returns -1 for a 404 on the first answer, 2 for a failed or unusable answer and -2
// for a write error. It throws code 1 for a refused password and 2 for a bad redirect.
int HttpTransfer(CHttpGetSession& s, const CHttpUrl& url, FILE* body, CTxt& errLines) {
    NetHandle session(
        InternetOpenA(s.m_agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_DONT_CACHE));
    if (!session) {
        AddErrorLine(errLines, GetLastError());
        return 2;
    }
    SetTimeouts(session.Get());
    // Set before Open because connection and request handles inherit the callback from the session
    // handle at their creation.
    if (s.m_verbose) InternetSetStatusCallbackA(session.Get(), StatusThunk);

    Exchange exchange;
    if (!exchange.Open(session.Get(), s, url, errLines)) return 2;
    if (exchange.status == 404) return -1;
    // Asked once only: a second 401 falls through to the status check below and ends as
    // "*ERR:HTTPSTATUS:401".
    if (exchange.status == 401) {
        if (!g_authPrompt(exchange.request.Get())) {
            LOGTRACE("HTTP", 0, "Access denied: Invalid password");
            ThrowHttpGetException(1);
        }
        if (!exchange.Send(errLines)) return 2;
    }
    // WinINet follows redirects itself unless the request flags forbid it; this handles one that
    // comes back as an answer. Just one step is taken, so a further 302 ends as a status error.
    if (exchange.status == 301 || exchange.status == 302 || exchange.status == 303) {
        std::string headers = RawHeaders(exchange.request.Get());
        int at = StrFindNoCase(headers.c_str(), "Location: ");
        if (at < 0) {
            LOGTRACE("HTTP", 0, "Error: Site redirects with no new location");
            ThrowHttpGetException(2);
        }
        // 10 is the length of "Location: "; the address then runs to the end of its header line.
        std::string location = headers.substr(static_cast<size_t>(at) + 10);
        location = location.substr(0, location.find_first_of("\r\n"));
        exchange.Close();
        if (s.m_verbose) LOGTRACE("HTTP", 0, "Caution: redirected to %s", location.c_str());
        CHttpUrl target;
        if (ParseHttpUrl(location.c_str(), target) != 0) {
            LOGTRACE("HTTP", 0, "Error: the redirected URL could not be parsed.");
            ThrowHttpGetException(2);
        }
        if (target.service != 1) {
            LOGTRACE("HTTP", 0, "Error: the redirected URL does not reference a HTTP resource.");
            ThrowHttpGetException(2);
        }
        if (!exchange.Open(session.Get(), s, target, errLines)) return 2;
    }
    if (s.m_verbose && s.m_level == 1)
        LOGTRACE("HTTP", 0, "Status Code is %d", static_cast<int>(exchange.status));
    // Only a whole 200 answer is the resource: anything else would replace a good file with an
    // error page, an empty or partial body, or text that no web server sent.
    const std::string headers = RawHeaders(exchange.request.Get());
    // Comes before the status check because a made-up status line also says 200.
    if (!HasHeaderFields(headers)) {
        LOGTRACE("HTTP", 0, "No HTTP answer (status %d, no header fields)", static_cast<int>(exchange.status));
        AddErrorLine(errLines, ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return 2;
    }
    if (exchange.status != 200) {
        LOGTRACE("HTTP", 0, "Server answered status %d", static_cast<int>(exchange.status));
        AddStatusLine(errLines, exchange.status);
        return 2;
    }
    if (IsChunked(exchange.request.Get())) {
        LOGTRACE("HTTP", 0, "Chunked answer to an HTTP/1.0 request: its end cannot be checked");
        AddErrorLine(errLines, ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return 2;
    }
    return ReadBody(s, exchange.request.Get(), body, errLines);
}
