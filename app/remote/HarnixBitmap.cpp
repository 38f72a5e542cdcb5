// Bitmap files of captured charts and their colour count.
#include "app/remote/HarnixBitmap.h"
#include "Core/ByteOrder.h"
#include "Core/ReplaceFile.h"
#include "Core/Txt.h"
#include <algorithm>
#include <new>
#include <unordered_set>

// Rows are padded to whole 4-byte units: 5 pixels at 24 bits give (120 + 31) / 32 = 4 units, so 16
// bytes for 15 bytes of colour. The product is formed in 64 bits so that a large width cannot
// overflow it.
int BitmapRowBytes(int width, int bitsPerPixel) {
    return static_cast<int>(((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

std::vector<uint8_t> BuildBitmapFile(const CCapturedImage& image, int bitsPerPixel, int width, int height) {
    // Any depth other than 24 is written as 32.
    const int bits = bitsPerPixel == 24 ? 24 : 32;
    // A width or height of 0 or less means the image's full extent, and a larger one is cut to it,
    // so the copy loop stays inside the image.
    const int w = std::max(0, width > 0 ? std::min(width, image.width) : image.width);
    const int h = std::max(0, height > 0 ? std::min(height, image.height) : image.height);
    const int rowBytes = BitmapRowBytes(w, bits);
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(h);

    // The zero fill supplies the row padding and the header fields that are not set below.
    std::vector<uint8_t> file(kBitmapHeadersSize + static_cast<size_t>(pixelBytes), 0);
    uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLE32(p + 2, kBitmapHeadersSize + pixelBytes);
    PutLE32(p + 10, kBitmapHeadersSize);
    uint8_t* info = p + sizeof(CBitmapFileHeader);
    PutLE32(info + 0, sizeof(CBitmapInfoHeader));
    PutLEInt32(info + 4, w);
    PutLEInt32(info + 8, h);
    PutLE16(info + 12, 1);
    PutLE16(info + 14, static_cast<uint16_t>(bits));
    PutLE32(info + 16, 0);
    PutLE32(info + 20, pixelBytes);
    PutLEInt32(info + 24, 2835);
    PutLEInt32(info + 28, 2835);

    uint8_t* rows = p + kBitmapHeadersSize;
    for (int y = 0; y < h; ++y) {
        // Recomputed for each row, which also steps over the padding: with h = 3, image row 0
        // starts at 2 * rowBytes and row 2 at 0.
        uint8_t* out = rows + static_cast<size_t>(h - 1 - y) * rowBytes;  // bottom-up
        for (int x = 0; x < w; ++x) {
            // The low three bytes go out lowest first and the top byte is dropped: 0x00112233
            // becomes 33 22 11.
            uint32_t px = image.At(x, y);
            *out++ = static_cast<uint8_t>(px);
            *out++ = static_cast<uint8_t>(px >> 8);
            *out++ = static_cast<uint8_t>(px >> 16);
            if (bits == 32) *out++ = 0;
        }
    }
    return file;
}

int WriteBitmapFileBytes(const CCapturedImage& image, const char* path, CTxt& msg, int bitsPerPixel, int width,
                         int height) {
    std::vector<uint8_t> file;
    try {
        // The whole file is built in memory before the path is opened, so running out of memory
        // returns -1 without touching the target.
        file = BuildBitmapFile(image, bitsPerPixel, width, height);
    } catch (const std::bad_alloc&) {
        int64_t want = kBitmapHeadersSize + static_cast<int64_t>(BitmapRowBytes(image.width, bitsPerPixel)) * image.height;
        msg.Format("Unable to Allocate Bitmap Memory (%d Bytes)", static_cast<int>(std::min<int64_t>(want, INT32_MAX)));
        return -1;
    }
    CReplaceFile out;
    // The chain stops at the first failing step, so Commit is reached only after a complete write.
    if (out.Open(path) != 0 || !out.Write(file.data(), file.size()) || out.Commit() != 0) {
        msg.Format("Cannot open Bitmap File %s (%s)", path ? path : "", out.Reason().c_str());
        return -2;
    }
    return 0;
}

int CountDistinctColours(const CCapturedImage& image, int startRow, int startColumn, int limit) {
    // Negative starts count as 0; a start past the last row or column leaves nothing to scan and
    // gives 0.
    const int row0 = std::max(0, startRow), col0 = std::max(0, startColumn);
    std::unordered_set<uint32_t> seen;
    for (int y = row0; y < image.height; ++y) {
        for (int x = col0; x < image.width; ++x) {
            seen.insert(image.At(x, y));
            // Stopping here bounds both the set and the scan, so a result equal to limit means at
            // least that many values.
            if (static_cast<int>(seen.size()) >= limit) return limit;
        }
    }
    return static_cast<int>(seen.size());
}
