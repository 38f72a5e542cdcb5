/*
 * Serves the lines of a text bar file from memory or from the buffered reader through the same
 * Next call, where 0 is an empty line and -1 the end.
 */
#include "bars/BarLines.h"

#include "Core/LineReader.h"

int CBarMemLines::Next(char* line, int size) {
    if (m_ended || m_pos >= m_size) return -1;
    if (m_data[m_pos] == 26) {  // Ctrl-Z: the end of the data
        m_ended = true;
        return -1;
    }
    int kept = 0;
    while (m_pos < m_size) {
        const char c = m_data[m_pos++];
        if (c == '\n' || c == 0 || c == 26) break;
        if (c == '\r') continue;
        // Characters beyond the limit are still consumed: with size 4, "abcdef" gives "abc" and
        // the next call starts on the next line.
        if (kept < size - 1) line[kept++] = c;
    }
    line[kept] = 0;
    return kept;
}

bool CBarFileLines::Open(const char* path) {
    Close();
    m_open = bgetlOpen(path) == 1;
    return m_open;
}

int CBarFileLines::Next(char* line, int size) { return m_open ? bgetl(line, size) : -1; }

void CBarFileLines::Close() {
    if (m_open) bgetlClose();
    m_open = false;
}
