#include "Core/OtherWindows.h"
#include "Core/Txt.h"

// No clipboard natively.
int GetClipboardTxt(void*, CTxt& out) {
    out.Empty();
    return -1;
}
