#pragma once
// The two daily-quote services: their addresses (settings), the requests and the download files.
// The paths and query keys are fixed; the address before them is the setting YahooQuotesURL or
// GoogleQuotesURL of section BarMgr ("http://host[:port][/prefix]"), empty until a compatible
// service is configured.
class CTxt;
class CKLXDateTime;
class CSymInfo;

struct QuoteService {
    const char* name;        // for messages: "Yahoo", "Google"
    const char* fileName;    // the download file in the symbol's folder
    const char* addressKey;  // the setting of the address, section BarMgr
    bool dayMonthNameYear;   // the second service: dates "2-Jan-19", quote symbols, day texts in the query
};
extern const QuoteService kQuoteServiceYahoo;
extern const QuoteService kQuoteServiceGoogle;

// The service's address from the settings (a missing key is written back empty, so the settings
// file shows where it goes), blanks and trailing '/' removed. Returns its length.
int GetQuoteServiceAddress(const QuoteService& service, CTxt& address);

// The request for the daily quotes of sym from first to last (dates only):
//   first service:  <address>/table.csv?s=<symbol>&a=MM&b=DD&c=YYYY&d=MM&e=DD&f=YYYY&ignore=.csv
//                   (months counted from 0)
//   second service: <address>/finance/historical?q=<quote symbol>&startdate=Jan+2%2C+2016
//                   &enddate=...&output=csv
// The symbol is percent-encoded. Returns the length of url.
int FormatQuoteRequest(const QuoteService& service, const char* address, const CSymInfo& sym,
                       const CKLXDateTime& first, const CKLXDateTime& last, CTxt& url);
