#pragma once
// The text lists of the position set (grid texts, symbol and label names) are CTxtArray. Builds
// that carry the text-array module use it as it stands; until then this header gives the few
// members the set uses, with the same meaning.
#if __has_include("Core/TxtArray.h")
#include "Core/TxtArray.h"
#else
#include "Core/PtrArray.h"
#include "Core/Txt.h"

class CTxtArray {
public:
    CTxtArray() = default;
    CTxtArray(const CTxtArray&) = delete;
    CTxtArray& operator=(const CTxtArray&) = delete;
    virtual ~CTxtArray() { RemoveAll(); }

    int GetSize() const { return m_entries.GetSize(); }
    int Add(const char* text) { return m_entries.Add(new CTxt(text)); }  // the new entry's index
    CTxt* GetAt(int i) const { return m_entries.GetAt(i); }              // null out of range
    const char* GetAtTxt(int i) const {
        const CTxt* t = GetAt(i);
        return t && t->GetData() ? t->GetData() : nullptr;
    }
    void RemoveAll() {
        for (int i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
        m_entries.RemoveAll();
    }

private:
    CTypedPtrArray<SPtrArray, CTxt*> m_entries;
};
#endif
