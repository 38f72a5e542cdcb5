// CDataValueSet: the block of cells, storing, reading and searching.
#include "Core/DataValueSet.h"

#include <cstring>
#include <new>
#include <utility>

CDataValueSet::CDataValueSet() : m_name("") {}

CDataValueSet::CDataValueSet(const char* name) : m_name(name ? name : "") {}

CDataValueSet::~CDataValueSet() { ReleaseData(0); }

void CDataValueSet::ReleaseData(int /*mode*/) {
    delete[] m_vals;
    m_vals = nullptr;
    m_count = 0;
    m_alloc = 0;
    m_blockSize = kDefaultBlockSize;
    m_max = EMPTY_VALUE;
    m_min = EMPTY_VALUE;
    m_stripTxt = 1;
    m_userVal = 0;
    m_sort.RemoveAll();
}

int CDataValueSet::SetRam(int i) {
    if (i < 0) return -1;
    if (m_blockSize <= 0) m_blockSize = kDefaultBlockSize;
    if (i < m_alloc) return 0;
    // Slot i lies in the last block step: block size x (i / block size + 1) slots.
    int64_t want = static_cast<int64_t>(m_blockSize) * (i / m_blockSize + 1);
    if (want > 0x7FFFFFFF) want = static_cast<int64_t>(i) + 1;
    CDataValue* grown = new (std::nothrow) CDataValue[static_cast<size_t>(want)];
    if (!grown) return -1;
    // The cells move with their texts: the new block owns them, the old one is left empty.
    for (int k = 0; k < m_count; ++k) grown[k] = std::move(m_vals[k]);
    // The sort index points into the block: it follows the cells to their new places.
    for (int k = 0; k < m_sort.GetSize(); ++k) {
        CDataValue* p = m_sort.GetAt(k);
        int idx = FindValueByPtr(p);
        m_sort.SetAt(k, idx >= 0 ? grown + idx : nullptr);
    }
    delete[] m_vals;
    m_vals = grown;
    m_alloc = static_cast<int>(want);
    return 0;
}

CDataValue* CDataValueSet::Cell(int i) {
    if (SetRam(i) != 0) return nullptr;
    if (m_count <= i) m_count = i + 1;
    return &m_vals[i];
}

int CDataValueSet::SetVal(const CDataValue* from, int i) {
    // from may be one of this set's own cells, which a growth of the block would move.
    CDataValue copy;
    if (from) copy = *from;
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetVal(from ? &copy : nullptr, m_stripTxt);
    return i;
}

int CDataValueSet::SetIntVal(int v, int i) {
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetIntVal(v);
    return i;
}

int CDataValueSet::SetInt64Val(int64_t v, int i) {
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetInt64Val(v);
    return i;
}

int CDataValueSet::SetDoubleVal(double v, int i) {
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetDoubleVal(v);
    return i;
}

int CDataValueSet::SetFloatVal(float v, int i) {
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetFloatVal(v);
    return i;
}

int CDataValueSet::SetTxtVal(const char* text, int i) {
    // text may be the heap text of one of this set's cells: copy it before the block can move.
    CDataValue copy;
    copy.SetText(text, 0);
    CDataValue* c = Cell(i);
    if (!c) return -1;
    *c = std::move(copy);
    return i;
}

int CDataValueSet::SetPtr(void* p, int i) {
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetPtr(p);
    return i;
}

int CDataValueSet::SetDTVal(const CKLXDateTime* dt, int i) {
    CDataValue copy;
    copy.SetDT(dt);
    CDataValue* c = Cell(i);
    if (!c) return -1;
    *c = std::move(copy);
    return i;
}

int CDataValueSet::SetEmpty(int i) {
    CDataValue* c = Cell(i);
    if (!c) return -1;
    c->SetEmpty();
    return i;
}

// --- reading

CDataValue* CDataValueSet::GetVal(unsigned long i) const {
    if (i >= static_cast<unsigned long>(m_count)) return nullptr;
    return &m_vals[i];
}

int CDataValueSet::GetValInt(unsigned long i, int* out) const {
    const CDataValue* c = GetVal(i);
    if (out) {
        *out = 0;
        return c ? c->GetIntVal(out) : 0;
    }
    int v = 0;
    if (c) c->GetIntVal(&v);
    return v;
}

int64_t CDataValueSet::GetValInt64(unsigned long i, int64_t* out) const {
    const CDataValue* c = GetVal(i);
    if (out) {
        *out = 0;
        return c ? c->GetInt64Val(out) : 0;
    }
    int64_t v = 0;
    if (c) c->GetInt64Val(&v);
    return v;
}

float CDataValueSet::GetValFloat(unsigned long i) const {
    const CDataValue* c = GetVal(i);
    return c ? c->GetFloatVal() : EMPTY_VALUE;
}

double CDataValueSet::GetValDouble(unsigned long i) const {
    const CDataValue* c = GetVal(i);
    return c ? c->GetDoubleVal() : EMPTY_VALUE;
}

int CDataValueSet::GetValTxt(int i, CTxt& out) const {
    out.Empty();
    const CDataValue* c = i >= 0 ? GetVal(static_cast<unsigned long>(i)) : nullptr;
    if (!c) return -1;
    return c->GetValTxt(out);
}

CKLXDateTime* CDataValueSet::GetValDT(unsigned long i) const {
    const CDataValue* c = GetVal(i);
    return c ? c->GetDT() : nullptr;
}

void* CDataValueSet::GetValPtr(unsigned long i) const {
    const CDataValue* c = GetVal(i);
    return c ? c->GetValPtr() : nullptr;
}

float CDataValueSet::IncValFlt(int i, float d) {
    float v = i >= 0 ? GetValFloat(static_cast<unsigned long>(i)) : EMPTY_VALUE;
    if (v == EMPTY_VALUE) return -1;
    v += d;
    SetFloatVal(v, i);
    return v;
}

int CDataValueSet::IncValInt(int i, int d) {
    int v = 0;
    if (i < 0 || GetValInt(static_cast<unsigned long>(i), &v) != 1) return -1;
    // Wraps like the 32-bit register it models instead of overflowing.
    v = static_cast<int>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
    SetIntVal(v, i);
    return v;
}

// --- searching

CDataValue* CDataValueSet::FindValueByInt(unsigned long v) const {
    for (int i = 0; i < m_count; ++i)
        if (m_vals[i].IsEqual(v)) return &m_vals[i];
    return nullptr;
}

CDataValue* CDataValueSet::FindValueByFloat(float v) const {
    for (int i = 0; i < m_count; ++i)
        if (m_vals[i].IsEqual(v)) return &m_vals[i];
    return nullptr;
}

CDataValue* CDataValueSet::FindValueByDouble(double v) const {
    for (int i = 0; i < m_count; ++i)
        if (m_vals[i].IsEqual(v)) return &m_vals[i];
    return nullptr;
}

CDataValue* CDataValueSet::FindValueByText(const char* text) const {
    for (int i = 0; i < m_count; ++i)
        if (m_vals[i].IsEqual(text)) return &m_vals[i];
    return nullptr;
}

CDataValue* CDataValueSet::FindValueByDate(const CKLXDateTime* dt, int depth) const {
    if (depth > 0) {
        for (int i = 0; i < m_count; ++i)
            if (m_vals[i].IsEqual(dt, depth)) return &m_vals[i];
    } else {
        for (int i = m_count - 1; i >= 0; --i)
            if (m_vals[i].IsEqual(dt, 6)) return &m_vals[i];
    }
    return nullptr;
}

CDataValue* CDataValueSet::FindValueByTextSegment(const char* text, int n) const {
    if (!text) return nullptr;
    // strncmp semantics without reading past either text: a segment longer than text asks for text
    // exactly.
    size_t want = n > 0 ? static_cast<size_t>(n) : 0;
    size_t have = strnlen(text, want);
    bool exact = have < want;
    for (int i = 0; i < m_count; ++i) {
        const CDataValue& c = m_vals[i];
        if (!c.IsFilled() || !c.IsText()) continue;
        size_t len = static_cast<size_t>(c.GetTextLen());
        if (exact ? len != have : len < have) continue;
        if (std::memcmp(c.GetValTxtPtr(), text, have) == 0) return &m_vals[i];
    }
    return nullptr;
}

int CDataValueSet::FindValueByPtr(const CDataValue* cell) const {
    if (!cell || !m_vals) return -1;
    // Compared as addresses: a pointer into another object is no cell of this block.
    uintptr_t p = reinterpret_cast<uintptr_t>(cell), first = reinterpret_cast<uintptr_t>(m_vals);
    if (p < first) return -1;
    uintptr_t off = p - first;
    if (off % sizeof(CDataValue) != 0) return -1;
    uintptr_t idx = off / sizeof(CDataValue);
    return idx < static_cast<uintptr_t>(m_count) ? static_cast<int>(idx) : -1;
}
