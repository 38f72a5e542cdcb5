#pragma once
// What the grouping asks of one position: its calendar keys, its time-of-day slot, its duration
// bucket, and the names and value texts of the thirteen group types. Plain functions of a record,
// so that the set assigns each position to its group of a type once, without scanning the groups.
#include <cstddef>
#include <cstdint>
#include <string>

class CKLXDateTime;
class CPosRec;
class CTxt;

// The group types, in the order the set builds them.
namespace PosGroupType {
enum : int {
    kLongShort = 1,
    kSymbol = 2,
    kLabel = 3,
    kTimeOfDay = 4,
    kWeekDay = 5,
    kDuration = 6,
    kMonth = 7,
    kYear = 8,
    kQuarterly = 9,
    kMonthly = 10,
    kWeekly = 11,
    kDaily = 12,
    kDaySeq = 13,
    kFirst = kLongShort,
    kLast = kDaySeq
};
}  // namespace PosGroupType

// Duration buckets: "<15 Min" .. "Week+".
constexpr int POS_DURATION_BUCKETS = 9;
// Day sequences: "1" .. "4", "5+".
constexpr int POS_DAYSEQ_GROUPS = 5;
// From this many positions on, day sequences are not counted: every position has sequence 2.
constexpr int POS_DAYSEQ_LIMIT = 5000;
// Defaults used for settings outside their range: minutes of a time-of-day slot (1..1440) and
// blocks of time-of-day slots (at most 3: longs, shorts, all).
constexpr int POS_TOD_INCR_DEFAULT = 15;
constexpr int POS_TOD_BLOCKS_MAX = 3;

// The five calendar keys of an entry date, each YYYYMMDD: the date, the Monday that starts its
// week, the first day of its month, the last day of its quarter, and its year as YYYY0101.
struct PosDateKeys {
    int day = 0;
    int week = 0;
    int month = 0;
    int quarter = 0;
    int year = 0;
    int weekDay = -1;  // Monday 0 .. Sunday 6
};
// The keys of the date part of dt; all 0 for a date-time that is not valid.
PosDateKeys GetPosDateKeys(const CKLXDateTime& dt);
// The one key of GetPosDateKeys that a calendar group type (kYear .. kDaily) groups by, working
// out no other.
int GetPosCalendarKey(const CKLXDateTime& dt, int type);

// The key of period letter type ('D', 'W', 'M', 'Q', 'Y') of a YYYYMMDD date; 0 for another letter.
int GetPeriodKey(char type, int yyyymmdd);
// The date from which a gap walk continues after yyyymmdd: 'D' the next Monday to Friday, 'W' 7 days
// on, 'M' one month on, 'Q' the last day of the next quarter, 'Y' one year on; 0 for another letter.
int NextPeriodStep(char type, int yyyymmdd);

// Weekday of a YYYYMMDD date, Monday 0 .. Sunday 6.
int GetMondayWeekDay(int yyyymmdd);

// The time-of-day increment in use: the setting when it lies within 1..1440, else the default.
int PosTimeOfDayIncrement(int setting);
// The blocks of time-of-day slots in use: 0 (no groups) for a setting of 0 or less, at most 3.
int PosTimeOfDayBlocks(int setting);
// The time-of-day slot of an entry (minutes since midnight / increment); -1 when it lies beyond the
// last whole slot of the day.
int GetTimeOfDaySlot(const CKLXDateTime& entry, int increment);

// Minutes from entry to exit, as the duration groups measure them (a 32-bit float), and the bucket
// 0..8 they fall into.
float GetPosDurationMinutes(const CPosRec& p);
int GetDurationBucket(float minutes);

// The name of a group type ("Long/Short" .. "DaySeq"; "New" for any other number) into out; its length.
int GetGroupTypeName(int type, CTxt& out);
// The value text of group j of the fixed types (1, 4, 5, 6, 7, 13); key is the list entry for
// the types 8 to 12 (a YYYYMMDD date). For type 4, blocks and increment give the slot layout.
int GetGroupValueText(int type, int j, int key, int blocks, int increment, CTxt& out);

// A fixed-width text field (symbol, label) lower-cased in its ASCII letters: the key under which
// the grouping compares names ignoring case.
std::string PosLowerKey(const char* field, size_t width);
