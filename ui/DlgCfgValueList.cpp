/*
 * Expands a comma-separated list of numbers and ranges into one array, then sorts it and joins it
 * as text.
 */
#include "ui/DlgCfgValueList.h"

#include "Core/PtrArray.h"
#include "Core/StrFld.h"
#include "Core/Txt.h"
#include "Core/ValueRange.h"

int ExpandCfgValueList(const char* list, CTxt& out, CTxt& err) {
    if (!list) list = "";
    SFltArray values;
    const int count = strfldCount(list, ',');
    for (int i = 1; i <= count; ++i) {
        CTxt item;
        strfldTxt(list, ',', i, 0, item);
        item.Trim();
        if (item.IsEmpty()) continue;
        // All items add to the same array, so the limit covers the whole list, not one item.
        if (AddValueItem(item, values, kMaxListValues, list, err) < 0) return -1;
    }
    // Also reached by a list of blanks, such as " , ".
    if (values.GetSize() == 0) {
        err.Format("Missing Strategy Input Value(s) in %s", list);
        return -1;
    }
    values.Sort();
    out.MakeEmpty();
    for (int i = 0; i < values.GetSize(); ++i) {
        CTxt value;
        value.MakeValueTxt(values.GetAt(i), 2);
        if (i > 0) out.Add(',');
        out += value;
    }
    return values.GetSize();
}
