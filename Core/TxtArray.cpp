#include "Core/TxtArray.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Core/StrFld.h"
#include "Core/StrUtil.h"

namespace {

// A slot holding the debug heap's freed-memory fill is a stale pointer, never an entry.
bool IsFreedFill(const CTxt* p) { return reinterpret_cast<uintptr_t>(p) == 0xFEEEFEEEu; }

// The run-time library's case-insensitive comparison (ASCII letters folded to lower case).
int CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb || ca == 0) return ca - cb;
    }
}

CTxt* NewEntry(const char* text) { return new CTxt(text); }

}  // namespace

CTxtArray::~CTxtArray() { RemoveAll(); }

int CTxtArray::Add(const char* text) {
    CTxt* entry = NewEntry(text);
    const int n = m_entries.GetSize();
    const int i = m_entries.Add(entry);
    if (m_entries.GetSize() != n + 1) {  // the array could not grow: the entry is not kept
        delete entry;
        return -1;
    }
    return i;
}

int CTxtArray::Insert(int i, const char* text) {
    if (i < 0) return -1;
    m_entries.InsertAt(i, NewEntry(text), 1);
    return i;
}

int CTxtArray::SetAt(int i, const char* text) {
    if (i < 0) return -1;
    if (i < m_entries.GetSize() && m_entries.GetAt(i)) {
        *m_entries.GetAt(i) = text;  // null leaves an unallocated entry
        return 0;
    }
    m_entries.SetAtGrow(i, NewEntry(text));
    return 0;
}

int CTxtArray::RemoveAt(int i) {
    if (i < 0 || i >= m_entries.GetSize()) return -1;
    CTxt* p = m_entries.GetAt(i);
    if (!IsFreedFill(p)) delete p;
    m_entries.RemoveAt(i, 1);
    return 0;
}

void CTxtArray::RemoveAll() {
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        CTxt* p = m_entries.GetAt(i);
        if (p && !IsFreedFill(p)) delete p;
    }
    m_entries.RemoveAll();
}

CTxt* CTxtArray::GetAt(int i) const { return m_entries.GetAt(i); }

const char* CTxtArray::GetAtTxt(int i) const {
    const CTxt* p = GetAt(i);
    return p ? p->GetData() : nullptr;
}

int CTxtArray::GetDelimTxt(CTxt& out, char delim) const {
    std::string all;
    for (int i = 0; i < GetSize(); ++i) {
        if (const char* t = GetAtTxt(i)) all += t;
        all += delim;
    }
    out = all.c_str();
    return GetSize();
}

int CTxtArray::AddArray(const CTxtArray& other) {
    const int n = other.GetSize();  // fixed first: other may be this very array
    for (int i = 0; i < n; ++i) Add(other.GetAtTxt(i));
    return n;
}

int CTxtArray::AddIfNew(const char* text) {
    if (FindString(text) >= 0) return 0;
    Add(text);
    return 1;
}

int CTxtArray::AddIfNewIdx(const char* text) {
    int i = FindString(text);
    return i >= 0 ? i : Add(text);
}

int CTxtArray::FindString(const char* text) const {
    for (int i = 0; i < GetSize(); ++i)
        if (StrCmpNoCase(GetAtTxt(i), text, 1) == 0) return i;
    return -1;
}

int CTxtArray::FindStringStart(const char* prefix, int fromEnd) const {
    const int n = GetSize();
    for (int k = 0; k < n; ++k) {
        int i = fromEnd ? n - 1 - k : k;
        if (StrCmpNoCase(prefix, GetAtTxt(i), 2) == 0) return i;
    }
    return -1;
}

int CTxtArray::FindStringSegment(const char* text) const {
    if (!text) return -1;
    for (int i = 0; i < GetSize(); ++i) {
        const char* t = GetAtTxt(i);
        if (t && StrFindNoCase(t, text) >= 0) return i;
    }
    return -1;
}

int CTxtArray::Compare(const CTxtArray* other) const {
    if (!other || other->GetSize() != GetSize()) return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (StrCmpNoCase(GetAtTxt(i), other->GetAtTxt(i), 1) != 0) return -2;
    return 0;
}

void CTxtArray::ReplaceEntries(const char* const* texts, int n) {
    // The new entries are built before the old ones (which own the texts) are deleted; when memory
    // runs out on the way, the new ones go and the array stays as it was.
    std::vector<CTxt*> fresh;
    try {
        fresh.reserve(n);
        for (int i = 0; i < n; ++i) fresh.push_back(NewEntry(texts[i]));
    } catch (...) {
        for (CTxt* p : fresh) delete p;
        throw;
    }
    if (n == GetSize()) {  // a new order: the slots are there, nothing can fail
        for (int i = 0; i < n; ++i) {
            CTxt* old = m_entries.GetAt(i);
            m_entries.SetAtGrow(i, fresh[static_cast<size_t>(i)]);
            if (old && !IsFreedFill(old)) delete old;
        }
        return;
    }
    RemoveAll();
    for (CTxt* p : fresh) m_entries.Add(p);
}

void CTxtArray::SortCust(CompareFn compare) {
    const int n = GetSize();
    if (n == 0 || !compare) return;
    std::vector<const char*> rows(n);
    for (int i = 0; i < n; ++i) {
        const char* t = GetAtTxt(i);
        rows[i] = t ? t : "";
    }
    // A stable order, so that entries equal by the comparison come out the same on every platform.
    std::stable_sort(rows.begin(), rows.end(),
                     [compare](const char* a, const char* b) { return compare(a, b) < 0; });
    ReplaceEntries(rows.data(), n);
}

void CTxtArray::Sort() {
    const int n = GetSize();
    if (n == 0) return;
    m_entries.SetSizeInit(n + 100, n + 100);
    SortCust([](const void* a, const void* b) {
        return CompareNoCase(static_cast<const char*>(a), static_cast<const char*>(b));
    });
}

int CTxtArray::FindValue(const char* key, CTxt& value, int report) const {
    char entryKey[100];
    for (int i = 0; i < GetSize(); ++i) {
        const char* t = GetAtTxt(i);
        if (!t) continue;
        strfld(t, '|', 1, 0, entryKey, sizeof entryKey);
        if (StrCmpNoCase(entryKey, key, 1) == 0) {
            strfldTxt(t, '|', 2, 99, value);
            return i;
        }
    }
    if (report == 1) value.Format("%s to found", key ? key : "");
    return -1;
}

int CTxtArray::FindValueReset(const char* key, CTxt& value, int report) const {
    value.Empty();
    return FindValue(key, value, report);
}

int CTxtArray::FindValueInt(const char* key) const {
    CTxt value;
    if (FindValue(key, value, 0) < 0) return -1;
    return atoi(value);
}

int CTxtArray::SetValue(const char* key, const char* value) {
    CTxt old;
    int i = FindValue(key, old, 0);
    if (!value) {
        if (i >= 0) RemoveAt(i);
        return i;
    }
    CTxt entry;
    entry.Format("%s|%s", key ? key : "", value);
    if (i >= 0) {
        SetAt(i, entry);
        return i;
    }
    return Add(entry);
}

int CTxtArray::AddCnt(const char* key) {
    CTxt old;
    int i = FindValue(key, old, 0);
    CTxt entry;
    entry.Format("%s|%d", key ? key : "", (i >= 0 ? atoi(old) : 0) + 1);
    if (i >= 0) {
        SetAt(i, entry);
        return i;
    }
    return Add(entry);
}

int CTxtArray::LoadFromTxt(const char* text) {
    RemoveAll();
    if (!text) return 0;
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            Add(line.c_str());
            line.clear();
        } else if (*p != '\r') {
            line += *p;
        }
    }
    if (!line.empty()) Add(line.c_str());
    return GetSize();
}

int CTxtArray::LoadFromFields(const char* text, char delim, int clear) {
    if (clear == 1) RemoveAll();
    if (!text) return GetSize();
    const int n = strfldCount(text, delim);
    CTxt field;
    for (int k = 1; k <= n; ++k) {
        strfldTxt(text, delim, k, 0, field);
        if (field.Trim(' ') > 0) Add(field);
    }
    return GetSize();
}

int CTxtArray::LoadFromTxtArray(const CTxtArray* other, int append) {
    if (other == this) {
        if (append) AddArray(*this);
        return GetSize();
    }
    if (!append) RemoveAll();
    if (other) AddArray(*other);
    return GetSize();
}

int CTxtArray::LoadFromStrArray(const CTxtArray& list) { return LoadFromTxtArray(&list, 0); }

int CTxt::LoadFromArray(CTxtArray* lines, const char* sep) {
    if (!sep) sep = "\r\n";
    std::string all;
    const int n = lines ? lines->GetSize() : 0;
    for (int i = 0; i < n; ++i) {
        if (const char* t = lines->GetAtTxt(i)) all += t;
        all += sep;
    }
    *this = all.c_str();
    return n;
}
