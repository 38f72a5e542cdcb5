/*
 * Moves values between caller pointers and local copies, with each access to the caller's memory
 * run inside BtGuarded so that a fault becomes a false return. Null is refused beforehand, and
 * strings are measured and copied in two separate guarded steps.
 */
#include "indicators/CallerMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backtest/FaultGuard.h"
#include "indicators/KLX_FUNC1.h"

bool FnReadText(const char* p, std::string& out) {
    out.clear();
    if (!p) return false;
    size_t n = 0;
    uint32_t fault = 0;
    if (!BtGuarded([&] { n = strlen(p); }, &fault)) return false;
    std::string copy(n, '\0');  // allocated outside the step: a fault leaves nothing behind
    if (!BtGuarded([&] { memcpy(copy.data(), p, n); }, &fault)) return false;
    out.swap(copy);
    return true;
}

bool FnReadName(const char* p, std::string& out) {
    if (FnReadText(p, out) && !CBtText::TooLong(out)) return true;
    out.clear();
    return false;
}

bool FnReadInt(const int* p, int& out) {
    if (!p) return false;
    // Read into a local first, so out keeps its old value on failure.
    int v = 0;
    uint32_t fault = 0;
    if (!BtGuarded([&] { v = *p; }, &fault)) return false;
    out = v;
    return true;
}

bool FnReadSlots(const void* block, int count, float* out) {
    if (!block) return false;
    uint32_t fault = 0;
    return BtGuarded(
        [&] {
            const auto* bytes = static_cast<const unsigned char*>(block);
            // Slots are 8 bytes apart but only 4 are used: slot 2 is bytes 16 to 19. A fault
            // midway leaves the earlier elements of out filled.
            for (int i = 0; i < count; ++i) memcpy(&out[i], bytes + 8 * i, sizeof(float));
        },
        &fault);
}

bool FnWriteFloat(float* p, float v) {
    if (!p) return false;
    uint32_t fault = 0;
    return BtGuarded([&] { *p = v; }, &fault);
}

bool FnWriteInt(int* p, int v) {
    if (!p) return false;
    uint32_t fault = 0;
    return BtGuarded([&] { *p = v; }, &fault);
}

bool FnWriteSlot(void* block, int slot, float v) {
    if (!block) return false;
    uint32_t fault = 0;
    return BtGuarded([&] { memcpy(static_cast<unsigned char*>(block) + 8 * slot, &v, sizeof v); }, &fault);
}

bool FnWriteErrorText(char* dst, const char* text) {
    if (!dst) return false;
    if (!text) text = "";
    // The buffer needs room for the cut text plus its zero.
    const size_t n = std::min(strlen(text), static_cast<size_t>(FN_ERROR_TEXT_MAX));
    uint32_t fault = 0;
    return BtGuarded(
        [&] {
            memcpy(dst, text, n);
            dst[n] = 0;
        },
        &fault);
}

int FnSlotInt(float v) {
    if (std::isnan(v)) return 0;
    // As a float this constant rounds to 2147483648, so >= stops the first value an int cannot
    // hold; casting it would be undefined. In range, 2.9 gives 2 and -2.9 gives -2; NaN gives 0.
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}
