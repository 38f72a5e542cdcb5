/*
 * Writes the integers in decimal, delim only between neighbours; number's 16 bytes hold
 * -2147483648 with its terminator.
 */
#include <cstdio>

#include "Core/PtrArray.h"
#include "Core/Txt.h"

int SIntArray::GetDelimTxt(CTxt& out, char delim) const {
    out.Empty();
    char number[16];
    for (int i = 0; i < GetSize(); ++i) {
        if (i > 0) out.Add(delim);
        std::snprintf(number, sizeof number, "%d", GetAt(i));
        out.AddTxt(number);
    }
    return GetSize();
}
