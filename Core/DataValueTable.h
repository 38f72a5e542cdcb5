#pragma once
// CDataValueTable: value sets with typed field definitions. It condenses X/Y(/series) columns into
// averaged series (CalcValueVariationsFlt), re-sorts them by Y (SortY) and writes itself as a
// fixed-width comma-separated text file (SaveToFile).
//
// The table owns its sets. Field definitions are texts "name\ttype\twidth\tprecision".
// In the text file each set is one line and field f is cell f of the set.
#include "Core/DataValueSet.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

// Type of a table field (the second part of a field definition).
enum DataValType { DVT_NONE = 0, DVT_TXT = 1, DVT_INT = 2, DVT_FLT = 3, DVT_DBL = 4, DVT_DT = 5 };

typedef CTypedPtrArray<SPtrArray, CDataValueSet*> CDataValueSetArray;

class CDataValueTable {
public:
    CDataValueTable() = default;
    ~CDataValueTable();
    CDataValueTable(const CDataValueTable&) = delete;
    CDataValueTable& operator=(const CDataValueTable&) = delete;

    void Release();     // deletes every set and field definition; the X ranges stay
    void ReleaseSet();  // deletes every set
    void ReleaseFld();  // removes every field definition

    // --- fields
    // Appends a definition and returns its index; a name already defined (any case) is logged
    // ("Duplicate Table Field %s (Fld#%d)", category DataTable, level 1) and gives -1.
    int AddFld(const char* name, DataValType type, int width, int precision);
    int FindFld(const char* name) const;  // index ignoring case, -1
    const char* GetFld(int i) const;      // the definition text, null out of range
    // The parts of definition i (any pointer may be null); 0, or -1 out of range.
    int GetFldInfo(int i, CTxt* name, int* type, int* width, int* precision) const;
    int GetNumFld() const { return m_fields.GetSize(); }

    // --- sets
    // The set of that name (any case), else a new one appended; a null name names the new set by
    // its 1-based position, "%07d".
    CDataValueSet* AddSet(const char* name);
    CDataValueSet* FindSet(const char* name) const;
    CDataValueSet* GetSet(int i) const { return m_sets.GetAt(i); }  // null out of range
    int GetNumSet() const { return m_sets.GetSize(); }
    CDataValueSetArray& GetSetArray() { return m_sets; }

    // --- X ranges (one float range per condensed X value)
    int AddXRange(float min, float max);                 // the number of X ranges
    int GetXRange(int i, float* min, float* max) const;  // 0, or -1 when there is no X range i
    CDataValueSet& GetXRanges() { return m_xRanges; }

    // Condenses this table (set 0 X, set 1 Y, optional set 2 series number, fields 0 and 1 floats)
    // into out: runs of equal X averaged, then grouped into about count rows when count > 2; with
    // several series, count chunks per series. Returns out's rows, or -1 (fewer than two sets),
    // -2 (X or Y not float), -3 (X and Y of different lengths), -4 (no output table); msg says why.
    int CalcValueVariationsFlt(CDataValueTable* out, CTxt& msg, int count);
    // Reorders X, Y and the X ranges by Y (ascending, or descending with 1); -1 with more than two
    // sets, else 0.
    int SortY(int descending);
    // Appends the table to a text file (a new or empty file gets the header line first).
    // 0 written, 1 no sets (nothing written), -1 the file cannot be opened or written (msg says why).
    int SaveToFile(const char* path, CTxt& msg) const;

private:
    CDataValueSetArray m_sets;
    CDataValueSet m_xRanges;
    CTxtArray m_fields;
};
