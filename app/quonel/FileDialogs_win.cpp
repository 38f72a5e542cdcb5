/*
 * Shows the system's dialog for opening one file, translating the caller's ANSI texts to the wide
 * texts it takes and the chosen path back.
 */
#include "app/quonel/FileDialogs.h"
#include <commdlg.h>
#include <string>
#include "Core/WideText.h"

bool QuonelAskOpenFile(HWND owner, const char* filter, const char* initialName, CTxt& path) {
    std::wstring filters = WideFromAnsi(filter);
    for (wchar_t& c : filters)
        if (c == L'|') c = L'\0';
    // The dialog needs an empty string after the last pair, so "Sets|*.a||" becomes Sets, *.a and
    // a double zero.
    filters.push_back(L'\0');
    std::wstring file = WideFromAnsi(initialName);
    file.resize(4096, L'\0');
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) return false;
    path = AnsiFromWide(file.c_str()).c_str();
    return true;
}
