#pragma once
// A buffer of plain records from malloc, for a reader that knows a bound of what it writes: room
// for the bound is reserved once (memory that is never written is never touched), the reader
// writes through data(), and the buffer is then cut to what was written.
#include <cstddef>
#include <cstdlib>
#include <type_traits>

#include "Core/BigPages.h"

template <class T>
class CRawBuffer {
    static_assert(std::is_trivially_copyable<T>::value, "plain records only");

public:
    CRawBuffer() = default;
    ~CRawBuffer() { std::free(m_data); }
    CRawBuffer(const CRawBuffer&) = delete;
    CRawBuffer& operator=(const CRawBuffer&) = delete;

    // Room for n records, the old ones dropped; false when memory is exhausted (then empty).
    bool Reserve(size_t n) {
        clear();
        if (n == 0) return true;
        m_data = static_cast<T*>(std::malloc(n * sizeof(T)));
        AdviseBigPages(m_data, m_data ? n * sizeof(T) : 0);
        return m_data != nullptr;
    }
    // The first n records were written: the rest of the room is given back.
    void Cut(size_t n) {
        m_size = n;
        if (n == 0) {
            std::free(m_data);
            m_data = nullptr;
        } else if (void* smaller = std::realloc(m_data, n * sizeof(T))) {
            m_data = static_cast<T*>(smaller);
        }
    }
    void clear() {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
    }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
};
