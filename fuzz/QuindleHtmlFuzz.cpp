// The converter's HTML statement parsers read broker pages from outside: the first byte picks the
// statement (activity, yearly, daily), the rest is the page. Rows with missing cells, sections in
// any order and odd numbers must give whole transaction lines and nothing else.
#include <cstddef>
#include <cstdint>

#include "QuindleFuzzSupport.h"
#include "positions/QuindleConv.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuindleFuzzInit("klx-quindle-html-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kTypes[] = {"IB", "IBYR", "IBDAY"};
    const std::string path = QuindleFuzzWrite("Input.htm", data + 1, size - 1);
    CQuindleConv conv;
    CTxt msg;
    conv.SetType(kTypes[data[0] % 3], msg);
    conv.AddFile(path.c_str(), msg);
    QuindleCheckLines(conv.GetLines());
    return 0;
}
