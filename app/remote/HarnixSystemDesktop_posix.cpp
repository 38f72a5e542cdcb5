// No window system natively: no window exists and every message reaches nothing.
#include "app/remote/HarnixSystemDesktop.h"
#include "Core/Txt.h"

bool CHarnixSystemDesktop::Exists(uint32_t) { return false; }
uint32_t CHarnixSystemDesktop::Style(uint32_t) { return 0; }
// Zero is also a valid answer from a real window, so a caller cannot tell from it that nothing was
// reached.
intptr_t CHarnixSystemDesktop::Send(uint32_t, unsigned, uintptr_t, intptr_t) { return 0; }
bool CHarnixSystemDesktop::Post(uint32_t, unsigned, uintptr_t, intptr_t) { return false; }
intptr_t CHarnixSystemDesktop::SendText(uint32_t, unsigned, uintptr_t, const char*) { return 0; }

// The -1 sets a failed read apart from an empty text, and out is emptied so that no earlier text
// survives in it.
int CHarnixSystemDesktop::ReadText(uint32_t, unsigned, uintptr_t, CTxt& out, int) {
    out.Empty();
    return -1;
}

void CHarnixSystemDesktop::Show(uint32_t, int) {}
void CHarnixSystemDesktop::MoveTo(uint32_t, int, int) {}

void CHarnixSystemDesktop::Raise(uint32_t, bool) {}

// Falls back on the base class's own Capture.
int CHarnixSystemDesktop::Capture(uint32_t window, bool fullScreen, int margin, CCapturedImage& out) {
    return CHarnixDesktop::Capture(window, fullScreen, margin, out);
}
