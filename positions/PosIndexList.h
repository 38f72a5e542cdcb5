#pragma once
// A list of indexes into a set's positions, kept small: each index is stored as its distance from
// the one before it, in one byte when that distance is 1 to 254 (the members of a group lie close
// together in the set's order), else as a marker byte and the whole index in four bytes. Every
// 64th index is kept whole beside the bytes, with where its successors start, so that entry i is
// found by reading at most 63 distances. A group of a million positions in set order takes about
// one byte a member instead of the eight of a pointer. The 63 entries after a whole one that each
// follow the one before by 1 (a group of consecutive positions: a day, a month, the whole set) keep
// no bytes at all: their mark says so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CPosIndexList {
public:
    int GetSize() const { return m_count; }
    // Room for count entries of one byte each; the list is emptied.
    void Reset(int count);
    void Add(int index);
    // Gives back the room not used.
    void Compact();
    // The memory the entries take, in bytes.
    size_t HeldBytes() const { return m_marks.capacity() * sizeof(Mark) + m_bytes.capacity(); }
    // Entry i (0 <= i < size).
    int GetAt(int i) const;
    // All entries, in order.
    std::vector<int> ToVector() const;
    void FromVector(const std::vector<int>& indexes);

    // Reads the entries in order, one at a time.
    class Reader {
    public:
        explicit Reader(const CPosIndexList& list) : m_list(list) {}
        // The next entry; only while fewer than size have been read. Inline: the statistics read
        // every member of every group through it.
        int Next() {
            const int i = m_read++;
            if (i % kMarkEvery == 0) {
                const Mark& mark = m_list.m_marks[static_cast<size_t>(i / kMarkEvery)];
                m_pos = mark.bytes & ~kOnes;
                m_ones = (mark.bytes & kOnes) != 0;
                m_last = mark.index;
            } else if (m_ones) {
                ++m_last;
            } else {
                m_last = ReadNext(m_list.m_bytes.data(), m_pos, m_last);
            }
            return m_last;
        }

    private:
        const CPosIndexList& m_list;
        int m_read = 0;
        int m_last = 0;
        size_t m_pos = 0;
        bool m_ones = false;  // the entries up to the next mark follow by 1 each
    };

private:
    static constexpr int kMarkEvery = 64;
    static constexpr uint8_t kWhole = 255;  // the four bytes of a whole index follow
    // In a mark's byte offset: the entries after it up to the next mark each follow by 1, and keep
    // no bytes (a list stays below 2 GB of bytes).
    static constexpr uint32_t kOnes = 0x80000000u;

    // One distance at bytes[pos] onwards: the entry after last; pos moves past it.
    static int ReadNext(const uint8_t* bytes, size_t& pos, int last) {
        const uint8_t b = bytes[pos++];
        if (b != kWhole) return last + b;
        int32_t whole;
        std::memcpy(&whole, bytes + pos, sizeof whole);
        pos += sizeof whole;
        return whole;
    }

    struct Mark {
        int index;       // the entry itself
        uint32_t bytes;  // where the distances of the entries after it start; kOnes: none kept
    };
    int EntriesAfterLastMark() const { return m_count > 0 ? (m_count - 1) % kMarkEvery : 0; }
    void FoldOnes();    // the last mark's entries, when each follows by 1, drop their bytes
    void UnfoldOnes();  // the last mark's entries get their bytes back, to be added to

    std::vector<Mark> m_marks;
    std::vector<uint8_t> m_bytes;
    int m_count = 0;
    int m_last = 0;
    int m_onesAfterMark = 0;  // entries after the last mark that follow by 1
};
