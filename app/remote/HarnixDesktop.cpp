// What a desktop does unless it knows better: the foundation library's control actions, no
// raising, no pixels.
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixBitmap.h"
#include "Core/OtherWindows.h"

int CHarnixDesktop::Action(uint32_t window, int action, int a, int b) {
    return CtrlAction(reinterpret_cast<void*>(static_cast<uintptr_t>(window)), action, a, b);
}

void CHarnixDesktop::Raise(uint32_t, bool) {}

int CHarnixDesktop::Capture(uint32_t, bool, int, CCapturedImage& out) {
    out = CCapturedImage();
    return -2;
}
