// CalcPack values as one text line, for traces.
#include "Core/CalcPack.h"

#include "Core/Txt.h"

// Lists the values newest first, joined by "+", each led by its age as "[0]=" when withIndex is 1.
// Returns the text length, 0 without values.
int CalcPack::GetValList(CTxt& out, int withIndex) const {
    out.Empty();
    if (!m_values) return 0;
    CTxt value, item;
    for (int back = 0; back < m_count; ++back) {
        value.MakeValueTxt(m_values[SlotBack(back)], 4);
        if (back > 0) out += "+";
        if (withIndex == 1) {
            item.Format("[%d]=%s", back, static_cast<const char*>(value));
            out += item;
        } else {
            out += value;
        }
    }
    return out.GetLength();
}
