#pragma once
// The value lists of strategy-input settings in the configuration dialog: "5,1,3>4/0.5" means the
// numbers 5 and 1 and the range 3 to 4 in steps of 0.5. Items are expanded by the same routine as
// the strategy inputs of a backtest run (Core/ValueRange.h), so both give the same values.
class CTxt;

// The distinct values of list, ascending, joined by ',' with at most 2 decimals (no trailing zeros):
// "5,1,3>4/0.5" gives "1,3,3.5,4,5". Blank items are skipped. The count of values; -1 with err
// "Missing Strategy Input Value(s) in %s" when the list holds none, or "Too many values (more than
// %d) in %s" when it would hold more than kMaxListValues.
int ExpandCfgValueList(const char* list, CTxt& out, CTxt& err);
