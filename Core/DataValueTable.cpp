// CDataValueTable: sets, field definitions, X ranges and the re-sorting by Y.
#include "Core/DataValueTable.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/StrUtil.h"

// Keeps the table's sets as owned pointers and its field definitions as tab-separated texts that
// are parsed again on each lookup. Adding a field or a named set first searches the existing
// names, so a repeated field is refused while a repeated set name returns the existing set. X
// ranges are held apart from the sets, matched to rows by index, and survive a release. Sorting by
// Y copies each row with its range into a record, sorts pointers to the records, then writes the
// rows back.
CDataValueTable::~CDataValueTable() { Release(); }

void CDataValueTable::Release() {
    ReleaseSet();
    ReleaseFld();
}

// Pointers handed out earlier by AddSet, FindSet or GetSet dangle after this.
void CDataValueTable::ReleaseSet() {
    for (int i = 0; i < m_sets.GetSize(); ++i) delete m_sets.GetAt(i);
    m_sets.RemoveAll();
}

void CDataValueTable::ReleaseFld() { m_fields.RemoveAll(); }

// --- fields

int CDataValueTable::AddFld(const char* name, DataValType type, int width, int precision) {
    if (!name) name = "";
    int existing = FindFld(name);
    if (existing >= 0) {
        LOGTRACE("DataTable", 1, "Duplicate Table Field %s (Fld#%d)", name, existing);
        return -1;
    }
    CTxt def;
    // X as a float of width 6 and precision 2 becomes "X", 3, 6, 2 with tabs between. The name
    // must hold no tab, since GetFldInfo ends it at the first one.
    def.Format("%s\t%d\t%d\t%d", name, static_cast<int>(type), width, precision);
    return m_fields.Add(def);
}

int CDataValueTable::GetFldInfo(int i, CTxt* name, int* type, int* width, int* precision) const {
    const char* def = GetFld(i);
    if (!def) return -1;
    const char* tab = std::strchr(def, '\t');
    size_t nameLen = tab ? static_cast<size_t>(tab - def) : std::strlen(def);
    if (name) *name = std::string(def, nameLen).c_str();
    // The numbers follow the name, each after a tab; a missing one reads as 0.
    int nums[3] = {0, 0, 0};
    // Each number stops at the next tab, where the following pass starts; a definition without
    // tabs leaves p null and skips the loop.
    const char* p = tab;
    for (int k = 0; k < 3 && p && *p == '\t'; ++k) {
        char* end = nullptr;
        nums[k] = static_cast<int>(std::strtol(p + 1, &end, 10));
        p = end;
    }
    if (type) *type = nums[0];
    if (width) *width = nums[1];
    if (precision) *precision = nums[2];
    return 0;
}

int CDataValueTable::FindFld(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < m_fields.GetSize(); ++i) {
        CTxt fld;
        if (GetFldInfo(i, &fld, nullptr, nullptr, nullptr) == 0 && StrCmpNoCase(fld, name, 1) == 0) return i;
    }
    return -1;
}

const char* CDataValueTable::GetFld(int i) const {
    if (i < 0 || i >= m_fields.GetSize()) return nullptr;
    return m_fields.GetAtTxt(i);
}

// --- sets

CDataValueSet* CDataValueTable::AddSet(const char* name) {
    // A null name skips the search, so it always creates a set; with two sets present it is named
    // 0000003.
    CDataValueSet* set = name ? FindSet(name) : nullptr;
    if (set) return set;
    // Declared outside the branch because name may point into its buffer until the set is
    // constructed.
    CTxt autoName;
    if (!name) {
        autoName.Format("%07d", GetNumSet() + 1);
        name = autoName;
    }
    set = new CDataValueSet(name);
    m_sets.Add(set);
    return set;
}

CDataValueSet* CDataValueTable::FindSet(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < m_sets.GetSize(); ++i) {
        CDataValueSet* set = m_sets.GetAt(i);
        if (set && StrCmpNoCase(set->GetName(), name, 1) == 0) return set;
    }
    return nullptr;
}

// --- X ranges

int CDataValueTable::AddXRange(float min, float max) {
    int i = m_xRanges.AddEmpty();
    if (CDataValue* c = i >= 0 ? m_xRanges.GetVal(static_cast<unsigned long>(i)) : nullptr)
        c->SetRange(min, max);
    // This is a count, so the new range sits at the result minus one.
    return m_xRanges.GetNumVal();
}

int CDataValueTable::GetXRange(int i, float* min, float* max) const {
    const CDataValue* c = i >= 0 ? m_xRanges.GetVal(static_cast<unsigned long>(i)) : nullptr;
    if (!c) return -1;
    if (min) *min = c->GetFloatValMin();
    if (max) *max = c->GetFloatValMax();
    return 0;
}

// --- re-sorting by Y

int CDataValueTable::SortY(int descending) {
    if (GetNumSet() > 2) return -1;
    CDataValueSet* xs = GetSet(0);
    CDataValueSet* ys = GetSet(1);
    if (!xs || !ys) return 0;
    int n = ys->GetNumVal();
    // One record per row: X, the X range's minimum and maximum, Y.
    std::vector<std::array<float, 4>> recs(static_cast<size_t>(n), std::array<float, 4>{0, 0, 0, 0});
    CDataValueSet order;
    for (int i = 0; i < n; ++i) {
        std::array<float, 4>& r = recs[static_cast<size_t>(i)];
        r[0] = xs->GetValFloat(static_cast<unsigned long>(i));
        if (GetXRange(i, &r[1], &r[2]) != 0) r[1] = r[2] = r[0];
        r[3] = ys->GetValFloat(static_cast<unsigned long>(i));
        // The index stores raw addresses into recs, which is why recs gets its full size up front
        // and must not grow while order is in use. Y has to stay at position 3, where SortRngY
        // reads it.
        order.AddPtr(r.data());
    }
    order.SortRngY();
    for (int i = 0; i < n; ++i) {
        // Descending reads the ascending index from its end, so rows with equal Y come out in
        // reverse of their former order.
        const CDataValue* c = order.GetSortVal(descending == 1 ? n - 1 - i : i);
        const float* r = c ? static_cast<const float*>(c->GetValPtr()) : nullptr;
        if (!r) continue;
        // Overwriting rows in place works because the records already hold copies of all the old
        // values.
        xs->SetFloatVal(r[0], i);
        ys->SetFloatVal(r[3], i);
        if (CDataValue* range = m_xRanges.GetVal(static_cast<unsigned long>(i))) range->SetRange(r[1], r[2]);
    }
    return 0;
}
