// Bitmap files of captures, their colour count and the converter's command line.
#include "app/remote/HarnixBitmap.h"
#include "app/remote/ImageConvert.h"
#include "Core/ByteOrder.h"
#include "Core/FileBytes.h"
#include "Core/KlxDefs.h"
#include "Core/TempFolder.h"
#include "Core/Txt.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {
// A picture whose pixel (x, y) is 0x00RRGGBB = y * 0x10000 + x * 0x100 + 7.
CCapturedImage Gradient(int width, int height) {
    // Pixels go in from the top row down, so pixel (2, 1) is 0x010207. The width must not exceed
    // 256, or x would carry into the red byte.
    CCapturedImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<uint32_t>(y * 0x10000 + x * 0x100 + 7));
    return image;
}

TEST(HarnixBitmap, FileBytesForEveryRowWidth) {
    struct Case {
        int width, height, bits, rowBytes;
    };
    // 24-bit rows of 1, 2, 3 and 4 pixels take 4, 8, 12 and 12 bytes; 32-bit rows need no padding.
    const Case cases[] = {{1, 2, 24, 4}, {2, 3, 24, 8}, {3, 1, 24, 12}, {4, 2, 24, 12}, {3, 2, 32, 12},
                          {5, 1, 32, 20}, {0, 0, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        std::vector<uint8_t> file = BuildBitmapFile(Gradient(c.width, c.height), c.bits);
        const uint32_t pixelBytes = static_cast<uint32_t>(c.rowBytes * c.height);
        // A file header of 14 bytes and an info header of 40 come first: 1 x 2 pixels at 24 bits
        // make 54 + 2 * 4 = 62 bytes. ASSERT stops here on a wrong size, before the indexing below
        // could leave the buffer.
        ASSERT_EQ(54u + pixelBytes, file.size());
        EXPECT_EQ('B', file[0]);
        EXPECT_EQ('M', file[1]);
        EXPECT_EQ(54u + pixelBytes, GetLE32(&file[2]));
        EXPECT_EQ(0u, GetLE32(&file[6]));
        EXPECT_EQ(54u, GetLE32(&file[10]));
        EXPECT_EQ(40u, GetLE32(&file[14]));
        EXPECT_EQ(c.width, GetLEInt32(&file[18]));
        EXPECT_EQ(c.height, GetLEInt32(&file[22]));  // bottom-up
        EXPECT_EQ(1, GetLE16(&file[26]));
        EXPECT_EQ(c.bits, GetLE16(&file[28]));
        EXPECT_EQ(0u, GetLE32(&file[30]));  // BI_RGB
        EXPECT_EQ(pixelBytes, GetLE32(&file[34]));
        for (int y = 0; y < c.height; ++y) {
            // Rows are stored from the bottom up: in the 2 x 3 picture, y = 0 lies at 54 + 2 * 8 =
            // 70 and y = 2 at 54.
            const uint8_t* row = &file[54 + static_cast<size_t>(c.height - 1 - y) * c.rowBytes];
            int at = 0;
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(7, row[at++]);   // blue
                EXPECT_EQ(x, row[at++]);   // green
                EXPECT_EQ(y, row[at++]);   // red
                if (c.bits == 32) {
                    EXPECT_EQ(0, row[at++]);
                }
            }
            for (; at < c.rowBytes; ++at) EXPECT_EQ(0, row[at]) << "padding at " << at;
        }
    }
}

TEST(HarnixBitmap, SizedFileCutsTheImage) {
    // Three pixels take 9 bytes, padded to 12, in each of the two rows kept.
    std::vector<uint8_t> file = BuildBitmapFile(Gradient(10, 8), 24, 3, 2);
    ASSERT_EQ(54u + 12u * 2u, file.size());
    EXPECT_EQ(3, GetLEInt32(&file[18]));
    EXPECT_EQ(2, GetLEInt32(&file[22]));
    // Red holds y, so a 1 here shows that the top two rows were kept and the lower six dropped.
    EXPECT_EQ(1, file[54 + 2]);  // the last row written first: y = 1
    // A size above the image's keeps the image's.
    EXPECT_EQ(54u + 12u * 8u, BuildBitmapFile(Gradient(4, 8), 24, 40, 0).size());
}

TEST(HarnixBitmap, WritesTheFileOrSaysWhy) {
    TempFolder folder;
    CTxt msg;
    const std::string path = folder.File("chart.bmp");
    ASSERT_EQ(0, WriteBitmapFileBytes(Gradient(5, 4), path.c_str(), msg));
    // The writer is given no depth, and its file must equal the 24-bit form byte for byte.
    std::vector<uint8_t> expected = BuildBitmapFile(Gradient(5, 4), 24);
    EXPECT_EQ(std::string(expected.begin(), expected.end()), ReadFileBytes(path));
    const std::string missing = folder.File("no/such/folder/chart.bmp");
    EXPECT_EQ(-2, WriteBitmapFileBytes(Gradient(5, 4), missing.c_str(), msg));
    EXPECT_EQ(0, std::string(msg).find("Cannot open Bitmap File " + missing + " ("));
}

TEST(HarnixBitmap, DistinctColoursOfTheDrawnArea) {
    CCapturedImage image;
    image.width = 4;
    image.height = 3;
    // Row 0 is a title bar of its own colours; column 0 a frame.
    image.pixels = {1, 2, 3, 4,
                    9, 5, 5, 6,
                    9, 6, 7, 5};
    EXPECT_EQ(8, CountDistinctColours(image, 0, 0));
    // The second argument skips rows and the third columns: without row 0 the values 5, 6, 7 and 9
    // remain, and without column 0 the 9 goes too.
    EXPECT_EQ(4, CountDistinctColours(image, 1, 0));
    EXPECT_EQ(3, CountDistinctColours(image, 1, 1));
    // Negative offsets count as 0: the full count is 8, and 8 - 5 = 3.
    EXPECT_EQ(3, CountDistinctColours(image, -5, -1) - 5);
    EXPECT_EQ(0, CountDistinctColours(image, 3, 0));  // an offset past the picture
    EXPECT_EQ(0, CountDistinctColours(image, 0, 4));
    EXPECT_EQ(2, CountDistinctColours(image, 0, 0, 2));  // stops at the limit
    // All 2500 pixels differ, so 1000 is the limit that applies when none is given.
    EXPECT_EQ(1000, CountDistinctColours(Gradient(50, 50), 0, 0));
    EXPECT_EQ(0, CountDistinctColours(CCapturedImage(), 0, 0));
}

TEST(HarnixImageConvert, CommandLine) {
    CTxt cmd;
    // A height of 0 takes over the width, giving 800 800.
    BuildConverterCommand(cmd, "C:/TS/ChartSave/a b.bmp", "C:/TS/ChartSave/a b.jpg", 800, 0, nullptr);
    CTxt expected;
    expected.Format("<!\"Pexurn.exe\" %d \"C:/TS/ChartSave/a b.bmp\" \"C:/TS/ChartSave/a b.jpg\" 800 800",
                    static_cast<int>(SYSTEM_MARKER));
    EXPECT_STREQ(expected, cmd);
    // A width of 0 drops both numbers, although a height of 600 is given. The folder goes in front
    // of the program name inside the same quotes, which its blank needs.
    BuildConverterCommand(cmd, "x.bmp", "x.jpg", 0, 600, "C:/Program Files/KLX");
    expected.Format("<!\"C:/Program Files/KLX/Pexurn.exe\" %d \"x.bmp\" \"x.jpg\"", static_cast<int>(SYSTEM_MARKER));
    EXPECT_STREQ(expected, cmd);
    BuildConverterCommand(cmd, "x.bmp", "x.jpg", 640, 480, "");
    EXPECT_NE(nullptr, std::strstr(cmd, "\"x.jpg\" 640 480"));
}

#ifndef _WIN32
// Natively no program starts: the launch error, and the bitmap stays.
TEST(HarnixImageConvert, LaunchErrorKeepsTheBitmap) {
    TempFolder folder;
    const std::string bmp = folder.File("c.bmp");
    WriteFileBytes(bmp, "BM");
    WriteFileBytes(folder.File("c.jpg"), "old output");
    CTxt msg;
    // No output name is passed; the check below expects it beside the bitmap as c.jpg. An old
    // output left in place could be taken for the result of this run.
    EXPECT_EQ(-1, ConvertImage(bmp.c_str(), msg, 1, 0, 0, nullptr));
    EXPECT_EQ(0, std::string(msg).find("Launch Error <!\"Pexurn.exe\""));
    EXPECT_EQ("BM", ReadFileBytes(bmp));
    EXPECT_EQ("", ReadFileBytes(folder.File("c.jpg")));  // the old output went first
}
#endif
}  // namespace
