/*
 * Sets the clock through SetLocalTime, which takes local time, so nothing is converted to UTC
 * here.
 */
#include "Core/MachineClock.h"
#include "Core/Txt.h"
#include "Core/WinPrelude.h"

int SystemSetLocalClock(const KlxClockTime& t, CTxt& errText) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    // SetLocalTime ignores the weekday and goes by the date.
    st.wDayOfWeek = static_cast<WORD>(t.weekday);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    st.wMilliseconds = static_cast<WORD>(t.millisecond);
    if (SetLocalTime(&st)) return 0;
    // Read before any other call can replace the last error.
    const int error = static_cast<int>(GetLastError());
    errText.GetSysErrMsg();
    return error ? error : -1;
}
