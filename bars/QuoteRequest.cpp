/*
 * Builds the URL of a daily-quote request in two steps. GetQuoteServiceAddress reads the
 * configured base address, and FormatQuoteRequest appends the path and query to it. The flag
 * dayMonthNameYear in the service's constant picks one of two query layouts.
 */
#include "bars/QuoteRequest.h"

#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "Core/UrlQuery.h"
#include "bars/SymInfo.h"

namespace {
constexpr const char* kSection = "BarMgr";
}  // namespace

const QuoteService kQuoteServiceYahoo = {"Yahoo", "DlyYahoo.txt", "YahooQuotesURL", false};
const QuoteService kQuoteServiceGoogle = {"Google", "DlyGoogle.txt", "GoogleQuotesURL", true};

int GetQuoteServiceAddress(const QuoteService& service, CTxt& address) {
    IniDefaultTxt(kSection, service.addressKey, "", 0);
    IniReadTxt(kSection, service.addressKey, "", address);
    address.Trim(' ');
    address.TrimRight('/');
    return address.GetLength();
}

int FormatQuoteRequest(const QuoteService& service, const char* address, const CSymInfo& sym,
                       const CKLXDateTime& first, const CKLXDateTime& last, CTxt& url) {
    url = address ? address : "";
    CTxt part;
    if (service.dayMonthNameYear) {
        CTxt quoteSymbol, from, to;
        sym.GetQuoteSymbol(quoteSymbol);
        first.GetTxt(from, 28);
        last.GetTxt(to, 28);
        part.Format("/finance/historical?q=%s&startdate=%s&enddate=%s&output=csv",
                    static_cast<const char*>(quoteSymbol), static_cast<const char*>(from),
                    static_cast<const char*>(to));
        url += part;
        return url.GetLength();
    }
    url += "/table.csv?s=";
    AppendQueryValue(sym.m_symbol, url);
    // Months count from 0 here but days do not: 2 January 2019 gives "&a=00&b=02&c=2019".
    part.Format("&a=%02d&b=%02d&c=%02d", first.month - 1, first.day, first.GetYear());
    url += part;
    part.Format("&d=%02d&e=%02d&f=%02d", last.month - 1, last.day, last.GetYear());
    url += part;
    url += "&ignore=.csv";
    return url.GetLength();
}
