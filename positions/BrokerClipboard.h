#pragma once
// Broker trades pasted from the trading station's trade window: tab-separated lines, turned into the
// lines of a broker CSV trade file that the statement converter reads as type IBCSV.
class CTxt;
class CTxtArray;

// The header line that precedes the first trade.
constexpr const char* BROKER_CLIPBOARD_HEADER =
    "\"ClientAccountID\",\"Symbol\",\"Multiplier\",\"Quantity\",\"TradePrice\",\"IBCommission\",\"Buy/Sell\","
    "\"TradeDate\",\"TradeTime\"";

// Appends the header and one line per trade of text to out (emptied first); times move by
// timeShiftSec. Futures quantities become shares: ES x 50, YM x 5, NQ x 20. Lines with fewer than
// nine fields or an unreadable date are skipped. Returns the number of lines in out.
int BuildBrokerClipboardCsv(const char* text, int timeShiftSec, CTxtArray& out);
