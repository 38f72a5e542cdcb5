// CTxt searching: characters, character lists and texts.
#include "Core/Txt.h"
#include "Core/PtrArray.h"
#include "Core/StrUtil.h"

// Both failures are negative but differ: -1 for an empty text, -2 for a character that is absent.
int CTxt::FindChar(char c) const {
    if (m_length <= 0) return -1;
    for (int i = 0; i < m_length; ++i)
        if (m_data[i] == c) return i;
    return -2;
}

// A null list counts as not found (-2), unless the text is empty, which gives -1 first.
int CTxt::FindCharList(const char* chars) const {
    if (m_length <= 0) return -1;
    if (chars)
        for (int i = 0; i < m_length; ++i)
            if (StrFindChar(m_data[i], chars) >= 0) return i;
    return -2;
}

int CTxt::FindTextA(const char* text) const {
    if (!m_data || !text) return -1;
    return StrFindNoCase(m_data, text);
}

// The cast is unchecked, so the list must hold CTxt pointers; null entries are skipped.
int CTxt::FindStringArray(const SPtrArray& list, const char* text) {
    if (!text) return -1;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CTxt* entry = static_cast<const CTxt*>(list.GetAt(i));
        if (entry && StrCmpNoCase(static_cast<const char*>(*entry), text, 1) == 0) return i;
    }
    return -1;
}
