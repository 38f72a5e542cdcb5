// No internet client natively: every transfer fails as a connection that could not be made.
#include "Core/HttpGet.h"
#include "Core/Log.h"
#include "Core/HttpTransfer.h"
#include "Core/Txt.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

void HttpSetAuthPrompt(HttpAuthPromptFn) {}

bool HttpReplaceFile(const char* temporary, const char* path, CTxt& error) {
    if (std::rename(temporary, path) == 0) return true;
    error = std::strerror(errno);
    return false;
}

int HttpTransfer(CHttpGetSession&, const CHttpUrl&, FILE*, CTxt& errLines) {
    // The code and text WinINet gives for a server that cannot be reached.
    errLines = "*ERR:12029:A connection with the server could not be established\r\n";
    LOGTRACE("HTTP", 0, "*ERR:12029:A connection with the server could not be established");
    return 2;
}
