/*
 * Builds and reads the list in blocks of 64 entries, each opened by a mark. Add appends to the
 * last block; when the next one opens, or at Compact, FoldOnes drops the block's bytes if each
 * distance in it was 1. An Add after Compact puts those bytes back first. m_count, m_last and
 * m_onesAfterMark describe the tail and must move together.
 */
#include "positions/PosIndexList.h"

#include <cstring>

void CPosIndexList::Reset(int count) {
    m_marks.clear();
    m_bytes.clear();
    m_count = 0;
    m_last = 0;
    m_onesAfterMark = 0;
    if (count > 0) {
        m_marks.reserve(static_cast<size_t>(count / kMarkEvery + 1));
        m_bytes.reserve(static_cast<size_t>(count));
    }
}

void CPosIndexList::FoldOnes() {
    // A folded mark has kOnes in its offset, so the resize below would ask for over 2 GB.
    if (m_marks.empty() || (m_marks.back().bytes & kOnes)) return;
    // Add folds before it raises m_count: at 64 entries this gives 63, the full block, where 65
    // would give 0.
    const int after = EntriesAfterLastMark();
    if (after == 0 || m_onesAfterMark != after) return;
    m_bytes.resize(m_marks.back().bytes);
    m_marks.back().bytes |= kOnes;
}

void CPosIndexList::UnfoldOnes() {
    Mark& mark = m_marks.back();
    mark.bytes &= ~kOnes;
    // With the flag cleared, the offset equals the size of m_bytes, so the resize appends one 1
    // for each entry after the mark.
    m_bytes.resize(mark.bytes + static_cast<size_t>(EntriesAfterLastMark()), 1);
}

void CPosIndexList::Add(int index) {
    if (m_count % kMarkEvery == 0) {
        FoldOnes();
        m_marks.push_back({index, static_cast<uint32_t>(m_bytes.size())});
        m_onesAfterMark = 0;
    } else {
        if (m_marks.back().bytes & kOnes) UnfoldOnes();  // added to after Compact
        // In 64 bits, since the difference of two ints can overflow. Repeats, steps back and
        // distances from 255 up are stored whole: 265 after 10 takes five bytes.
        const int64_t distance = static_cast<int64_t>(index) - m_last;
        if (distance == 1) ++m_onesAfterMark;
        if (distance >= 1 && distance < kWhole) {
            m_bytes.push_back(static_cast<uint8_t>(distance));
        } else {
            uint8_t whole[1 + sizeof(int32_t)] = {kWhole};
            const int32_t v = index;
            std::memcpy(whole + 1, &v, sizeof v);
            m_bytes.insert(m_bytes.end(), whole, whole + sizeof whole);
        }
    }
    m_last = index;
    ++m_count;
}

void CPosIndexList::Compact() {
    FoldOnes();
    m_marks.shrink_to_fit();
    m_bytes.shrink_to_fit();
}

int CPosIndexList::GetAt(int i) const {
    const Mark& mark = m_marks[static_cast<size_t>(i / kMarkEvery)];
    // With a mark of 500 for the second block, entry 70 is 500 + 6.
    if (mark.bytes & kOnes) return mark.index + i % kMarkEvery;
    int value = mark.index;
    size_t pos = mark.bytes;
    for (int k = i % kMarkEvery; k > 0; --k) value = ReadNext(m_bytes.data(), pos, value);
    return value;
}

std::vector<int> CPosIndexList::ToVector() const {
    std::vector<int> out;
    out.reserve(static_cast<size_t>(m_count));
    Reader reader(*this);
    for (int i = 0; i < m_count; ++i) out.push_back(reader.Next());
    return out;
}

void CPosIndexList::FromVector(const std::vector<int>& indexes) {
    Reset(static_cast<int>(indexes.size()));
    for (const int k : indexes) Add(k);
    Compact();
}
