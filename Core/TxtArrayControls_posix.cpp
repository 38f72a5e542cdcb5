// List and combo controls natively: there are no windows, so every handle is a missing window.
#include "Core/TxtArray.h"

int CTxtArray::LoadFromCB(void*, CTxt&) {
    RemoveAll();
    return 0;
}

int CTxtArray::LoadFromLB(void*, CTxt& msg) {
    RemoveAll();
    msg = "Missing HWND";
    return -1;
}

int CTxtArray::LoadLCHeader(void*) {
    RemoveAll();
    return 0;
}
