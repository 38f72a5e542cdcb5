#pragma once
// The six bytes of a date and time as binary files store them: years since 1900, month, day,
// hour, minute, second.
#include "Core/KLXDateTime.h"

inline void PutDateTime(unsigned char* p, const CKLXDateTime& dt) {
    p[0] = dt.year;
    p[1] = dt.month;
    p[2] = dt.day;
    p[3] = dt.hour;
    p[4] = dt.minute;
    p[5] = dt.second;
}

inline void GetDateTime(const unsigned char* p, CKLXDateTime& dt) {
    dt.year = p[0];
    dt.month = p[1];
    dt.day = p[2];
    dt.hour = p[3];
    dt.minute = p[4];
    dt.second = p[5];
}
