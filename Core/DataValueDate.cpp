// The date-time kind of CDataValue: the members that need CKLXDateTime itself.
// (Storing and reading the six bytes, and the time of day as HHMMSS, need only the byte order.)
#include "Core/DataValue.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"

static_assert(sizeof(CKLXDateTime) == 6, "a date-time fills payload bytes 0..5");
static_assert(sizeof(CKLXDateTimePlain) == 6, "the plain date-time has the same six bytes");

// Full depth; another value that holds no date-time is compared as now.
int CDataValue::CompareDate(const CDataValue* other) const { return GetDT()->Compare(other->GetDT(), 6); }

void CDataValue::DateTxt(CTxt& out) const { GetDT()->GetTxt(out, 9); }

int CDataValue::IsEqual(const CKLXDateTime* dt, int depth) const {
    if (!dt || !GetDT()) return 0;
    const auto* mine = reinterpret_cast<const CKLXDateTimePlain*>(m_val);
    return mine->Compare(reinterpret_cast<const CKLXDateTimePlain*>(dt), depth) == 0 ? 1 : 0;
}

int CDataValue::GetDateTxt(CTxt& out, int format) const {
    CKLXDateTime* dt = GetDT();
    if (!dt || !dt->IsValid()) return -1;
    dt->GetTxt(out, format);
    return out.GetLength();
}
