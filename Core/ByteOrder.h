#pragma once
// Little-endian reads and writes of fixed-width values in byte buffers: the one way the binary
// records of the system's files are encoded, whatever the host's byte order or the compiler's layout
// of the record in memory.
#include <bit>
#include <cstdint>
#include <cstring>

inline void PutLE16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline uint16_t GetLE16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (static_cast<unsigned>(p[1]) << 8));
}

inline void PutLE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t GetLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void PutLEInt32(unsigned char* p, int32_t v) { PutLE32(p, static_cast<uint32_t>(v)); }
inline int32_t GetLEInt32(const unsigned char* p) { return static_cast<int32_t>(GetLE32(p)); }

// IEEE 754 single precision, bit pattern kept exactly (NaN payloads included).
inline void PutLEFloat(unsigned char* p, float v) { PutLE32(p, std::bit_cast<uint32_t>(v)); }
inline float GetLEFloat(const unsigned char* p) { return std::bit_cast<float>(GetLE32(p)); }

// Characters of a fixed-width text field: up to its first zero byte, or the whole width.
inline int FieldLen(const char* field, int size) {
    const void* end = std::memchr(field, 0, static_cast<size_t>(size));
    return end ? static_cast<int>(static_cast<const char*>(end) - field) : size;
}
