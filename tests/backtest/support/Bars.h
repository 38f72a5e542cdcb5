#pragma once
// Bars of a small hand-made run: the bar record that the recorders take, and the 30 values of the
// platform array arrKLXBTVal that carry the same bar.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backtest/BtDefs.h"

namespace bttest {

struct TestBar {
    int date = 1240102;  // YYYMMDD
    int time = 935;      // HHMM
    float open = 4800.0f, high = 4802.0f, low = 4799.0f, close = 4801.0f, volume = 1500.0f;
    int barNumber = 1;
    float pos = 0, second = 0, avg = 0, exit = 0;
    int lastBar = 0;
    float signed23 = 0, x1 = 0;

    std::vector<float> Record(int platformNumber = 7) const {
        std::vector<float> r(BT_RECORD_SIZE, 0.0f);
        r[BT_POS_VOLUME] = pos;
        r[BT_SECOND_VOLUME] = second;
        r[BT_AVG_ENTRY] = avg;
        r[BT_EXIT_PRICE] = exit;
        r[BT_VALUE6] = 1.0f;
        r[BT_VALUE7] = 2.5f;
        r[BT_MIN_MOVE] = 0.25f;
        r[BT_POINT_VALUE] = 50.0f;
        r[BT_LAST_BAR] = static_cast<float>(lastBar);
        r[BT_BAR_NUMBER] = static_cast<float>(barNumber);
        r[BT_BAR_TYPE] = 1;
        r[BT_BAR_INTERVAL] = 5;
        r[BT_DATE] = static_cast<float>(date);
        r[BT_TIME] = static_cast<float>(time);
        r[BT_OPEN] = open;
        r[BT_HIGH] = high;
        r[BT_LOW] = low;
        r[BT_CLOSE] = close;
        r[BT_VOLUME] = volume;
        r[BT_X1] = x1;
        r[BT_SIGNED23] = signed23;
        r[BT_PLATFORM_NUMBER] = static_cast<float>(platformNumber);
        return r;
    }
    // arrKLXBTVal: 0 input count, 1..14 entries 0..13, 15 run kind, 16..25 entries 14..23,
    // 26 entry 25, 27..29 not used.
    std::vector<float> Values(int nInputs, int runKind) const {
        const std::vector<float> r = Record(0);
        std::vector<float> v(30, 0.0f);
        v[0] = static_cast<float>(nInputs);
        for (int i = 1; i <= 14; ++i) v[static_cast<size_t>(i)] = r[static_cast<size_t>(i - 1)];
        v[15] = static_cast<float>(runKind);
        for (int i = 16; i <= 25; ++i) v[static_cast<size_t>(i)] = r[static_cast<size_t>(i - 2)];
        v[26] = r[BT_REVERSAL_EXIT];
        v[27] = v[28] = v[29] = 99.0f;
        return v;
    }
};

// Four bars of 2024-01-02 from 09:35, five minutes apart: flat, long 2 at 4801.25, long, flat at
// 4805.5 on the last bar.
inline std::vector<TestBar> FourBars() {
    std::vector<TestBar> bars(4);
    for (int i = 0; i < 4; ++i) {
        bars[i].time = 935 + 5 * i;
        bars[i].barNumber = i + 1;
        bars[i].open = 4800.0f + i;
        bars[i].high = 4802.0f + i;
        bars[i].low = 4799.0f + i;
        bars[i].close = 4801.0f + i;
        bars[i].volume = 1500.0f + 100 * i;
    }
    bars[1].pos = 2;
    bars[1].avg = 4801.25f;
    bars[2].pos = 2;
    bars[2].avg = 4801.25f;
    bars[3].exit = 4805.5f;
    bars[3].lastBar = 1;
    return bars;
}

// The bar lines of FourBars in a definition file.
inline std::string FourBarLines() {
    return "20240102,093500,  4800.0000,  4802.0000,  4799.0000,  4801.0000,     1500,     1\r\n"
           "20240102,094000,  4801.0000,  4803.0000,  4800.0000,  4802.0000,     1600,     2\r\n"
           "20240102,094500,  4802.0000,  4804.0000,  4801.0000,  4803.0000,     1700,     3\r\n"
           "20240102,095000,  4803.0000,  4805.0000,  4802.0000,  4804.0000,     1800,     4\r\n";
}

// An event record written field by field from the layout (independent of the library's encoder).
struct ExpectedEvent {
    int year = 124, month = 1, day = 2, hour = 0, minute = 0, second = 0;
    int32_t volume = 0;
    float entry = 0, exit = 0, value6 = 1.0f, kind = 0;
    int32_t check = 0;
    float value7 = 2.5f, high = 0, low = 0;
    int32_t inputField = 0;
    std::vector<float> inputs;

    std::string Bytes() const {
        std::string b;
        auto u8 = [&](int v) { b.push_back(static_cast<char>(v & 0xFF)); };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) u8(static_cast<int>(v >> (8 * i)));
        };
        auto f32 = [&](float f) {
            uint32_t u;
            memcpy(&u, &f, 4);
            u32(u);
        };
        u8(0xFF);
        u8(0xFE);
        for (int v : {year, month, day, hour, minute, second}) u8(v);
        u32(static_cast<uint32_t>(volume));
        f32(entry);
        f32(exit);
        f32(value6);
        f32(kind);
        u32(0);
        u32(static_cast<uint32_t>(check));
        f32(value7);
        f32(high);
        f32(low);
        u32(static_cast<uint32_t>(inputField));
        for (float f : inputs) f32(f);
        return b;
    }
};

}  // namespace bttest
