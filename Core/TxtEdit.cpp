// CTxt editing in place: replacing, removing, cutting, trimming, case and masks.
#include "Core/Txt.h"
#include "Core/AsciiChar.h"
#include "Core/StrUtil.h"
#include <cstring>
#include <string>

namespace {
// A null list matches nothing: RemoveCharList then keeps the whole text and ExtractChar empties
// it.
bool InList(char c, const char* chars) { return chars && StrFindChar(c, chars) >= 0; }

// Both sides must hold at least n characters; ReplaceInText checks the remaining length before it
// calls.
bool SameNoCase(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}
}  // namespace

int CTxt::Replace(char from, char to) {
    int count = 0;
    for (int i = 0; i < m_length; ++i) {
        if (m_data[i] == from) {
            m_data[i] = to;
            ++count;
        }
    }
    return count;
}

// Returns the new length, not the number of replacements. Inserted text is not searched again, so
// replacing a by aa turns cat into caat and ends there. A null repl deletes the matches.
int CTxt::ReplaceInText(const char* find, const char* repl) {
    if (m_length <= 0 || !find || !*find) return -1;
    int findLength = static_cast<int>(std::strlen(find));
    std::string out;
    out.reserve(static_cast<size_t>(m_length));
    for (int i = 0; i < m_length;) {
        if (m_length - i >= findLength && SameNoCase(m_data + i, find, findLength)) {
            if (repl) out += repl;
            i += findLength;
        } else {
            out += m_data[i++];
        }
    }
    AssignBytes(out.data(), static_cast<int>(out.size()));
    return m_length;
}

int CTxt::RemoveFromText(const char* find) { return ReplaceInText(find, nullptr); }

// Compacts in place: n never passes i, so no character is overwritten before it is read. Removing
// - from a-b-c leaves n at 3, and SetLength drops the leftover tail.
int CTxt::RemoveChar(char c) {
    if (m_length <= 0) return -1;
    int n = 0;
    for (int i = 0; i < m_length; ++i)
        if (m_data[i] != c) m_data[n++] = m_data[i];
    SetLength(n);
    return n;
}

int CTxt::RemoveCharList(const char* chars) {
    if (m_length <= 0) return -1;
    int n = 0;
    for (int i = 0; i < m_length; ++i)
        if (!InList(m_data[i], chars)) m_data[n++] = m_data[i];
    SetLength(n);
    return n;
}

int CTxt::ExtractChar(const char* chars) {
    if (m_length <= 0) return -1;
    int n = 0;
    for (int i = 0; i < m_length; ++i)
        if (InList(m_data[i], chars)) m_data[n++] = m_data[i];
    SetLength(n);
    return n;
}

int CTxt::RemoveRange(int start, int count) {
    if (m_length <= 0) return -4;
    if (start < 0) return -1;
    if (start >= m_length) return -2;
    if (count < 1) return -3;
    // Compared by subtraction because start + count could overflow. With 10 characters and start
    // 7, at most 3 are removed.
    if (count > m_length - start) count = m_length - start;
    std::memmove(m_data + start, m_data + start + count, static_cast<size_t>(m_length - start - count));
    SetLength(m_length - count);
    return m_length;
}

// Positions count from 1 and last is included, while RemoveRange takes an offset from 0 and a
// count: 2 to 4 of abcdef leaves bcd.
int CTxt::ExtractRange(int first, int last) {
    if (m_length <= 0) return -1;
    if (first > m_length) return -2;
    if (last > m_length) return -3;
    if (last < first) return -4;
    if (first < 1) first = 1;  // positions before the text hold nothing to keep
    // Both positions may lie before the text, as with -3 to 0; first is then 1, n is 0 and the
    // text ends up empty.
    int n = last >= first ? last - first + 1 : 0;
    std::memmove(m_data, m_data + first - 1, static_cast<size_t>(n));
    SetLength(n);
    return n;
}

int CTxt::Trim(char c) {
    if (m_length <= 0) return 0;
    // The right end goes first, so a text made of c alone is already empty and nothing is left to
    // move.
    TrimRight(c);
    int lead = 0;
    while (lead < m_length && m_data[lead] == c) ++lead;
    if (lead > 0) {
        std::memmove(m_data, m_data + lead, static_cast<size_t>(m_length - lead));
        SetLength(m_length - lead);
    }
    return m_length;
}

// Returns the number of characters removed, while Trim returns the length that is left.
int CTxt::TrimRight(char c) {
    if (m_length <= 0) return 0;
    int n = m_length;
    while (n > 0 && m_data[n - 1] == c) --n;
    int removed = m_length - n;
    SetLength(n);
    return removed;
}

int CTxt::TrimNum(int brackets) {
    if (!m_data) return 0;
    // The list filters the whole text, not just its ends: "(12) kg" gives (12) with brackets and
    // 12 without.
    const char* keep = brackets ? "0123456789.E+-()" : "0123456789.E+-";
    int n = 0;
    for (int i = 0; i < m_length; ++i)
        if (InList(m_data[i], keep)) m_data[n++] = m_data[i];
    SetLength(n);
    return n;
}

int CTxt::MakeUpper() {
    if (m_length <= 0) return -1;
    for (int i = 0; i < m_length; ++i) m_data[i] = AsciiUpper(m_data[i]);
    return m_length;
}

int CTxt::MakeLower() {
    if (m_length <= 0) return -1;
    for (int i = 0; i < m_length; ++i) m_data[i] = AsciiLower(m_data[i]);
    return m_length;
}

int CTxt::MakeFixedLength(int n) {
    if (m_length <= 0) return -1;
    if (n < 0) n = 0;
    if (n > m_length) {
        int old = m_length;
        // When the buffer cannot grow, the padding is skipped and the current length is returned
        // instead of n.
        if (!GrowTo(n)) return m_length;
        std::memset(m_data + old, ' ', static_cast<size_t>(n - old));
    }
    SetLength(n);
    return n;
}

// Only shortens a text; MakeFixedLength also pads with spaces.
int CTxt::MakeLength(int n) {
    if (m_length <= 0) return -1;
    if (n < 0) n = 0;
    if (n < m_length) SetLength(n);
    return m_length;
}

// Shared by the two masks: allowed are letters, digits, the characters of `allowed` and of `extra`.
static int MaskChars(char* data, int length, int replace, const char* allowed, const char* extra) {
    int first = -1;
    for (int i = 0; i < length; ++i) {
        char c = data[i];
        if (AsciiIsAlpha(c) || AsciiIsDigit(c) || InList(c, allowed) || InList(c, extra)) continue;
        // Check mode changes nothing: it stops at the first character that is not allowed and
        // returns its code.
        if (!replace) return static_cast<unsigned char>(c);
        if (first < 0) first = i;
        data[i] = '_';
    }
    // Replace mode gives the offset of the first masked character, or -1 when there was none;
    // check mode gives 0 when all are allowed.
    return replace ? first : 0;
}

// Point, space and separators are not in the list, so a/b.txt becomes a_b_txt unless extra names
// them.
int CTxt::MaskNonFilename(int replace, const char* extra) {
    if (m_length <= 0) return -1;
    return MaskChars(m_data, m_length, replace, "~_+-#$(){}[]", extra);
}

int CTxt::MaskNonVar(int replace, const char* extra) {
    if (m_length <= 0) return -1;
    return MaskChars(m_data, m_length, replace, "_", extra);
}

int CTxt::MaskNonPrintable() {
    int count = 0;
    for (int i = 0; i < m_length; ++i) {
        // Read as unsigned so that bytes from 128 up count as above 126. Each byte is masked by
        // itself: a two-byte UTF-8 character becomes ++.
        unsigned char c = static_cast<unsigned char>(m_data[i]);
        if (c < 32 || c > 126) {
            m_data[i] = '+';
            ++count;
        }
    }
    return count;
}

int CTxt::GetField(const char* src, char delim, int trim) {
    if (!src) src = "";
    // With delim 0, or when delim does not occur, the whole of src is the field. Only spaces at
    // its end are trimmed.
    const char* end = delim ? std::strchr(src, delim) : nullptr;
    int n = end ? static_cast<int>(end - src) : static_cast<int>(std::strlen(src));
    if (trim)
        while (n > 0 && src[n - 1] == ' ') --n;
    AssignBytes(src, n);
    return m_length;
}
