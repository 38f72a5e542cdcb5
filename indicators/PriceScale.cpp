// KLX_F_PrcNorm: five integer prices scaled by a factor in place.
#include "Core/StrUtil.h"
#include "indicators/CallerMemory.h"
#include "indicators/KLX_FUNC1.h"

int KLX_FN_CC KLX_F_PrcNorm(float factor, int* p1, int* p2, int* p3, int* p4, int* p5) {
    int* const prices[5] = {p1, p2, p3, p4, p5};
    int values[5];
    // All five are read before the first is written, so an unreadable pointer leaves every price
    // as it was.
    for (int i = 0; i < 5; ++i)
        if (!FnReadInt(prices[i], values[i])) return -1;
    // The negated test also catches NaN, which leaves the prices unscaled.
    if (!(factor > 0) || factor == 1.0f) return 0;
    for (int i = 0; i < 5; ++i)
        if (!FnWriteInt(prices[i], RoundToInt(factor * static_cast<float>(values[i]), 1))) return -1;
    return 0;
}
