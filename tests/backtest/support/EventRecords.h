#pragma once
// Reads event files back by the layout of the walk-forward event records: 52 bytes, then one float
// per input, little-endian.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bttest {

struct Event {
    int date = 0;  // YYYYMMDD
    int time = 0;  // HHMMSS
    int32_t volume = 0;
    float entry = 0, exit = 0, value6 = 0, kind = 0;
    int32_t zero = 0, check = 0;
    float value7 = 0, high = 0, low = 0;
    int32_t inputField = 0;
    std::vector<float> inputs;
};

inline uint32_t U32(const unsigned char* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline float F32(const unsigned char* p) {
    const uint32_t u = U32(p);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// Every record of the file content; n inputs per record (the closing record has as many).
inline std::vector<Event> ParseEvents(const std::string& bytes, int n, bool* ok = nullptr) {
    std::vector<Event> out;
    const size_t size = 52 + 4 * static_cast<size_t>(n);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (ok) *ok = bytes.size() % size == 0;
    for (size_t at = 0; at + size <= bytes.size(); at += size) {
        const unsigned char* r = p + at;
        Event e;
        if (r[0] != 0xFF || r[1] != 0xFE) {
            if (ok) *ok = false;
        }
        e.date = (1900 + r[2]) * 10000 + r[3] * 100 + r[4];
        if (r[2] == 0 && r[3] == 0 && r[4] == 0) e.date = 0;
        e.time = r[5] * 10000 + r[6] * 100 + r[7];
        e.volume = static_cast<int32_t>(U32(r + 8));
        e.entry = F32(r + 12);
        e.exit = F32(r + 16);
        e.value6 = F32(r + 20);
        e.kind = F32(r + 24);
        e.zero = static_cast<int32_t>(U32(r + 28));
        e.check = static_cast<int32_t>(U32(r + 32));
        e.value7 = F32(r + 36);
        e.high = F32(r + 40);
        e.low = F32(r + 44);
        e.inputField = static_cast<int32_t>(U32(r + 48));
        for (int i = 0; i < n; ++i) e.inputs.push_back(F32(r + 52 + 4 * i));
        out.push_back(e);
    }
    return out;
}

}  // namespace bttest
