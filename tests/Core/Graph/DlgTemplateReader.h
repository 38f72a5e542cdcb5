/*
 * Parse goes through the block once from start to end, using a Reader whose position moves on with
 * each read, and copies the header, the optional font and the item records into a Template. The
 * order of the reads is the layout itself, so none can be moved. A read past the size, a padding
 * byte other than zero or a character above 255 in a narrowed text throws std::runtime_error. The
 * result holds copies and does not need the block afterwards.
 */
#pragma once
// Reads the bytes of an in-memory dialog template back into values, on its own (not through the
// writer's code), so tests compare what a dialog manager would read.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dlgtest {

struct Item {
    size_t offset = 0;
    uint32_t style = 0, exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    std::string className, title;  // narrowed: every character must be below 256
    std::vector<unsigned char> data;
};

struct Template {
    uint32_t style = 0, exStyle = 0;
    uint16_t count = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, className, title;
    std::u16string wideTitle;
    bool hasFont = false;
    uint16_t points = 0;
    std::string face;
    std::vector<Item> items;
    size_t end = 0;  // offset after the last record and its padding
};

// Does not own the bytes; they must stay in place while it reads.
class Reader {
public:
    Reader(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    uint16_t U16() {
        Need(2);
        // Put together low byte first, so the result does not depend on the byte order or
        // alignment rules of the machine.
        uint16_t v = static_cast<uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return v;
    }
    uint32_t U32() {
        // A statement of its own, because the order of two U16 calls within one expression is not
        // fixed.
        uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    std::u16string Wide() {
        std::u16string s;
        for (char16_t c = static_cast<char16_t>(U16()); c != 0; c = static_cast<char16_t>(U16())) s += c;
        return s;
    }
    std::string Narrow() {
        std::string s;
        for (char16_t c : Wide()) {
            if (c > 255) throw std::runtime_error("character above 255");
            s += static_cast<char>(c);
        }
        return s;
    }
    // Skips the padding up to a multiple of 4, which must be zero bytes.
    void Align() {
        // Counts from the start of the block, not from its address in memory.
        while (m_at % 4) {
            Need(1);
            if (m_bytes[m_at] != 0) throw std::runtime_error("padding byte not zero");
            ++m_at;
        }
    }
    size_t At() const { return m_at; }
    const unsigned char* Here() const { return m_bytes + m_at; }
    void Skip(size_t n) {
        Need(n);
        m_at += n;
    }

private:
    void Need(size_t n) const {
        if (m_at + n > m_size) throw std::runtime_error("read beyond the template");
    }
    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

inline Template Parse(const void* block, size_t size) {
    Reader r(static_cast<const unsigned char*>(block), size);
    Template t;
    t.style = r.U32();
    t.exStyle = r.U32();
    t.count = r.U16();
    t.x = r.I16();
    t.y = r.I16();
    t.cx = r.I16();
    t.cy = r.I16();
    t.menu = r.Narrow();
    t.className = r.Narrow();
    t.wideTitle = r.Wide();
    for (char16_t c : t.wideTitle) t.title += c < 256 ? static_cast<char>(c) : '?';
    // The point size and the face are present only with the set-font style bit; reading them
    // without it would shift everything after.
    if (t.style & 0x40) {
        t.hasFont = true;
        t.points = r.U16();
        t.face = r.Narrow();
    }
    r.Align();
    for (int i = 0; i < t.count; ++i) {
        Item item;
        item.offset = r.At();
        item.style = r.U32();
        item.exStyle = r.U32();
        item.x = r.I16();
        item.y = r.I16();
        item.cx = r.I16();
        item.cy = r.I16();
        item.id = r.U16();
        item.className = r.Narrow();
        item.title = r.Narrow();
        uint16_t dataSize = r.U16();
        // The pointer is taken before Skip moves on, and Skip checks the size before the bytes are
        // copied.
        const unsigned char* data = r.Here();
        r.Skip(dataSize);
        item.data.assign(data, data + dataSize);
        r.Align();
        t.items.push_back(item);
    }
    t.end = r.At();
    return t;
}

}  // namespace dlgtest
