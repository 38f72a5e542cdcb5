#pragma once
// Constants shared by every component.
#include <cstdint>

// Marks a missing value in calculations, chart data and library results (bit pattern 0x4E6E6B28).
constexpr float EMPTY_VALUE = 1e9f;

// The system's own fixed number, the same in every deliverable: the base of [SYS] Peak (a value at
// or above it switches the peak statistics on), the default bar volume of the recorders, the first
// argument of the image converter and, negated, the special response factors of the adaptive
// average. Exactly representable as a float, so float defaults built from it stay this value.
constexpr int32_t SYSTEM_MARKER = 31415926;
static_assert(static_cast<int32_t>(static_cast<float>(SYSTEM_MARKER)) == SYSTEM_MARKER,
              "SYSTEM_MARKER survives a float");
