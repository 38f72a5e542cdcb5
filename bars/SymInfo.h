#pragma once
// CSymInfo: the symbol of a daily-quote download, and the date-time of its last daily bar after
// the download.
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"

class CSymInfo {
public:
    // Exchanges; any other value (3 among them) names none.
    static constexpr int kExchangeNasdaq = 1;
    static constexpr int kExchangeNyse = 2;
    static constexpr int kExchangeNone = 3;
    static constexpr int kExchangeOtc = 4;

    CSymInfo() = default;
    explicit CSymInfo(const char* symbol) : m_symbol(symbol ? symbol : "") {}

    // The symbol as the second quote service asks for it, ready for a query: "NASDAQ%3A<symbol>",
    // "NYSE%3A<symbol>", "OTCMKTS%3A<symbol>" or the symbol alone, the symbol percent-encoded
    // (the exchange and the symbol are joined by an encoded colon). Returns 0.
    int GetQuoteSymbol(CTxt& out) const;

    CTxt m_symbol;                // as the bar files and the first service name it
    int m_exchange = kExchangeNone;
    CKLXDateTime m_lastBarTime;   // the symbol's last daily bar after every download that got that far
};
