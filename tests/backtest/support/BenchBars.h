#pragma once
// The bars of the recorder benchmarks: one-minute bars of a session from 09:30 on market days from
// 2000-01-03, with a position that changes every 50 bars.
#include <vector>

#include "Core/KLXDateTime.h"
#include "backtest/BtDefs.h"

namespace bttest {

constexpr int kBenchMinutesPerDay = 390;

// Market days as YYYMMDD, enough for `bars` bars.
inline std::vector<int> BenchDays(int bars) {
    std::vector<int> out;
    CKLXDateTime d;
    d.SetDT(20000103, 0);
    while (static_cast<int>(out.size()) * kBenchMinutesPerDay < bars + kBenchMinutesPerDay) {
        out.push_back(d.GetDate(0) - 19000000);
        d.ShiftDate(1, 1);
    }
    return out;
}

// Bar i of a run of `bars` bars into the record r.
inline void MakeBenchBar(const std::vector<int>& days, int i, int bars, float* r) {
    const int day = i / kBenchMinutesPerDay, minute = 570 + i % kBenchMinutesPerDay;
    const float base = 4000.0f + static_cast<float>(i % 997) * 0.25f;
    r[BT_POS_VOLUME] = (i / 50) % 3 == 1 ? 2.0f : ((i / 50) % 3 == 2 ? -1.0f : 0.0f);
    r[BT_AVG_ENTRY] = base;
    r[BT_EXIT_PRICE] = base + 1.0f;
    r[BT_MIN_MOVE] = 0.25f;
    r[BT_POINT_VALUE] = 50.0f;
    r[BT_LAST_BAR] = i == bars - 1 ? 1.0f : 0.0f;
    r[BT_BAR_NUMBER] = static_cast<float>(i + 1);
    r[BT_BAR_TYPE] = 1;
    r[BT_BAR_INTERVAL] = 1;
    r[BT_DATE] = static_cast<float>(days[static_cast<size_t>(day)]);
    r[BT_TIME] = static_cast<float>(minute / 60 * 100 + minute % 60);
    r[BT_OPEN] = base;
    r[BT_HIGH] = base + 2.0f;
    r[BT_LOW] = base - 1.5f;
    r[BT_CLOSE] = base + 0.5f;
    r[BT_VOLUME] = static_cast<float>(1000 + i % 500);
}

// The plain loop the recorders are measured against: the same bar lines through snprintf into one
// file with a buffer of 1 MB. Returns false when the file cannot be written.
inline bool WritePlainBarLines(const char* path, const std::vector<int>& days, int bars) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    setvbuf(f, nullptr, _IOFBF, 1 << 20);
    float r[BT_RECORD_SIZE] = {};
    char line[256];
    for (int i = 0; i < bars; ++i) {
        MakeBenchBar(days, i, bars, r);
        const int date = static_cast<int>(r[BT_DATE]) + 19000000, time = static_cast<int>(r[BT_TIME]) * 100;
        const int n = snprintf(line, sizeof line, "%08d,%06d,%11.*f,%11.*f,%11.*f,%11.*f,%9.0f,%6u\r\n", date,
                               time, 4, r[BT_OPEN], 4, r[BT_HIGH], 4, r[BT_LOW], 4, r[BT_CLOSE], r[BT_VOLUME],
                               static_cast<unsigned>(r[BT_BAR_NUMBER]));
        fwrite(line, 1, static_cast<size_t>(n), f);
    }
    return fclose(f) == 0;
}

}  // namespace bttest
