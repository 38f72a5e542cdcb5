#pragma once
// Shared fixture of the date and time tests: a fixed clock, a fixed zone and the captured log lines.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Core/Clock.h"
#include "Core/DateTimeTrace.h"
#include "Core/KLXDateTime.h"
#include "Core/TimeZone.h"
#include "Core/ClockAt.h"

inline std::vector<std::string>& CapturedDateTimeLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void CaptureDateTimeLine(const char* category, int level, const char* text) {
    CapturedDateTimeLines().push_back(std::string(category) + "|" + std::to_string(level) + "|" + text);
}

inline CKLXDateTime DT(uint32_t date, uint32_t time = 0) {
    CKLXDateTime v;
    v.SetDT(date, time);
    return v;
}

// The address of a temporary value, for members that take a pointer (valid to the end of the statement).
inline const CKLXDateTime* P(const CKLXDateTime& v) { return &v; }

// "YYYYMMDD hh:mm:ss" of the fields as they stand (format 0 without the text layer).
inline std::string Show(const CKLXDateTime& v) {
    char b[40];
    snprintf(b, sizeof b, "%04d%02d%02d %02d:%02d:%02d", v.GetYear(), v.month, v.day, v.hour, v.minute,
             v.second);
    return b;
}

// Now is Friday 2024-03-15 09:30:00 in New York (daylight saving time: UTC is 4 hours ahead).
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        KlxSetFixedTimeZone(KlxZoneRulesUsEastern());
        KlxSetFixedClock(ClockAt(2024, 3, 15, 9, 30, 0), 240);
        CapturedDateTimeLines().clear();
        KlxSetDateTimeTraceSink(&CaptureDateTimeLine);
    }
    void TearDown() override {
        KlxSetDateTimeTraceSink(nullptr);
        KlxUseSystemClock();
        KlxUseSystemTimeZone();
    }
    static const std::vector<std::string>& Lines() { return CapturedDateTimeLines(); }
};
