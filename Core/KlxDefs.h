#pragma once
// Constants shared by every component.

// Marks a missing value in calculations, chart data and library results (bit pattern 0x4E6E6B28).
constexpr float EMPTY_VALUE = 1e9f;
