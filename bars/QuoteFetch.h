#pragma once
// The getter of the daily-quote downloads: one URL into one file. The HTTP getter by default;
// tests and hosts without a network put their own in its place.
class CTxt;

// 0 when the whole answer is in the file; otherwise a non-zero result with the reason in reason.
typedef int (*QuoteFetchFn)(const char* url, const char* path, CTxt& reason);

// Replaces the getter for every later download (null: the HTTP getter again).
void SetQuoteFetcher(QuoteFetchFn fetch);

// Fetches url into path with the current getter.
int FetchQuotes(const char* url, const char* path, CTxt& reason);
