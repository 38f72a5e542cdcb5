// Delimited texts and escaped texts from untrusted input: field extraction with every range form,
// placeholders, and the web, line-end and hex decoders.
#include "Core/StrFld.h"
#include "Core/Txt.h"
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    char delim = static_cast<char>(data[0]);
    int from = static_cast<int8_t>(data[1]);
    int to = static_cast<int8_t>(data[2]);
    int outSize = 1 + data[3] % 64;
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    const char* s = text.c_str();  // stops at the first zero, as every caller's text does

    char out[64];
    int n = strfld(s, delim, from, to, out, outSize);
    if (n >= outSize || (n >= 0 && out[n] != 0)) __builtin_trap();
    strfldCount(s, delim);
    strfldInt(s, delim, from);

    CTxt t(s);
    t.FillPlaceHolder(s, from & 1, delim);
    CTxt web(s), escaped(s), hex(s);
    web.ConvHTM2TXT();
    escaped.ConvCRLF(to & 1);
    hex.ConvHex(0);
    hex.ConvHex(1);
    return 0;
}
