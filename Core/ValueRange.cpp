#include "Core/ValueRange.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/PtrArray.h"
#include "Core/Txt.h"

namespace {

// 1 when added, 0 when among the first `known` values, -1 when the list is full.
int AddNew(float v, SFltArray& values, int known, int maxValues) {
    for (int i = 0; i < known; ++i)
        if (values.GetAt(i) == v) return 0;
    if (values.GetSize() >= maxValues) return -1;
    values.Add(v);
    return 1;
}

int TooMany(int maxValues, const char* context, CTxt& msg) {
    msg.Format("Too many values (more than %d) in %s", maxValues, context ? context : "");
    return -1;
}

}  // namespace

int AddValueItem(const char* item, SFltArray& values, int maxValues, const char* context, CTxt& msg) {
    if (!item) return 0;
    const char* arrow = std::strchr(item, '>');
    if (!arrow) {
        const int r = AddNew(static_cast<float>(std::atof(item)), values, values.GetSize(), maxValues);
        return r < 0 ? TooMany(maxValues, context, msg) : r;
    }
    const float a = static_cast<float>(std::atof(item));
    const float b = static_cast<float>(std::atof(arrow + 1));
    const char* slash = std::strchr(item, '/');
    float step = slash ? static_cast<float>(std::atof(slash + 1)) : 0.0f;
    if (step == 0.0f) step = b > a ? 1.0f : -1.0f;
    else if ((b > a && step < 0.0f) || (b < a && step > 0.0f)) step = -step;

    // The range's own values differ from each other (each step moves the value): only the values
    // the list held before are looked through.
    const int known = values.GetSize();
    int added = 0;
    for (float v = a; step > 0.0f ? v <= b : v >= b;) {
        const int r = AddNew(v, values, known, maxValues);
        if (r < 0) return TooMany(maxValues, context, msg);
        added += r;
        const float next = v + step;
        if (next == v) break;  // the step is below the float spacing here: the value stays put
        v = next;
    }
    return added;
}
