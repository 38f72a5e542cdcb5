// List and combo controls of this process read into a CTxtArray.
#include "Core/WinPrelude.h"
#include <commctrl.h>
#include <cinttypes>
#include <cstdint>
#include <vector>
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"

namespace {

// Text of item i through the given length and text messages.
std::vector<char> ItemText(HWND h, UINT lenMsg, UINT textMsg, int i) {
    LRESULT len = SendMessageA(h, lenMsg, static_cast<WPARAM>(i), 0);
    std::vector<char> text(static_cast<size_t>(len > 0 ? len : 0) + 1, 0);
    if (len > 0) SendMessageA(h, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    return text;
}

}  // namespace

int CTxtArray::LoadFromCB(void* combo, CTxt&) {
    RemoveAll();
    HWND h = static_cast<HWND>(combo);
    if (!h) return 0;
    const int count = static_cast<int>(SendMessageA(h, CB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0));
    CTxt row;
    for (int i = 0; i < count; ++i) {
        std::vector<char> text = ItemText(h, CB_GETLBTEXTLEN, CB_GETLBTEXT, i);
        uint32_t data = static_cast<uint32_t>(SendMessageA(h, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        row.Format("%s\t%08" PRIX32 "\t%s", text.data(), data, i == selected ? "*\t" : "");
        Add(row);
    }
    return GetSize();
}

int CTxtArray::LoadFromLB(void* list, CTxt& msg) {
    RemoveAll();
    HWND h = static_cast<HWND>(list);
    if (!h) {
        msg = "Missing HWND";
        return -1;
    }
    char cls[64] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (StrCmpNoCase(cls, "ListBox", 1) != 0) {
        msg.Format("HWND %p not ListBox", list);
        return -1;
    }
    const int count = static_cast<int>(SendMessageA(h, LB_GETCOUNT, 0, 0));
    CTxt row;
    for (int i = 0; i < count; ++i) {
        std::vector<char> text = ItemText(h, LB_GETTEXTLEN, LB_GETTEXT, i);
        uint32_t data = static_cast<uint32_t>(SendMessageA(h, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        int height = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
        bool selected = SendMessageA(h, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
        row.Format("%s\t%08" PRIX32 "\t%d\t%s\t", text.data(), data, height, selected ? "*" : "");
        Add(row);
    }
    return GetSize();
}

int CTxtArray::LoadLCHeader(void* header) {
    RemoveAll();
    HWND h = static_cast<HWND>(header);
    if (!h) return 0;
    const int count = static_cast<int>(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char title[260] = "";
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        SendMessageA(h, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        Add(title);
    }
    return GetSize();
}
