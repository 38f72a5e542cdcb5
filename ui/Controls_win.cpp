/*
 * Exchanges combo box texts through the ANSI messages; a null text is added as an empty entry.
 */
#include "ui/Controls.h"
#include <string>

int CComboBox::AddString(const char* text) {
    return static_cast<int>(SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

CTxt CComboBox::GetLBText(int index) const {
    CTxt text;
    text.MakeEmpty();
    LRESULT length = SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return text;
    // CB_GETLBTEXTLEN does not count the terminating null that CB_GETLBTEXT writes, hence the
    // extra byte.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&buffer[0]));
    if (got > 0) {
        buffer.resize(static_cast<size_t>(got));
        text = buffer.c_str();
    }
    return text;
}
