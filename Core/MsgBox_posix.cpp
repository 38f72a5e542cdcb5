#include "Core/MsgBox.h"
#include "Core/MsgBoxSystem.h"
#include <cstdio>

int SystemMsgBox(void*, const char* text, const char* caption, unsigned style) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // Nobody can click: answer as a user who closes the box at once.
    switch (style & KLX_MB_BUTTONS_MASK) {
        case KLX_MB_OK:
            return KLX_IDOK;
        case KLX_MB_ABORTRETRYIGNORE:
            return KLX_IDABORT;
        case KLX_MB_YESNO:
            return KLX_IDNO;
        default:
            return KLX_IDCANCEL;
    }
}

std::string SystemWindowTitle(void*) { return std::string(); }
