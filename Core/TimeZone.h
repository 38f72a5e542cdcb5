#pragma once
// The machine's time zone, replaceable so that tests give the same answers in every zone.
//
// The Windows builds read the zone from the system (GetTimeZoneInformation), the native build from
// the tz database through the C library (localtime_r / mktime, following TZ). A test fixes a zone
// with KlxSetFixedTimeZone; its rules then answer every question below on every platform.
// Times are seconds since 1970-01-01; a "local" number counts the local wall time as if it were UTC.
#include <cstdint>

// One daylight-saving change in the form the Windows zone record keeps it: in month 1..12, the
// week-th (1..5, 5 = last) weekday (0 Sunday .. 6) of the month, at hour:minute local wall time;
// or, when day is above 0, on that day of the month.
struct KlxZoneChange {
    int month = 0;
    int week = 0;
    int weekday = 0;
    int hour = 0;
    int minute = 0;
    int day = 0;
};

// A zone as fixed yearly rules. Minutes, with UTC = local + bias (New York: bias 300).
struct KlxTimeZoneRules {
    int biasMin = 0;
    int standardBiasMin = 0;     // added to bias in standard time (0 in practice)
    int daylightBiasMin = -60;   // added to bias while daylight saving is in force
    KlxZoneChange standardDate;  // back to standard time; month 0: the zone keeps no daylight saving
    KlxZoneChange daylightDate;  // start of daylight saving
};

// The zone at the current instant of the clock (Core/Clock.h).
struct KlxTimeZoneNow {
    int valid = 0;  // 0 when the machine's zone data cannot be read (all else 0 then)
    int biasMin = 0;
    int standardBiasMin = 0;
    int daylightBiasMin = 0;
    int hasDaylight = 0;  // 0 when the zone keeps no daylight saving
    int inDaylight = 0;   // 1 while daylight saving is in force
    // The bias in force now (the Windows ActiveTimeBias).
    int ActiveBiasMin() const {
        return biasMin + (inDaylight ? daylightBiasMin : hasDaylight ? standardBiasMin : 0);
    }
};

KlxTimeZoneNow KlxTimeZoneState();
int64_t KlxUtcToLocal(int64_t utcSec);
// A local wall time that a change skips is read as standard time; one that it repeats as
// daylight time (as the C library's mktime does).
int64_t KlxLocalToUtc(int64_t localSec);

// US Eastern time minus UTC in seconds as the machine's daylight-saving state gives it:
// (bias - active bias - 300) minutes, so -18000, or -14400 while the machine keeps daylight saving
// time (whatever its own zone); -18000 when the zone cannot be read.
int KlxEasternUtcOffsetSec();

void KlxSetFixedTimeZone(const KlxTimeZoneRules& rules);
void KlxUseSystemTimeZone();

// Rules of a few zones, for tests and defaults (rules in force since 2007 and 1996).
KlxTimeZoneRules KlxZoneRulesUtc();
KlxTimeZoneRules KlxZoneRulesUsEastern();
KlxTimeZoneRules KlxZoneRulesCentralEurope();

// The rules' answers, also used by the Windows side with the system's own rules.
int KlxRulesInDaylight(const KlxTimeZoneRules& rules, int64_t utcSec);
int64_t KlxRulesUtcToLocal(const KlxTimeZoneRules& rules, int64_t utcSec);
int64_t KlxRulesLocalToUtc(const KlxTimeZoneRules& rules, int64_t localSec);
