// The converter's CSV parsers read broker files and trade lists from outside: the first byte picks
// the parser (broker CSV, CSV1, CSV2, CSV3), the rest is the file. Every line written is a whole
// transaction line, and the conversion of what was read runs to its end.
#include <cstddef>
#include <cstdint>

#include "QuindleFuzzSupport.h"
#include "positions/QuindleConv.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuindleFuzzInit("klx-quindle-csv-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kTypes[] = {"IBCSV", "CSV1", "CSV2", "CSV3"};
    const std::string path = QuindleFuzzWrite("Input.csv", data + 1, size - 1);
    CQuindleConv conv;
    CTxt msg;
    conv.SetType(kTypes[data[0] % 4], msg);
    conv.AddFile(path.c_str(), msg);
    QuindleCheckLines(conv.GetLines());
    conv.Finish(msg);
    return 0;
}
