#pragma once
// English month and weekday names of the date texts (KLXDateTimeText.cpp).

extern const char* const kKlxMonthAbbr[12];   // "Jan" .. "Dec"
extern const char* const kKlxMonthName[12];   // "January" .. "December"
extern const char* const kKlxWeekDayAbbr[7];  // "Sun" .. "Sat"
extern const char* const kKlxWeekDayName[7];  // "Sunday" .. "Saturday", Wednesday as "Wednsday"
