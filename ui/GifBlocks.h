#pragma once
// The block structure of a GIF image, as the picture control needs it to animate one: the logical
// screen, and for every graphic block (an optional graphic control extension followed, past any
// application and comment extensions, by an image or a plain text extension) where its bytes lie,
// the frame's place and size, its delay and its dispose method.
//
// The walk trusts no length in the data: a block, sub-block chain or colour table that would run
// past the end is invalid and ends the walk; the frames found before it stay.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SGifFrameSpan {
    size_t start = 0;  // first byte: the graphic control extension, else the image (or text) block
    size_t end = 0;    // one past the block's last byte (its sub-block chain's terminator)
    int left = 0, top = 0, width = 0, height = 0;  // pixels, from the image descriptor
    int delay = -1;    // hundredths of a second; -1 without a graphic control extension
    int dispose = 0;   // 0..7; 0 without a graphic control extension
};

class CGifBlocks {
public:
    // True when the data begins with "GIF" (the version bytes do not matter).
    static bool IsGif(const unsigned char* data, size_t size);

    // Walks the data; false when it is no GIF or too short for the header, the logical screen
    // descriptor and the global colour table. Frames() then holds every complete graphic block.
    bool Walk(const unsigned char* data, size_t size);

    int Width() const { return m_width; }    // logical screen, pixels
    int Height() const { return m_height; }
    int ColorTableSize() const { return m_colorTableSize; }  // global colour table, bytes
    size_t HeaderSize() const { return 13 + static_cast<size_t>(m_colorTableSize); }
    bool EndedAtTrailer() const { return m_trailer; }  // false when an invalid block ended the walk
    const std::vector<SGifFrameSpan>& Frames() const { return m_frames; }

    // A GIF of one frame: the header, the logical screen descriptor and the global colour table of
    // the walked data, the frame's bytes and the trailer. Empty for an index out of range.
    std::vector<unsigned char> FrameImage(const unsigned char* data, size_t frame) const;

private:
    int m_width = 0, m_height = 0, m_colorTableSize = 0;
    bool m_trailer = false;
    std::vector<SGifFrameSpan> m_frames;
};

// How long the animation shows a frame, in milliseconds: its delay x 10 from 5 hundredths on,
// otherwise 100 (browsers' rule for delays 0..4). A frame without a delay (-1) also shows for
// 100 ms: taken unsigned it would hold the animation for about 49 days.
unsigned GifFrameWaitMs(int delay);
