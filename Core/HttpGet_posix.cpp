// No internet client natively: every transfer fails as a connection that could not be made.
#include "Core/HttpGet.h"
#include "Core/Log.h"
#include "Core/HttpTransfer.h"
#include "Core/Txt.h"

void HttpSetAuthPrompt(HttpAuthPromptFn) {}

int HttpTransfer(CHttpGetSession&, const CHttpUrl&, FILE*, CTxt& errLines) {
    // The code and text WinINet gives for a server that cannot be reached.
    errLines = "*ERR:12029:A connection with the server could not be established\r\n";
    LOGTRACE("HTTP", 0, "*ERR:12029:A connection with the server could not be established");
    return 2;
}
