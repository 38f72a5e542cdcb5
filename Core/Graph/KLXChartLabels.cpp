#include "Core/Graph/KLXChartLabels.h"
#include <cstring>
#include <functional>

const char* CKLXLabelList::GetAtTxt(int i) const {
    return i >= 0 && i < GetSize() ? m_labels[static_cast<size_t>(i)] : nullptr;
}

bool CKLXLabelList::Holds(const char* text) const {
    std::less<const char*> before;
    for (const std::unique_ptr<char[]>& block : m_blocks) {
        const char* start = block.get();
        if (!before(text, start) && before(text, start + kBlockBytes)) return true;
    }
    return false;
}

int CKLXLabelList::Add(const char* text) {
    if (!text) text = "";
    // A label of this list given again (a second track labelled as the first) is its own text,
    // which no later call changes: it is kept once.
    if (!m_blocks.empty() && Holds(text)) {
        if (m_labels.capacity() == 0) m_labels.reserve(10);
        m_labels.push_back(text);
        return GetSize() - 1;
    }
    const size_t bytes = std::strlen(text) + 1;
    if (bytes > m_blockSize - m_blockUsed) {
        // A label longer than a block gets a block of its own size.
        m_blockSize = bytes > kBlockBytes ? bytes : kBlockBytes;
        m_blocks.emplace_back(new char[m_blockSize]);
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, text, bytes);
    m_blockUsed += bytes;
    if (m_labels.capacity() == 0) m_labels.reserve(10);
    m_labels.push_back(at);
    return GetSize() - 1;
}

int CKLXLabelList::Reserve(int n) {
    if (n > GetCapacity()) m_labels.reserve(static_cast<size_t>(n));
    return 0;
}

void CKLXLabelList::RemoveAll() {
    std::vector<const char*>().swap(m_labels);
    m_blocks.clear();
    m_blockSize = m_blockUsed = 0;
}
