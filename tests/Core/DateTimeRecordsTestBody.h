#pragma once
// The test of the Windows time records, compiled with the system's own records under Windows
// (DateTimeRecordsTest_win.cpp) and with the native stand-ins elsewhere (DateTimeRecordsTest_posix.cpp).
#include "DateTimeTestSupport.h"

using DateTimeRecords = DateTimeTest;

TEST_F(DateTimeRecords, SystemTimeAndFileTime) {
    SYSTEMTIME st{};
    DT(20240315, 93000).GetSYSTEMTIME(&st);
    EXPECT_EQ(2024, st.wYear);
    EXPECT_EQ(3, st.wMonth);
    EXPECT_EQ(15, st.wDay);
    EXPECT_EQ(5, st.wDayOfWeek);
    EXPECT_EQ(9, st.wHour);
    EXPECT_EQ(30, st.wMinute);
    EXPECT_EQ(0, st.wSecond);
    EXPECT_EQ(0, st.wMilliseconds);
    CKLXDateTime v;
    EXPECT_EQ(0, v.SetDT(&st));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    st.wDay = 31;
    st.wMonth = 2;
    EXPECT_EQ(-1, v.SetDT(&st));
    st.wYear = 1800;
    EXPECT_EQ(-1, v.SetDT(&st));

    // 2024-03-15 13:30:00 UTC is 09:30:00 in New York.
    const uint64_t ticks = (uint64_t(1710509400) + 11644473600ull) * 10000000ull;
    FILETIME ft{};
    ft.dwLowDateTime = static_cast<uint32_t>(ticks);
    ft.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    EXPECT_EQ(0, v.SetDT(&ft));
    EXPECT_EQ("20240315 09:30:00", Show(v));
    EXPECT_EQ(0, v.SetDTUnix(1710509400 + 86400 * 200));
    EXPECT_EQ("20241001 09:30:00", Show(v));
    EXPECT_EQ(0, v.SetDTUnix(1710509400 + 86400 * 250));
    EXPECT_EQ("20241120 08:30:00", Show(v));  // standard time again

    SYSTEMTIME a{}, b{};
    DT(20240315, 93000).GetSYSTEMTIME(&a);
    DT(20240315, 93002).GetSYSTEMTIME(&b);
    a.wMilliseconds = 250;
    b.wMilliseconds = 100;
    EXPECT_FLOAT_EQ(1.85f, CKLXDateTime::GetDiffSecsSYS(&a, &b));
    // Without b: the UTC now, 2024-03-15 13:30:00.000.
    EXPECT_FLOAT_EQ(4 * 3600.0f - 0.25f, CKLXDateTime::GetDiffSecsSYS(&a, nullptr));
}
