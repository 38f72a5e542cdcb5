#pragma once
// Captured pictures of the platform's charts: their pixels, the number of distinct colours they
// show (a chart still loading shows only its background and frame) and the bitmap files they are
// kept as. Portable: the capture itself is the desktop's (CHarnixDesktop::CaptureWindow).
#include <cstdint>
#include <string>
#include <vector>

class CTxt;

// Rows top-down, pixels 0x00RRGGBB.
struct CCapturedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The file's two headers, as they lie in the file (little-endian, no padding).
#pragma pack(push, 1)
struct CBitmapFileHeader {
    char magic[2];        // "BM"
    uint32_t fileSize;    // 54 + pixel bytes
    uint16_t reserved[2];
    uint32_t pixelOffset; // 54
};
struct CBitmapInfoHeader {
    uint32_t size;        // 40
    int32_t width, height;  // height above 0: rows bottom-up
    uint16_t planes, bitCount;
    uint32_t compression; // 0: BI_RGB
    uint32_t sizeImage;
    int32_t xPelsPerMeter, yPelsPerMeter;
    uint32_t clrUsed, clrImportant;
};
#pragma pack(pop)
static_assert(sizeof(CBitmapFileHeader) == 14, "bitmap file header is 14 bytes");
static_assert(sizeof(CBitmapInfoHeader) == 40, "bitmap info header is 40 bytes");
constexpr int kBitmapHeadersSize = 54;

// Bytes per row of a bitmap file: whole pixels, padded with zeros to 4 bytes.
int BitmapRowBytes(int width, int bitsPerPixel);

// The whole bitmap file of image: bitsPerPixel 24 or 32 (anything else is taken as 32), BI_RGB,
// rows bottom-up and padded with zeros, every header field set (size of the pixel section,
// 2835 pixels per metre = 72 dpi). width/height above 0 cut the image to that size first.
std::vector<uint8_t> BuildBitmapFile(const CCapturedImage& image, int bitsPerPixel, int width = 0, int height = 0);

// Writes BuildBitmapFile to path (replaced whole). 0; -1 "Unable to Allocate Bitmap Memory (%d
// Bytes)"; -2 "Cannot open Bitmap File %s (%s)" with the system's reason.
int WriteBitmapFileBytes(const CCapturedImage& image, const char* path, CTxt& msg, int bitsPerPixel = 24,
                         int width = 0, int height = 0);

// The distinct pixel values of the drawn area: the rows from startRow, the columns from
// startColumn (each 0 when negative); counting stops at limit.
int CountDistinctColours(const CCapturedImage& image, int startRow, int startColumn, int limit = 1000);
