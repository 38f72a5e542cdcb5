// The binary record of a text (count, characters, zero) read from untrusted bytes, from memory and
// from a file stream, record after record as a binary file holds them.
#include "Core/Txt.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTxt t;
    size_t at = 0;
    while (at < size) {
        int used = t.BinaryRead(data + at, size - at);
        if (used <= 0) break;
        if (static_cast<size_t>(t.GetLength()) + 1 + 4 != static_cast<size_t>(used)) __builtin_trap();
        at += static_cast<size_t>(used);
    }
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    while (t.BinaryRead(f) == 0) {
        if (t.GetData()[t.GetLength()] != 0) __builtin_trap();
    }
    std::fclose(f);
    return 0;
}
