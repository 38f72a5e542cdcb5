#pragma once
// Day counts of the proleptic Gregorian calendar, for clocks, zones and date values.
#include <cstdint>

// Floor division (negative seconds belong to the day before).
constexpr int64_t KlxFloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of y-m-d. Months outside 1..12 carry into the year and a day of 0 or
// beyond the month's end carries into the next month, as the C library's mktime does.
constexpr int64_t KlxDaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y += KlxFloorDiv(m - 1, 12);
    m = m - 1 - KlxFloorDiv(m - 1, 12) * 12 + 1;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct KlxCivilDate {
    int year;
    int month;    // 1..12
    int day;      // 1..31
    int weekday;  // 0 Sunday .. 6 Saturday
};

// The date of a day count since 1970-01-01.
constexpr KlxCivilDate KlxCivilFromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    const int weekday = static_cast<int>((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    return {year, month, day, weekday};
}
