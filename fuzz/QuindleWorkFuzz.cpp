// A work file is text the user may edit: the normaliser, the holding matcher and the report run on
// whatever it holds. Every closed holding becomes one position, and the position file, when one is
// written, reads back with them all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "QuindleFuzzSupport.h"
#include "positions/PosSet.h"
#include "positions/QuindleConv.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuindleFuzzInit("klx-quindle-work-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = QuindleFuzzWrite("Input.txt", data, size);
    std::remove((QuindleFuzzFolder() + "/Input.qonl").c_str());
    CQuindleConv conv;
    CTxt msg;
    conv.SetType("WRK", msg);
    conv.AddFile(path.c_str(), msg);
    const int r = conv.Finish(msg);
    const int positions = conv.GetPosSet().GetPosCount();
    if (r == 0) {
        CPosSet back;
        CTxt error;
        if (back.LoadZVM((QuindleFuzzFolder() + "/Input.qonl").c_str(), error, 0, 0) != positions) std::abort();
    } else if (r == CQuindleConv::kNoPositions && positions != 0) {
        std::abort();
    }
    return 0;
}
