/*
 * Keeps untyped pointers in one realloc block. Add goes through SetAtGrow, which calls SetSize
 * when the index reaches the capacity. SetSize changes the capacity and can only lower the size;
 * storing an entry raises it.
 */
#include "backtest/RawPtrArray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMinGrow = 4;
constexpr int kMaxGrow = 1024;
}  // namespace

SRawPtrArray::~SRawPtrArray() { free(m_data); }

int SRawPtrArray::SetSize(int n) {
    if (n <= 0) {
        free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
        return 0;
    }
    if (n <= m_capacity) {
        m_size = std::min(m_size, n);
        return 0;
    }
    int64_t want = n;
    if (!m_data) {
        want = std::max<int64_t>(n, m_initialSize);
    } else {
        // With no fixed step, a full array of 1000 asked for 1001 slots grows by 1000 / 8 = 125 to
        // 1125; small arrays grow by at least 4.
        const int step = m_growBy > 0 ? m_growBy : std::clamp(m_capacity / 8, kMinGrow, kMaxGrow);
        want = std::max<int64_t>(n, int64_t{m_capacity} + step);
    }
    if (want > INT32_MAX / static_cast<int64_t>(sizeof(void*))) return -1;
    void** grown = static_cast<void**>(realloc(m_data, static_cast<size_t>(want) * sizeof(void*)));
    if (!grown) return -1;
    memset(grown + m_capacity, 0, static_cast<size_t>(want - m_capacity) * sizeof(void*));
    m_data = grown;
    m_capacity = static_cast<int>(want);
    return 0;
}

void SRawPtrArray::SetSizeInit(int initial, int growBy) {
    if (growBy != -1) m_growBy = growBy;
    if (initial > 0) m_initialSize = initial;
}

void SRawPtrArray::SetAtGrow(int i, void* p) {
    if (i < 0) return;
    if (i >= m_capacity && SetSize(i + 1) != 0) return;
    m_data[i] = p;
    if (i + 1 > m_size) m_size = i + 1;
}

int SRawPtrArray::Add(void* p) {
    const int index = m_size;
    SetAtGrow(index, p);
    return index;
}

// With size 5, i = 1 and n = 2, slots 3 and 4 move to 1 and 2, then 3 and 4 are cleared. The
// capacity stays.
void SRawPtrArray::RemoveAt(int i, int n) {
    if (n <= 0) return;
    memmove(m_data + i, m_data + i + n, static_cast<size_t>(m_size - i - n) * sizeof(void*));
    m_size -= n;
    memset(m_data + m_size, 0, static_cast<size_t>(n) * sizeof(void*));
}
