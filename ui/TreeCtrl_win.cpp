#include "ui/TreeCtrl.h"
#include "ui/WinApp.h"
#include <cstring>
#include <string>
#include <vector>

bool CTreeCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
    UiInitCommonControls();
    return CreateEx(0, WC_TREEVIEWW, "", style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCTA& insert) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(m_hWnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CTreeCtrl::HitTest(POINT clientPoint, UINT* flags) const {
    TVHITTESTINFO info = {};
    info.pt = clientPoint;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMsg(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return item;
}

CTxt CTreeCtrl::GetItemText(HTREEITEM item) const {
    CTxt text;
    text.MakeEmpty();
    if (!item || !m_hWnd) return text;
    // The control does not tell a text's length: grow the buffer until the text no longer fills it
    // (up to 16 MB, then the text is cut there).
    for (size_t size = 256;; size *= 4) {
        std::vector<char> buffer(size, '\0');
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer.data();
        tv.cchTextMax = static_cast<int>(size);
        if (!SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return text;
        // The control may answer with a text of its own instead of filling the buffer.
        const char* got = tv.pszText ? tv.pszText : "";
        size_t length = strnlen(got, size);
        text = std::string(got, length).c_str();
        if (length + 1 < size || size >= (1u << 24)) return text;
    }
}

bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    if (!item || !m_hWnd) return false;
    TVITEMA tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    if (!SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return false;
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return true;
}
