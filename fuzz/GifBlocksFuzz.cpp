// The GIF block walk over any bytes: it must stay within the data and every frame it reports must
// lie inside it, in order.
#include "ui/GifBlocks.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGifBlocks walk;
    if (!walk.Walk(data, size)) return 0;
    size_t previous = walk.HeaderSize();
    for (size_t i = 0; i < walk.Frames().size(); ++i) {
        const SGifFrameSpan& f = walk.Frames()[i];
        if (f.start < previous || f.end <= f.start || f.end > size) __builtin_trap();
        previous = f.end;
        if (walk.FrameImage(data, i).size() != walk.HeaderSize() + (f.end - f.start) + 1) __builtin_trap();
    }
    return 0;
}
