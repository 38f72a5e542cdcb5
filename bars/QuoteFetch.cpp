/*
 * Downloads one URL into one file through a replaceable function pointer shared by the whole
 * process. While no replacement is set, HttpFetch does the transfer and turns a failed result into
 * a readable reason.
 */
#include "bars/QuoteFetch.h"

#include <cstring>

#include "Core/HttpGet.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

namespace {
QuoteFetchFn g_fetch = nullptr;

const char* HttpResultText(int result) {
    switch (result) {
        case -1: return "the server does not have it (404)";
        case -2: return "the download file cannot be written";
        case 1: return "not an http address, or the access was refused";
        default: return "the transfer failed";
    }
}

// The HTTP getter; its "*ERR:" line, where it wrote one, is the reason.
int HttpFetch(const char* url, const char* path, CTxt& reason) {
    const int result = HttpGetToFile(url, path, 0);
    if (result == 0) return 0;
    CTxtArray lines;
    CTxt ignored;
    const char* first = lines.LoadFromFile(path, ignored, 1) > 0 ? lines.GetAtTxt(0) : nullptr;
    // A file without that prefix falls back to the code's own text: -1 gives "HttpGetToFile=-1:
    // the server does not have it (404)".
    if (first && std::strncmp(first, "*ERR:", 5) == 0)
        reason.Format("HttpGetToFile=%d %s", result, first);
    else
        reason.Format("HttpGetToFile=%d: %s", result, HttpResultText(result));
    return result;
}
}  // namespace

void SetQuoteFetcher(QuoteFetchFn fetch) { g_fetch = fetch; }

int FetchQuotes(const char* url, const char* path, CTxt& reason) {
    // The getter is chosen at the call, so a change by SetQuoteFetcher counts from the next
    // download.
    return (g_fetch ? g_fetch : HttpFetch)(url, path, reason);
}
