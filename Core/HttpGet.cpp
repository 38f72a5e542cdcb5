// The portable half of the HTTP getter: output and temporary file, URL parts, markup stripper.
#include "Core/HttpGet.h"
#include "Core/Log.h"
#include "Core/HttpTransfer.h"
#include "Core/ReplaceFile.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {
// Shared by all transfers in the process, so two transfers that strip markup at the same time
// would disturb each other.
bool g_insideTag = false;
unsigned g_timeoutMs = 60000;

bool FileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The error lines of a failed transfer take the place of the body only where no file was before.
void ReportFailure(const char* outputPath, bool hadFile, const CTxt& errLines) {
    // Some failures leave no error lines, such as a refused URL; the output then stays as it is.
    if (errLines.IsEmpty()) return;
    if (hadFile) {
        LOGTRACE("HTTP", 0, "Kept %s: %s", outputPath, static_cast<const char*>(errLines));
        return;
    }
    // Overwrites the empty file that GetToFile created at the start of the transfer.
    if (FILE* f = std::fopen(outputPath, "wb")) {
        std::fwrite(errLines.GetData(), 1, static_cast<size_t>(errLines.GetLength()), f);
        std::fclose(f);
    }
}
}  // namespace

void HttpGetSetTimeout(unsigned milliseconds) { g_timeoutMs = milliseconds; }
unsigned HttpGetTimeout() { return g_timeoutMs; }

void ThrowHttpGetException(int code) { throw CHttpGetException(code); }

// The write position never passes the read position, so the text can shrink in its own buffer.
// With the pieces "a<b" and "r>c" the first call leaves "a" and the second "c", because the open
// tag is remembered between them.
void StripTags(char* text) {
    char* out = text;
    for (char* p = text; *p; ++p) {
        if (g_insideTag) {
            if (*p == '>') g_insideTag = false;
        } else if (*p == '<') {
            g_insideTag = true;
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
}

void StripTagsReset() { g_insideTag = false; }

namespace {
// May return -1 with some parts already filled in; ParseHttpUrl clears them.
int SplitHttpUrl(const char* url, CHttpUrl& out) {
    std::string text(url ? url : "");
    size_t scheme = text.find("://");
    if (scheme == std::string::npos || scheme == 0) return -1;
    out.service = StrCmpNoCase(text.substr(0, scheme).c_str(), "http", 1) == 0 ? 1 : 2;
    std::string rest = text.substr(scheme + 3);
    size_t slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    std::string object = slash == std::string::npos ? "/" : rest.substr(slash);
    if (object[0] != '/') object = "/" + object;
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);  // no user names are sent
    size_t colon = authority.rfind(':');
    // A ']' after the last colon means that the colon belongs to a bracketed IPv6 address. "[::1]"
    // therefore has no port, while "[::1]:8080" has port 8080.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        std::string port = authority.substr(colon + 1);
        char* end = nullptr;
        unsigned long value = std::strtoul(port.c_str(), &end, 10);
        // Refuses an empty port, trailing characters as in "80x", and numbers outside 1..65535.
        if (port.empty() || *end || value == 0 || value > 65535) return -1;
        out.port = static_cast<unsigned>(value);
        authority = authority.substr(0, colon);
    } else if (out.service != 1) {
        // The preset port 80 holds for http only; another scheme without a port reports 0.
        out.port = 0;
    }
    // The >= keeps room for the terminating zero, which the copies below include. A text that is
    // too long is refused, not cut.
    if (authority.empty() || authority.size() >= sizeof out.server || object.size() >= sizeof out.object)
        return -1;
    std::memcpy(out.server, authority.c_str(), authority.size() + 1);
    std::memcpy(out.object, object.c_str(), object.size() + 1);
    return 0;
}
}  // namespace

// The parts are reset before and after a failure, so a caller sees either a complete result or the
// defaults.
int ParseHttpUrl(const char* url, CHttpUrl& out) {
    out = CHttpUrl();
    int result = SplitHttpUrl(url, out);
    if (result != 0) out = CHttpUrl();
    return result;
}

CHttpGetSession::CHttpGetSession(const char* agent, int accessType) : m_accessType(accessType) {
    // An agent longer than 63 characters is cut, and null becomes an empty text.
    std::snprintf(m_agent, sizeof m_agent, "%s", agent ? agent : "");
}

void CHttpGetSession::OnStatusCallback(uintptr_t, uint32_t status, const void*, uint32_t) {
    if (m_verbose == 1 && m_level != 0 && status == 21)
        LOGTRACE("HTTP", 0, "Internet connection sucessfull...");
}

int HttpGetToFile(const char* url, const char* outputPath, int level) {
    CHttpGetSession session("HTTP_GET", 1);
    return session.GetToFile(url, outputPath, level);
}

// Opens a temporary body file, makes sure that the output exists, runs the transfer into the body
// and then either commits or abandons it. The steps inside the try block report failure by a
// result or an exception, and both end in the one result tested at the end.
int CHttpGetSession::GetToFile(const char* url, const char* outputPath, int level) {
    m_level = level;
    if (!outputPath || !*outputPath) {
        LOGTRACE("HTTP", 0, "Missing output");
        return -1;
    }
    // Must be asked before the fopen below creates the output. The answer decides later whether
    // error lines may be written into the file.
    bool hadFile = FileExists(outputPath);
    CReplaceFile body;
    if (body.Open(outputPath) != 0) {
        LOGTRACE("HTTP", 0, "Cannot open output '%s' (%s)", outputPath, body.Reason().c_str());
        return -2;
    }
    FILE* created = nullptr;
    if (!hadFile) {
        // Cleared so that an old error is not reported if fopen fails without setting errno.
        errno = 0;
        created = std::fopen(outputPath, "wb");
        if (!created) {
            // Saved before Abandon, whose own file calls may change errno.
            const int error = errno;
            body.Abandon();
            LOGTRACE("HTTP", 0, "Cannot open output '%s' (%s)", outputPath,
                     error ? std::strerror(error) : "unknown error");
            return -2;
        }
    }
    // Closed before the transfer, since Windows does not let an open file of this kind be replaced
    // at commit.
    if (created) std::fclose(created);  // the output exists (empty) from here on, as before a transfer

    int result = 0;
    CTxt errLines;
    try {
        CHttpUrl parts;
        if (ParseHttpUrl(url, parts) != 0 || parts.service != 1) {
            LOGTRACE("HTTP", 0, "Error: can only use URLs beginning with http://");
            ThrowHttpGetException(1);
        }
        if (m_verbose && level == 1) LOGTRACE("HTTP", 0, "Accessing Internet...");
        // An earlier body may have ended inside a tag; without the reset the start of this one
        // would be swallowed up to the next '>'.
        StripTagsReset();
        result = HttpTransfer(*this, parts, body.Stream(), errLines);
    } catch (const CHttpGetException& e) {
        LOGTRACE("HTTP", 0, "Error: Exiting with CHttpGetException(%d)", e.m_code);
        result = e.m_code;
    } catch (const std::bad_alloc&) {
        errLines = "*ERR:8:Not enough memory\r\n";
        result = 2;
    } catch (...) {
        // Nothing may leave this function as an exception, so an unknown one becomes the general
        // transfer failure.
        result = 2;
    }
    // Only a complete transfer touches the output. With any other result the temporary body is
    // dropped and an earlier file keeps its content.
    if (result == 0) {
        int committed = body.Commit();
        if (committed != 0) {
            LOGTRACE("HTTP", 0, "Cannot %s output '%s' (%s)", committed == -1 ? "write" : "replace",
                     outputPath, body.Reason().c_str());
            // The transfer worked but the output could not be written or replaced, so the caller
            // gets the same code as for an output that cannot be opened.
            result = -2;
        }
    } else {
        body.Abandon();
        ReportFailure(outputPath, hadFile, errLines);
    }
    return result;
}
