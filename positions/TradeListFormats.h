#pragma once
// The text lists a position set opens, told apart by their first line and by header lines:
//   1 a list without a recognised header (also the program's own position list, 13 fields);
//   2 the program's position list with the header "Symbol,EntryDate,EntryTime,...";
//   3 the semicolon trade list of a platform strategy export (" Trade #; Order #; ...");
//   4 the platform trade list ("Trade number,Instrument,Account,Strategy,...");
// and broker statements, whose first line holds the word "Symbol" in double quotes.
namespace TradeListType {
enum : int { kPlain = 1, kOwn = 2, kSemicolon = 3, kPlatform = 4 };
}

// The header lines, compared with the start of a line ignoring case.
constexpr const char* TRADE_LIST_HEADER_OWN =
    "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,Exitprice,PL,Fee,";
constexpr const char* TRADE_LIST_HEADER_SEMICOLON = " Trade #; Order #; Type; Signal; Date; Time; Price;";
constexpr const char* TRADE_LIST_HEADER_PLATFORM =
    "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit time,"
    "Entry name,Exit name,";

// The list type a header line starts (2, 3 or 4), 0 when the line is no header.
int GetTradeListHeaderType(const char* line);
// Whether a first line marks a broker statement in CSV form (holds "Symbol" in double quotes).
bool IsBrokerStatementLine(const char* line);
