#pragma once
// The platform strategy export: a semicolon trade list "Trades.csv" with its settings file
// "Settings.csv" in the same folder.
//
// Trade list rows are split at ';' into their non-empty fields, each trimmed, counted from 1.
// A row starting with twelve semicolons is a separator. A row whose field 2 starts with "Exit" is an
// exit row; it closes the trade of the nearest earlier row that is neither an exit row nor a
// separator (the entry row): entry row 2 bar number, 4 side ("Short"), 5 date, 6 time, 7 price,
// 8 quantity of the whole trade, 9 profit of the whole trade; exit row 1 order number, 4 date,
// 5 time, 6 price, 7 quantity. Partial exits share the trade's profit and commission by quantity.
#include "Core/Txt.h"
#include "Core/TxtArray.h"

class CPosRec;

// What a strategy export's settings file tells about the trades.
struct StrategyExportSettings {
    CTxt symbol;                // "Symbol Name": its first word
    CTxt strategyName;          // "Strategy Name"
    double initialCapital = 0;  // "Initial Capital" when above 1000, else 0
    double pointValue = 0;      // "Point Value" when above 1, else 0
    double commission = 0;      // "Commission per Contract" + "Slippage", each when above 0
};

// Reads "<folder>/Settings.csv". 0, or -1 with the line loader's message in error.
int ReadStrategyExportSettings(const char* folder, StrategyExportSettings& out, CTxt& error);

class CSemicolonTradeList {
public:
    // symbol: given to every position (at most 10 characters); commission: the total per trade.
    CSemicolonTradeList(const char* symbol, double commission);

    // One row after the header, line its number in the file (from 1). A new position when the row
    // closes a trade with valid entry and exit date-times (the caller owns it), else null; refusal
    // then names the line and the number that does not read, when that is why ("Line 5: the entry
    // price \"19x4\" is not a number"), and is empty otherwise.
    CPosRec* AddRow(const char* row, int line, CTxt& refusal);

private:
    CTxt m_symbol;
    double m_commission;
    CTxtArray m_entry;   // fields of the last entry row
    int m_entryLine = 0;  // its line
};
