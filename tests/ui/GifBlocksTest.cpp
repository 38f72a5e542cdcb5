// The GIF block walk on hand-made images: frames, their delays and dispose methods, extensions
// that are skipped, and damaged files that must never be read past their end.
#include "ui/GifBlocks.h"
#include "GifFixture.h"
#include <gtest/gtest.h>

using giftest::Frame;

TEST(GifBlocks, OneFrameWithoutControlExtension) {
    std::vector<unsigned char> gif = giftest::Make(6, 4, {{0, 0, 6, 4, 1}});
    CGifBlocks walk;
    ASSERT_TRUE(walk.Walk(gif.data(), gif.size()));
    EXPECT_EQ(6, walk.Width());
    EXPECT_EQ(4, walk.Height());
    // The colour table's size is in bytes: 4 entries of 3 bytes make 12.
    EXPECT_EQ(12, walk.ColorTableSize());
    EXPECT_TRUE(walk.EndedAtTrailer());
    ASSERT_EQ(1u, walk.Frames().size());
    const SGifFrameSpan& f = walk.Frames()[0];
    EXPECT_EQ(25u, f.start);  // right after the header, the screen and the colour table
    // The end is exclusive. It is the index of the trailer, the last byte of the file.
    EXPECT_EQ(gif.size() - 1, f.end);
    EXPECT_EQ(-1, f.delay);
    EXPECT_EQ(0, f.dispose);
    EXPECT_EQ(6, f.width);
    EXPECT_EQ(4, f.height);
}

TEST(GifBlocks, FramesWithDelaysAndEveryDisposeMethod) {
    std::vector<Frame> frames;
    // The dispose method has three bits in the control extension, so 0 to 7 covers them all. The
    // delay of the first frame is 0 and not -1, so that frame gets a control extension too.
    for (int dispose = 0; dispose < 8; ++dispose)
        frames.push_back({dispose, 2 * dispose, 3, 2, dispose & 3, 10 * dispose, dispose});
    std::vector<unsigned char> gif = giftest::Make(20, 20, frames, true);
    CGifBlocks walk;
    ASSERT_TRUE(walk.Walk(gif.data(), gif.size()));
    ASSERT_EQ(8u, walk.Frames().size());
    for (int i = 0; i < 8; ++i) {
        const SGifFrameSpan& f = walk.Frames()[static_cast<size_t>(i)];
        EXPECT_EQ(i, f.dispose);
        EXPECT_EQ(10 * i, f.delay);
        EXPECT_EQ(i, f.left);
        EXPECT_EQ(2 * i, f.top);
        // The fixture puts a loop extension and a comment before the first frame, so this also
        // checks that those are not counted as part of it.
        EXPECT_EQ(0x21, gif[f.start]) << "a frame starts at its control extension";
        EXPECT_EQ(0xF9, gif[f.start + 1]);
        if (i > 0) {
            EXPECT_EQ(walk.Frames()[static_cast<size_t>(i) - 1].end, f.start);
        }
    }
}

TEST(GifBlocks, FrameImageIsAGifOfItsOwn) {
    std::vector<unsigned char> gif = giftest::Make(8, 8, {{0, 0, 8, 8, 0, 5, 2}, {2, 2, 4, 4, 2, 7, 3}}, true);
    CGifBlocks walk;
    ASSERT_TRUE(walk.Walk(gif.data(), gif.size()));
    // The second frame is taken out and walked again as a file, which shows that the result has
    // its own header and trailer and keeps the delay, dispose method and position of the frame.
    std::vector<unsigned char> second = walk.FrameImage(gif.data(), 1);
    CGifBlocks again;
    ASSERT_TRUE(again.Walk(second.data(), second.size()));
    EXPECT_TRUE(again.EndedAtTrailer());
    ASSERT_EQ(1u, again.Frames().size());
    EXPECT_EQ(7, again.Frames()[0].delay);
    EXPECT_EQ(3, again.Frames()[0].dispose);
    EXPECT_EQ(2, again.Frames()[0].left);
    EXPECT_EQ(4, again.Frames()[0].width);
    // Two frames have the indexes 0 and 1, so index 2 is just past the last and gives an empty
    // result.
    EXPECT_TRUE(walk.FrameImage(gif.data(), 2).empty());
}

TEST(GifBlocks, ControlExtensionWithoutGraphicMakesNoFrame) {
    std::vector<unsigned char> gif = giftest::Header(4, 4);
    // The control extension carries dispose method 2 (0x08 shifted right by two bits) and a delay
    // of 10, then the trailer follows at once. With no image to apply to, these values must not
    // produce a frame.
    gif.insert(gif.end(), {0x21, 0xF9, 0x04, 0x08, 0x0A, 0x00, 0x00, 0x00, 0x3B});
    CGifBlocks walk;
    ASSERT_TRUE(walk.Walk(gif.data(), gif.size()));
    EXPECT_TRUE(walk.Frames().empty());
    EXPECT_TRUE(walk.EndedAtTrailer());
}

TEST(GifBlocks, PlainTextExtensionIsAGraphic) {
    std::vector<unsigned char> gif = giftest::Header(16, 16);
    // After the block size 0x0C come left 1, top 2, width 8 and height 9 as 16-bit numbers with
    // the low byte first, then the cell size and the two colour indexes.
    gif.insert(gif.end(), {0x21, 0x01, 0x0C, 1, 0, 2, 0, 8, 0, 9, 0, 4, 4, 0, 1});
    giftest::PutChain(gif, {'h', 'i'});
    gif.push_back(0x3B);
    CGifBlocks walk;
    ASSERT_TRUE(walk.Walk(gif.data(), gif.size()));
    ASSERT_EQ(1u, walk.Frames().size());
    EXPECT_EQ(1, walk.Frames()[0].left);
    EXPECT_EQ(9, walk.Frames()[0].height);
}

TEST(GifBlocks, NotAGifOrTooShort) {
    // The 14 bytes are more than the 13 of a GIF header and screen descriptor, so the walk has to
    // refuse them for their signature and not for their length.
    const unsigned char bmp[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CGifBlocks walk;
    EXPECT_FALSE(CGifBlocks::IsGif(bmp, sizeof bmp));
    EXPECT_FALSE(walk.Walk(bmp, sizeof bmp));
    std::vector<unsigned char> gif = giftest::Make(4, 4, {{0, 0, 4, 4, 1}});
    EXPECT_TRUE(CGifBlocks::IsGif(gif.data(), 3));
    EXPECT_FALSE(walk.Walk(gif.data(), 12));  // screen descriptor cut
    // Header and screen take 13 bytes and the table 12 more, so 25 are needed before the first
    // block.
    EXPECT_FALSE(walk.Walk(gif.data(), 20));  // global colour table cut
    EXPECT_FALSE(walk.Walk(nullptr, 0));
}

// Every cut of a three-frame file keeps exactly the frames that lie wholly before the cut.
TEST(GifBlocks, TruncatedFileKeepsTheFramesBeforeTheCut) {
    std::vector<unsigned char> gif =
        giftest::Make(10, 10, {{0, 0, 10, 10, 0, 5, 1}, {0, 0, 5, 5, 1, 5, 2}, {5, 5, 5, 5, 2, 5, 3}}, true);
    CGifBlocks whole;
    ASSERT_TRUE(whole.Walk(gif.data(), gif.size()));
    ASSERT_EQ(3u, whole.Frames().size());
    // Cuts inside the header are left out because the walk fails there altogether. The last cut
    // removes just the trailer, so it keeps three frames and still must not report a trailer.
    for (size_t cut = whole.HeaderSize(); cut < gif.size(); ++cut) {
        std::vector<unsigned char> part(gif.begin(), gif.begin() + static_cast<long>(cut));
        CGifBlocks walk;
        ASSERT_TRUE(walk.Walk(part.data(), part.size())) << cut;
        size_t expected = 0;
        while (expected < 3 && whole.Frames()[expected].end <= cut) ++expected;
        // A frame whose exclusive end equals the cut is complete and counts.
        EXPECT_EQ(expected, walk.Frames().size()) << cut;
        EXPECT_FALSE(walk.EndedAtTrailer()) << cut;
    }
}

TEST(GifBlocks, LengthsPointingPastTheEnd) {
    struct Case {
        const char* what;
        std::vector<unsigned char> blocks;
    } cases[] = {
        {"sub-block longer than the data", {0x21, 0xFE, 0xFF, 'a', 'b'}},
        {"chain without terminator", {0x21, 0xFE, 0x01, 'a'}},
        {"application extension cut", {0x21, 0xFF, 0x0B, 'N', 'E'}},
        {"control extension cut", {0x21, 0xF9, 0x04, 0x00}},
        {"lone extension introducer", {0x21}},
        {"local colour table past the end", {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87, 0x02, 0x01}},
        {"image descriptor cut", {0x2C, 0, 0, 0}},
        {"unknown block", {0x55, 0x3B}},
    };
    // Each damaged block follows one whole frame, which has to survive. The sub-block claims 255
    // bytes where 2 follow, and the colour table flagged by 0x87 would need 256 * 3 = 768 bytes.
    // After the unknown block a trailer does follow, but the walk must stop before reaching it.
    for (const Case& c : cases) {
        std::vector<unsigned char> gif = giftest::Make(4, 4, {{0, 0, 4, 4, 1, 5, 0}});
        gif.pop_back();  // the trailer
        gif.insert(gif.end(), c.blocks.begin(), c.blocks.end());
        CGifBlocks walk;
        ASSERT_TRUE(walk.Walk(gif.data(), gif.size())) << c.what;
        EXPECT_EQ(1u, walk.Frames().size()) << c.what;
        EXPECT_FALSE(walk.EndedAtTrailer()) << c.what;
    }
}

TEST(GifBlocks, FrameWaits) {
    struct Case {
        int delay;
        unsigned ms;
    } cases[] = {{-1, 100}, {0, 100}, {4, 100}, {5, 50}, {50, 500}, {65535, 655350}};
    for (const Case& c : cases) EXPECT_EQ(c.ms, GifFrameWaitMs(c.delay)) << c.delay;
}
