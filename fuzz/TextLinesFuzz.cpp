// Outside text through the line reader and the text array's splitters and key|value lookup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Core/LineReader.h"
#include "Core/TxtArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1000000) return 0;
    std::vector<char> block(data, data + size);
    if (bgetlSetRam(block.data(), static_cast<int>(size)) == 0) {
        char line[64];
        while (bgetl(line, sizeof line) >= 0) {
        }
        bgetlResetRam();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);  // stops at the first zero byte
    CTxtArray a;
    a.LoadFromTxt(text.c_str());
    a.LoadFromFields(text.c_str(), ',', 0);
    a.LoadFromFields(text.c_str(), ' ', 0);
    a.Sort();
    CTxt value;
    a.FindValue(a.GetSize() > 0 ? a.GetAtTxt(0) : "key", value, 1);
    a.AddCnt(text.c_str());
    return 0;
}
