#include "Core/Graph/KLXChartLabels.h"
#include <cstring>

const char* CKLXLabelList::GetAtTxt(int i) const {
    return i >= 0 && i < GetSize() ? m_labels[static_cast<size_t>(i)] : nullptr;
}

int CKLXLabelList::Add(const char* text) {
    if (!text) text = "";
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
