#include "ui/GifBlocks.h"
#include "Core/ByteOrder.h"

namespace {
const size_t kHeaderAndScreen = 13;  // "GIFxxx" and the logical screen descriptor
const size_t kControlExtension = 8;

// Bytes of a colour table whose packed byte is given (0 when bit 7 is clear).
size_t ColorTableBytes(unsigned char packed) {
    return (packed & 0x80) ? 3u * (2u << (packed & 7)) : 0u;
}

// The end of a sub-block chain starting at pos, past its zero terminator; 0 when it runs past size.
size_t ChainEnd(const unsigned char* data, size_t size, size_t pos) {
    while (pos < size) {
        size_t length = data[pos];
        if (length == 0) return pos + 1;
        if (length >= size - pos) return 0;  // the data bytes would run past the end
        pos += 1 + length;
    }
    return 0;
}

// End of a block with a fixed part of fixedLength bytes followed by a sub-block chain; 0 if invalid.
size_t ChainedBlockEnd(const unsigned char* data, size_t size, size_t pos, size_t fixedLength) {
    if (fixedLength > size - pos) return 0;
    return ChainEnd(data, size, pos + fixedLength);
}
}  // namespace

bool CGifBlocks::IsGif(const unsigned char* data, size_t size) {
    return data && size >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
}

bool CGifBlocks::Walk(const unsigned char* data, size_t size) {
    *this = CGifBlocks();
    if (!IsGif(data, size) || size < kHeaderAndScreen) return false;
    m_width = GetLE16(data + 6);
    m_height = GetLE16(data + 8);
    size_t table = ColorTableBytes(data[10]);
    if (table > size - kHeaderAndScreen) return false;
    m_colorTableSize = static_cast<int>(table);

    size_t pos = HeaderSize();
    SGifFrameSpan pending;  // a graphic control extension waiting for its graphic
    bool hasControl = false;
    // A graphic block ends at end; its place and size are four u16 from placeAt.
    auto addGraphic = [&](size_t end, size_t placeAt) {
        SGifFrameSpan frame = hasControl ? pending : SGifFrameSpan();
        if (!hasControl) frame.start = pos;
        frame.end = end;
        frame.left = GetLE16(data + placeAt);
        frame.top = GetLE16(data + placeAt + 2);
        frame.width = GetLE16(data + placeAt + 4);
        frame.height = GetLE16(data + placeAt + 6);
        m_frames.push_back(frame);
        hasControl = false;
    };
    while (pos < size) {
        unsigned char kind = data[pos];
        if (kind == 0x3B) {
            m_trailer = true;
            break;
        }
        size_t end = 0;
        if (kind == 0x21) {
            if (size - pos < 2) break;
            unsigned char label = data[pos + 1];
            if (label == 0xF9) {
                if (kControlExtension > size - pos) break;
                pending = SGifFrameSpan();
                pending.start = pos;
                pending.dispose = (data[pos + 3] >> 2) & 7;
                pending.delay = GetLE16(data + pos + 4);
                hasControl = true;
                pos += kControlExtension;
                continue;
            }
            if (label == 0xFF)
                end = ChainedBlockEnd(data, size, pos, 14);
            else if (label == 0xFE)
                end = ChainedBlockEnd(data, size, pos, 2);
            else if (label == 0x01)
                end = ChainedBlockEnd(data, size, pos, 15);
            if (!end) break;
            if (label == 0x01) addGraphic(end, pos + 3);  // a plain text's grid is its frame
            pos = end;
            continue;
        }
        if (kind != 0x2C || 11 > size - pos) break;
        size_t local = ColorTableBytes(data[pos + 9]);
        if (local > size - pos - 11) break;
        end = ChainEnd(data, size, pos + 11 + local);
        if (!end) break;
        addGraphic(end, pos + 1);
        pos = end;
    }
    return true;
}

std::vector<unsigned char> CGifBlocks::FrameImage(const unsigned char* data, size_t frame) const {
    std::vector<unsigned char> image;
    if (frame >= m_frames.size()) return image;
    const SGifFrameSpan& span = m_frames[frame];
    image.reserve(HeaderSize() + (span.end - span.start) + 1);
    image.insert(image.end(), data, data + HeaderSize());
    image.insert(image.end(), data + span.start, data + span.end);
    image.push_back(0x3B);
    return image;
}

unsigned GifFrameWaitMs(int delay) {
    if (delay < 0) return 100;
    return delay >= 5 ? static_cast<unsigned>(delay) * 10u : 100u;
}
