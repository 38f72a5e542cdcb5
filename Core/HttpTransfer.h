#pragma once
// The platform half of the HTTP getter (HttpGet_win.cpp, HttpGet_posix.cpp).
#include <cstdio>

class CHttpGetSession;
struct CHttpUrl;
class CTxt;

// Sends the request (following one redirect) and writes the body of a success answer to body.
// Returns 0, a result code of HttpGetToFile, or throws CHttpGetException; errLines receives the
// "*ERR:" lines of the failure.
int HttpTransfer(CHttpGetSession& session, const CHttpUrl& url, FILE* body, CTxt& errLines);
