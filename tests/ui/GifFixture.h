#pragma once
// Hand-made GIF images for the tests: a logical screen with a four-colour global table and frames
// each filled with one colour. The image data is valid LZW (a clear code before every pixel keeps
// the code width at 3 bits), so the system's picture loader reads these files too.
#include <cstdint>
#include <cstring>
#include <vector>

namespace giftest {

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    int color = 0;     // index into the global colour table
    int delay = -1;    // -1: no graphic control extension
    int dispose = 0;
};

inline void Put16(std::vector<unsigned char>& out, int v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Data bytes as a sub-block chain (at most 255 bytes per sub-block, a zero terminator).
inline void PutChain(std::vector<unsigned char>& out, const std::vector<unsigned char>& bytes) {
    for (size_t i = 0; i < bytes.size(); i += 255) {
        size_t n = bytes.size() - i < 255 ? bytes.size() - i : 255;
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
}

// One colour over count pixels, LZW with a minimum code size of 2 (clear 4, end 5).
inline std::vector<unsigned char> SolidLzw(int count, int color) {
    std::vector<unsigned char> bytes;
    unsigned accumulator = 0;
    int bits = 0;
    auto code = [&](unsigned c) {
        accumulator |= c << bits;
        bits += 3;
        while (bits >= 8) {
            bytes.push_back(static_cast<unsigned char>(accumulator & 0xFF));
            accumulator >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < count; ++i) {
        code(4);
        code(static_cast<unsigned>(color));
    }
    code(5);
    if (bits > 0) bytes.push_back(static_cast<unsigned char>(accumulator & 0xFF));
    return bytes;
}

inline void PutFrame(std::vector<unsigned char>& out, const Frame& f) {
    if (f.delay >= 0) {
        out.insert(out.end(), {0x21, 0xF9, 0x04, static_cast<unsigned char>((f.dispose & 7) << 2)});
        Put16(out, f.delay);
        out.insert(out.end(), {0x00, 0x00});
    }
    out.push_back(0x2C);
    Put16(out, f.left);
    Put16(out, f.top);
    Put16(out, f.width);
    Put16(out, f.height);
    out.push_back(0x00);  // no local colour table
    out.push_back(0x02);  // minimum code size
    PutChain(out, SolidLzw(f.width * f.height, f.color));
}

// The colours of the table: 0 red, 1 green, 2 blue, 3 white.
inline std::vector<unsigned char> Header(int width, int height) {
    std::vector<unsigned char> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.insert(out.end(), {0x81, 0x00, 0x00});  // global table of 4 entries
    out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    return out;
}

inline std::vector<unsigned char> Comment(const char* text) {
    std::vector<unsigned char> out = {0x21, 0xFE};
    std::vector<unsigned char> bytes(text, text + strlen(text));
    PutChain(out, bytes);
    return out;
}

inline std::vector<unsigned char> LoopExtension() {
    std::vector<unsigned char> out = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    PutChain(out, {0x01, 0x00, 0x00});
    return out;
}

inline std::vector<unsigned char> Make(int width, int height, const std::vector<Frame>& frames,
                                       bool withExtensions = false) {
    std::vector<unsigned char> out = Header(width, height);
    if (withExtensions) {
        std::vector<unsigned char> loop = LoopExtension(), note = Comment("made by hand");
        out.insert(out.end(), loop.begin(), loop.end());
        out.insert(out.end(), note.begin(), note.end());
    }
    for (const Frame& f : frames) PutFrame(out, f);
    out.push_back(0x3B);
    return out;
}

}  // namespace giftest
