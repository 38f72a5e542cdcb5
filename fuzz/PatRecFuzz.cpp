// Pattern definition lines written by users: each line read as a step, then the steps evaluated
// over a short series with gaps, so that every operation, object and condition the input names
// runs on points.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/KLXDateTime.h"
#include "Core/KlxDefs.h"
#include "Core/PatRec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPatRec rec;
    CTxt error;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        rec.AddStep(text.substr(pos, end - pos).c_str(), ++lineNo, error);
        pos = end + 1;
    }
    CKLXDateTime time;
    time.SetDT(20240305u, 93000u);
    float out = 0;
    for (int i = 0; i < 64; ++i) {
        const float y = (i % 13 == 7) ? EMPTY_VALUE : static_cast<float>((i * 37) % 23) - 5;
        rec.CalcPat(y - 1, y, y + 1, (i % 11 == 3) ? nullptr : &time, &out);
        time.ShiftTime(60);
    }
    return 0;
}
