/*
 * Writes the exchange prefix into out, replacing its old text, then appends the encoded symbol to
 * that prefix.
 */
#include "bars/SymInfo.h"

#include "Core/UrlQuery.h"

int CSymInfo::GetQuoteSymbol(CTxt& out) const {
    switch (m_exchange) {
        case kExchangeNasdaq: out = "NASDAQ%3A"; break;
        case kExchangeNyse: out = "NYSE%3A"; break;
        case kExchangeOtc: out = "OTCMKTS%3A"; break;
        default: out = ""; break;
    }
    AppendQueryValue(m_symbol, out);
    return 0;
}
