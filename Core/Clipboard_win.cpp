#include "Core/OtherWindows.h"
#include "Core/Txt.h"
#include "Core/WinPrelude.h"

int GetClipboardTxt(void* owner, CTxt& out) {
    out.Empty();
    if (!OpenClipboard(static_cast<HWND>(owner))) return -1;
    int result = -2;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        result = -3;
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
            // The block may lack its terminating zero: never read past its size.
            out.ReadFromRam(text, static_cast<int>(GlobalSize(data)));
            result = out.GetLength();
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}
