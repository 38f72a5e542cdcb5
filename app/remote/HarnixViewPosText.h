#pragma once
// What the position view hands the platform: the trade-list lines and the days around a position.
#include <string>

class CPosRec;
class CKLXDateTime;

// One trade-list line (without its line end): symbol padded or cut to 10 characters, volume, entry
// date and time, entry price, exit date and time, exit price, profit and profit percent.
std::string TradeListLine(const CPosRec& position);

// The chart's days around a position: the start is the entry hour moved back a day, then back hour
// by hour to a weekday at 16:00; the end the exit day at 16:00. A position over a day long starts a
// day earlier still and shows "Intra/15", from 5 days on preDays more of "Daily"; a shorter one
// "Intra/1". range is "<days> Days|<exit YYYYMMDD>".
struct CViewPosRange {
    std::string interval, range;
    double days = 0;
    int startYmd = 0, startHhmmss = 0;
};
CViewPosRange ViewPosRange(const CKLXDateTime& entry, const CKLXDateTime& exit, int preDays);
