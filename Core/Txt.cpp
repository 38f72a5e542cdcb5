// CTxt construction, assignment, access and the allocation rule.
#include "Core/Txt.h"
#include "Core/TaskAlloc.h"
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
// The debug heap fills freed memory with this pattern; a text whose pointer reads so was already
// freed through a stale copy and must not reach the allocator a second time.
constexpr uintptr_t kFreedHeapFill = 0xFEEEFEEEu;

bool PointsInto(const char* p, const char* buffer, int capacity) {
    // Compared as integers: relational operators on unrelated pointers are unspecified.
    uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(buffer);
    return buffer && a >= b && a < b + static_cast<uintptr_t>(capacity);
}

int TextLength(const char* text) {
    size_t n = std::strlen(text);
    return n > static_cast<size_t>(INT_MAX - 2) ? INT_MAX - 2 : static_cast<int>(n);
}
}  // namespace

CTxt::CTxt(const char* text) {
    if (text) AssignBytes(text, TextLength(text));
}

CTxt::CTxt(const CTxt& other) {
    if (other.m_data) AssignBytes(other.m_data, other.m_length);
}

CTxt::CTxt(CTxt&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
    other.Reset();
}

CTxt::~CTxt() { FreeBuffer(); }

void CTxt::FreeBuffer() {
    if (m_data && reinterpret_cast<uintptr_t>(m_data) != kFreedHeapFill) TaskFree(m_data);
    Reset();
}

void CTxt::Empty() { FreeBuffer(); }
void CTxt::ReleaseBuffer() { FreeBuffer(); }

void CTxt::Reset() {
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}

bool CTxt::AssignBytes(const char* src, int n) {
    if (n < 0) n = 0;
    if (n > INT_MAX - 2) return false;
    if (m_data && m_capacity >= n + 2) {
        std::memmove(m_data, src, static_cast<size_t>(n));  // src may lie inside this buffer
        SetLength(n);
        return true;
    }
    char* p = static_cast<char*>(TaskAlloc(static_cast<size_t>(n) + 2));
    if (!p) return false;
    if (n > 0) std::memcpy(p, src, static_cast<size_t>(n));
    p[n] = 0;
    FreeBuffer();
    m_data = p;
    m_length = n;
    m_capacity = n + 2;
    return true;
}

bool CTxt::GrowTo(int newLength) {
    if (m_data && newLength + 1 <= m_capacity) return true;
    if (newLength > INT_MAX - 2) return false;
    size_t bytes = static_cast<size_t>(newLength) + 2;
    char* p;
    if (m_data && reinterpret_cast<uintptr_t>(m_data) != kFreedHeapFill) {
        p = static_cast<char*>(TaskRealloc(m_data, bytes));
    } else {
        p = static_cast<char*>(TaskAlloc(bytes));
        if (p) {
            m_length = 0;
            p[0] = 0;
        }
    }
    if (!p) return false;
    m_data = p;
    m_capacity = newLength + 2;
    return true;
}

int CTxt::AppendBytes(const char* src, int n) { return InsertBytes(m_length, src, n); }

int CTxt::InsertBytes(int pos, const char* src, int n) {
    if (!src || n <= 0) return m_length;
    if (n > INT_MAX - 2 - m_length) return m_length;
    if (PointsInto(src, m_data, m_capacity)) {
        // Part of this very text: copy it first, the reallocation and the shift would move it.
        std::string copy(src, static_cast<size_t>(n));
        return InsertBytes(pos, copy.data(), n);
    }
    if (pos > m_length) pos = m_length;
    if (pos < 0) pos = 0;
    if (!GrowTo(m_length + n)) return m_length;
    char* at = m_data + pos;
    std::memmove(at + n, at, static_cast<size_t>(m_length - pos) + 1);
    std::memcpy(at, src, static_cast<size_t>(n));
    m_length += n;
    return m_length;
}

CTxt& CTxt::operator=(const CTxt& other) {
    if (other.m_data != m_data && other.m_data) AssignBytes(other.m_data, other.m_length);
    return *this;
}

CTxt& CTxt::operator=(CTxt&& other) noexcept {
    if (this != &other) {
        FreeBuffer();
        m_data = other.m_data;
        m_length = other.m_length;
        m_capacity = other.m_capacity;
        other.Reset();
    }
    return *this;
}

CTxt& CTxt::operator=(const char* text) {
    SetTxt(text);
    return *this;
}

void CTxt::SetTxt(const char* text) {
    if (!text) {
        FreeBuffer();
        return;
    }
    AssignBytes(text, TextLength(text));
}

CTxt& CTxt::operator+=(const char* text) {
    AddTxt(text);
    return *this;
}

int CTxt::AddTxt(const char* text) {
    if (!text) return m_length;
    return AppendBytes(text, TextLength(text));
}

int CTxt::Add(char c) { return AppendBytes(&c, 1); }

int CTxt::InsertAt(int pos, const char* text) {
    if (!text) return m_length;
    return InsertBytes(pos, text, TextLength(text));
}

int CTxt::InsertAt(int pos, char c) {
    if (c == 0) return m_length;  // like an empty text
    return InsertBytes(pos, &c, 1);
}

CTxt::operator const char*() {
    if (!m_data) MakeEmpty();
    return m_data ? m_data : "";
}

CTxt::operator const char*() const { return m_data ? m_data : ""; }

void CTxt::MakeEmpty() {
    if (m_data) {
        SetLength(0);
    } else {
        AssignBytes("", 0);
    }
}

int CTxt::ReadFromRam(const void* src, int n) {
    if (!src || n <= 0) {
        MakeEmpty();
        return n;
    }
    const void* zero = std::memchr(src, 0, static_cast<size_t>(n));
    int used = zero ? static_cast<int>(static_cast<const char*>(zero) - static_cast<const char*>(src)) : n;
    AssignBytes(static_cast<const char*>(src), used);
    return n;
}

// Formatting uses a buffer of its own per call, so that texts on different threads never share one;
// there is no shared scratch buffer left to release at exit.
void CTxt::Shutdown() {}
