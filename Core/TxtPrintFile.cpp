// CTxt::PrintFile: a readable dump of a binary file, a diagnostic for record layouts.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Core/FileUtil.h"
#include "Core/Txt.h"

namespace {

// Taking an unsigned char makes bytes from 128 up compare as large values, so they become '?', as
// do tabs and line breaks, which keeps each record on one line.
char Shown(unsigned char c) { return (c >= 32 && c <= 126) ? static_cast<char>(c) : '?'; }

}  // namespace

// Reads the whole file into memory, then writes the dump beside it under a name built from the
// source path, the extension "txt" and the record length. On success this text becomes the dump's
// path and 0 is returned; on a negative result it holds the error message instead.
int CTxt::PrintFile(const char* path, int recordLength, int withPos) {
    const std::string src = path ? path : "";  // path may live in this very text
    const int size = FileSize(src.c_str());
    if (size < 1) {
        Format("Empty or missing file %s (%d)", src.c_str(), size);
        return -1;
    }
    // Records of 1, 2 or 4 bytes; any other length dumps single bytes.
    const int rl = (recordLength == 2 || recordLength == 4) ? recordLength : 1;
    std::vector<unsigned char> data(static_cast<size_t>(size) + 4, 0);  // a short last record reads zeros
    FILE* in = fopen(src.c_str(), "rb");
    if (!in) {
        Format("Cannot open file %s (%s)", src.c_str(), strerror(errno));
        return -2;
    }
    const size_t got = fread(data.data(), 1, static_cast<size_t>(size), in);
    fclose(in);
    if (got != static_cast<size_t>(size)) {
        Format("Read error in workspace file %s", src.c_str());
        return -3;
    }

    CTxt dumpPath(src.c_str());
    dumpPath.MakeFileExt("txt");
    char lengthTxt[16];
    snprintf(lengthTxt, sizeof lengthTxt, "%d", rl);
    dumpPath.AddToFn(lengthTxt, 1);
    FILE* out = fopen(dumpPath, "wb");
    if (!out) {
        Format("Cannot open file %s (%s)", dumpPath.GetData(), strerror(errno));
        return -2;
    }
    fprintf(out, "FILE:\t%s\r\n", src.c_str());
    fprintf(out, "\r\nLENGTH=%d:\r\n", rl);
    for (int off = 0; off < size; off += rl) {
        // Record lengths 1, 2 and 4 all divide 1000, so no position marker is stepped over.
        if (off % 1000 == 0) fprintf(out, "POS%d:\r\n", off);
        char pos[32] = "";
        if (withPos == 1) snprintf(pos, sizeof pos, "[%9d]: ", off);
        const unsigned char* b = &data[static_cast<size_t>(off)];
        uint32_t v = 0;
        // Starts at the highest byte: 34 12 in the file gives 0x12, then 0x1234, shown as "1234",
        // 4660 and "4?".
        for (int k = rl - 1; k >= 0; --k) v = (v << 8) | b[k];  // little-endian
        char hex[16];
        snprintf(hex, sizeof hex, "%0*X", 2 * rl, static_cast<unsigned>(v));
        // Two-byte values print unsigned (FFFF as 65535), while four-byte values go through
        // int32_t (FFFFFFFF as -1).
        if (rl == 2)
            fprintf(out, "%s%s - %6d - %c%c\r\n", pos, hex, static_cast<int>(v), Shown(b[0]), Shown(b[1]));
        else if (rl == 4)
            fprintf(out, "%s%s - %12d - %c%c%c%c\r\n", pos, hex, static_cast<int>(static_cast<int32_t>(v)),
                    Shown(b[0]), Shown(b[1]), Shown(b[2]), Shown(b[3]));
        else
            fprintf(out, "%s%s - %3d - %c\r\n", pos, hex, static_cast<int>(v), Shown(b[0]));
    }
    // The stream's error flag must be read before fclose ends the stream; fclose itself can still
    // fail while flushing the last buffered bytes.
    const bool ok = !ferror(out);
    if (fclose(out) != 0 || !ok) {
        Format("Cannot write file %s (%s)", dumpPath.GetData(), strerror(errno));
        return -2;
    }
    *this = dumpPath;
    return 0;
}
