#include "Core/Graph/KLXChartLabels.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>

const char* CKLXLabelList::GetAtTxt(int i) const {
    if (i < 0 || i >= m_size) return nullptr;
    // The last run starting at or before i.
    const auto run = std::prev(
        std::upper_bound(m_runs.begin(), m_runs.end(), i, [](int index, const Run& r) { return index < r.start; }));
    const int k = i - run->start;
    if (!run->source) return m_labels[run->first + static_cast<size_t>(k)];
    CTxt& made = m_made[m_nextMade];
    m_nextMade = (m_nextMade + 1) % kMadeTexts;
    run->source->MakeLabel(k, made);
    return made;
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
    const char* at = text;
    // A label of this list given again (a second track labelled as the first) is its own text,
    // which no later call changes: it is kept once.
    if (m_blocks.empty() || !Holds(text)) {
        const size_t bytes = std::strlen(text) + 1;
        if (bytes > m_blockSize - m_blockUsed) {
            // A label longer than a block gets a block of its own size.
            m_blockSize = bytes > kBlockBytes ? bytes : kBlockBytes;
            m_blocks.emplace_back(new char[m_blockSize]);
            m_blockUsed = 0;
        }
        char* copy = m_blocks.back().get() + m_blockUsed;
        std::memcpy(copy, text, bytes);
        m_blockUsed += bytes;
        at = copy;
    }
    if (m_labels.capacity() == 0) m_labels.reserve(10);
    m_labels.push_back(at);
    if (m_runs.empty() || m_runs.back().source) m_runs.push_back({m_size, 0, m_labels.size() - 1, nullptr});
    ++m_runs.back().count;
    return m_size++;
}

int CKLXLabelList::AddSource(std::shared_ptr<const CKLXLabelSource> source) {
    const int count = source ? source->GetCount() : 0;
    if (count <= 0) return m_size;
    m_runs.push_back({m_size, count, 0, std::move(source)});
    m_size += count;
    return m_size - count;
}

int CKLXLabelList::Reserve(int n) {
    if (n > GetCapacity()) m_labels.reserve(static_cast<size_t>(n));
    return 0;
}

void CKLXLabelList::RemoveAll() {
    std::vector<const char*>().swap(m_labels);
    m_blocks.clear();
    m_blockSize = m_blockUsed = 0;
    m_runs.clear();
    m_size = 0;
}
